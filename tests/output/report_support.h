// Fixtures of the report tests: a text page writer that also keeps a log of what was printed with
// which font, small systems built in code, stand-ins for the schedule table and the pictures.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/schedule_source.h"
#include "model/project.h"
#include "model/prompter.h"
#include "output/report.h"
#include "output/text_page_writer.h"
#include "solver/builder_support.h"

namespace vt::test {

class RecordingWriter : public TextPageWriter {
 public:
  struct Entry {
    std::string op;  // "tab", "line" or "center"
    std::string text;
    double points;
    int page;
  };
  using TextPageWriter::TextPageWriter;
  std::vector<Entry> log;

  void setFont(const std::string& name, double points) override;
  void printTab(const std::string& text) override;
  void printLine(const std::string& text) override;
  void printCenter(const std::string& text, double x) override;

  std::vector<std::string> texts(const std::string& op) const;
  // Index in the log of the first entry with exactly this text, or -1.
  int find(const std::string& text, int from = 0) const;
  // The first printed line that starts with the given text, or "".
  std::string lineStartingWith(const std::string& start) const;

 private:
  double points_ = 0;
};

// Display units: lengths and elevations in feet, diameters in inches, heads in ft liq, flows in gpm.
struct ReportSystem {
  Project p;
  SystemBuilder b{p};
  ReportSystem();
};

class FakeSchedules : public ScheduleSource {
 public:
  std::map<std::string, std::string> descriptions;  // key -> description
  std::vector<ScheduleRow> schedulesByDescription() const override { return {}; }
  std::optional<ScheduleRow> schedule(const std::string& key) const override;
  std::vector<SizeRow> sizes(const std::string&) const override { return {}; }
};

// Pictures of a fixed size; records which line was current when asked and every strip cut.
class FakePictures : public PictureProvider {
 public:
  struct Cut {
    int x0, x1, scale;
  };
  FakePictures(int w, int h) : w_(w), h_(h) {}
  std::unique_ptr<Picture> linePicture(Project& project, int line) override;
  int lineScaleWidth() const override { return 60; }
  std::vector<int> requested;     // the line asked for
  std::vector<int> currentWhile;  // the project's current line while drawing
  std::shared_ptr<std::vector<Cut>> cuts = std::make_shared<std::vector<Cut>>();

 private:
  int w_, h_;
};

// Runs a report into a recording writer with a fixed date and the given file name.
struct Rendered {
  RecordingWriter writer;
  ScriptedPrompter prompter;
  explicit Rendered(bool landscape = false) : writer(landscape) {}
};
std::unique_ptr<Rendered> render(Project& p, ReportKind kind, ReportInput in = {}, bool landscape = false);

}  // namespace vt::test
