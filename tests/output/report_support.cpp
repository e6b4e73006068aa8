/*
 * Fixtures for the report tests. RecordingWriter logs each tab, line and centred print with the
 * font size last set and the current page, then hands the print to TextPageWriter; its queries
 * scan that log in print order. FakePictures hands out pictures of one fixed size and records
 * which line was asked for and which line was current at the time. Every strip cut from those
 * pictures is added to one shared list. render fills in a default date, runs the report into a
 * fresh writer and prompter, and returns both for inspection.
 */
#include "output/report_support.h"

// The solver tests' fixture builder, compiled into the report tests as well.
#include "solver/builder_support.cpp"

namespace vt::test {

// points_ starts at 0, so any entry logged before the first setFont records 0 points.
void RecordingWriter::setFont(const std::string& name, double points) {
  points_ = points;
  TextPageWriter::setFont(name, points);
}

void RecordingWriter::printTab(const std::string& text) {
  log.push_back({"tab", text, points_, pageNumber()});
  TextPageWriter::printTab(text);
}

void RecordingWriter::printLine(const std::string& text) {
  log.push_back({"line", text, points_, pageNumber()});
  TextPageWriter::printLine(text);
}

void RecordingWriter::printCenter(const std::string& text, double x) {
  log.push_back({"center", text, points_, pageNumber()});
  TextPageWriter::printCenter(text, x);
}

std::vector<std::string> RecordingWriter::texts(const std::string& op) const {
  std::vector<std::string> out;
  for (const auto& e : log)
    if (e.op == op) out.push_back(e.text);
  return out;
}

int RecordingWriter::find(const std::string& text, int from) const {
  // A negative from is treated as 0, so the search starts at the first entry.
  for (size_t i = static_cast<size_t>(std::max(from, 0)); i < log.size(); ++i)
    if (log[i].text == text) return static_cast<int>(i);
  return -1;
}

std::string RecordingWriter::lineStartingWith(const std::string& start) const {
  for (const auto& e : log)
    if (e.op == "line" && e.text.rfind(start, 0) == 0) return e.text;
  return "";
}

ReportSystem::ReportSystem() {
  p.units.Len = {"ft", 1.0 / 12.0, "Feet (ft)", "ft"};
  p.units.Dia = {"in", 1.0, "Inches (in)", "in"};
  p.units.Vel = {"ft/s", 1.0, "Feet/second (ft/s)", "ft/s"};
  p.units.VP = {"psi", 1.0, "Pounds/sq in (psi)", "psi"};
}

// An unknown key gives nullopt; a known one sets only key and description and leaves the row's
// other fields at their defaults.
std::optional<ScheduleRow> FakeSchedules::schedule(const std::string& key) const {
  auto it = descriptions.find(key);
  if (it == descriptions.end()) return std::nullopt;
  ScheduleRow row;
  row.key = key;
  row.description = it->second;
  return row;
}

namespace {
class FakePicture : public Picture {
 public:
  FakePicture(int w, int h, std::shared_ptr<std::vector<FakePictures::Cut>> cuts)
      : w_(w), h_(h), cuts_(cuts) {}
  int width() const override { return w_; }
  int height() const override { return h_; }
  // Each strip records its cut and shares the same cuts list, so strips cut from strips are
  // recorded too; a strip is x1 - x0 wide and keeps the full height.
  std::unique_ptr<Picture> strip(int x0, int x1, int scale) const override {
    cuts_->push_back({x0, x1, scale});
    return std::make_unique<FakePicture>(x1 - x0, h_, cuts_);
  }

 private:
  int w_, h_;
  std::shared_ptr<std::vector<FakePictures::Cut>> cuts_;
};
}  // namespace

std::unique_ptr<Picture> FakePictures::linePicture(Project& project, int line) {
  requested.push_back(line);
  currentWhile.push_back(project.CurLine);
  return std::make_unique<FakePicture>(w_, h_, cuts);
}

// in is taken by value, so the default date never reaches the caller's ReportInput; landscape sets
// both the writer's page and the input.
std::unique_ptr<Rendered> render(Project& p, ReportKind kind, ReportInput in, bool landscape) {
  auto r = std::make_unique<Rendered>(landscape);
  if (in.dateTime.empty()) in.dateTime = "December 12, 2026, 07:05 PM";
  in.landscape = landscape;
  runReport(p, r->writer, kind, in, r->prompter);
  return r;
}

}  // namespace vt::test
