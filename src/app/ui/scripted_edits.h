// A test hook of the desktop program for the kill test of recovery copies
// (scripts/kill_recovery.sh). With VORTELAN_SCRIPTED_EDITS naming a folder, the program answers
// its own questions and, by VORTELAN_SCRIPTED_MODE:
//
//   edit     edits its project on a timer (every VORTELAN_SCRIPTED_EDIT_MS, 40 ms by default):
//            project information, pipe lengths and clipboard entries, each edit through the undo
//            history and redrawn as a user's would be; after edit k it writes the recovery bytes of the state
//            reached to state-k.pzn and appends "k TIME" (ns since 1970) to edits.log. Offers of
//            recovery copies are answered Discard.
//   recover  answers the first offer Recover, writes the recovery bytes of the project it then
//            holds to recovered.pzn, its file name and modified flag to recovered.txt, and exits
//            cleanly.
//
// Every message shown is appended to messages.log. Without the variable nothing here runs.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <string>

#include "model/prompter.h"

namespace vt {

class MainWindow;

class ScriptedEdits : public QObject {
  Q_OBJECT
 public:
  static constexpr const char* kFolderEnv = "VORTELAN_SCRIPTED_EDITS";
  static constexpr const char* kModeEnv = "VORTELAN_SCRIPTED_MODE";
  static constexpr const char* kIntervalEnv = "VORTELAN_SCRIPTED_EDIT_MS";

  // Null when the variable is not set.
  static std::unique_ptr<ScriptedEdits> fromEnvironment();
  ~ScriptedEdits() override;

  // The program's prompter for the whole run (given before the main window is created).
  Prompter* prompter();
  // Starts the mode's work once the window is shown and the start-up offer has been answered.
  void start(MainWindow& window);

 private:
  ScriptedEdits(std::string folder, bool recover, int intervalMs);
  void edit();
  void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void append(const std::string& name, const std::string& line) const;

  class Answers;
  std::string folder_;
  bool recover_;
  std::unique_ptr<Answers> answers_;
  MainWindow* w_ = nullptr;
  QTimer timer_;
  int k_ = 0;
};

}  // namespace vt
