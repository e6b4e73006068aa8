#include "app/ui/scripted_edits.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdlib>

#include "app/edit_commands.h"
#include "app/history.h"
#include "app/ui/autosave.h"
#include "app/ui/main_window.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

// Answers every question as the mode wants and writes down what was shown.
class ScriptedEdits::Answers : public ScriptedPrompter {
 public:
  explicit Answers(const ScriptedEdits& owner) : owner_(owner) {}
  Answer message(MsgKind, const std::string& text, Buttons buttons, Answer) override {
    owner_.append("messages.log", text);
    if (text.rfind("VORTELAN did not close properly.", 0) == 0) {
      // Recover the first copy offered; any other waits (Later), or goes in the edit runs.
      const bool recover = owner_.recover_ && !recovered_;
      recovered_ = recovered_ || recover;
      return recover ? Answer::Yes : (owner_.recover_ ? Answer::Cancel : Answer::No);
    }
    if (buttons == Buttons::Ok) return Answer::Ok;
    // Leave when asked; save nothing (the user's file is not the test's to write).
    return text.find("Exit VORTELAN?") != std::string::npos ? Answer::Yes : Answer::No;
  }

 private:
  const ScriptedEdits& owner_;
  bool recovered_ = false;
};

std::unique_ptr<ScriptedEdits> ScriptedEdits::fromEnvironment() {
  const char* folder = std::getenv(kFolderEnv);
  if (!folder || !*folder) return nullptr;
  const char* mode = std::getenv(kModeEnv);
  const char* interval = std::getenv(kIntervalEnv);
  const int ms = interval && std::atoi(interval) > 0 ? std::atoi(interval) : 40;
  return std::unique_ptr<ScriptedEdits>(
      new ScriptedEdits(folder, mode && std::string(mode) == "recover", ms));
}

ScriptedEdits::ScriptedEdits(std::string folder, bool recover, int intervalMs)
    : folder_(std::move(folder)), recover_(recover), answers_(std::make_unique<Answers>(*this)) {
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
  timer_.setInterval(intervalMs);
  connect(&timer_, &QTimer::timeout, this, &ScriptedEdits::edit);
}

ScriptedEdits::~ScriptedEdits() = default;

Prompter* ScriptedEdits::prompter() { return answers_.get(); }

void ScriptedEdits::writeFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
  // Plain writes: a killed process loses nothing the kernel has been given.
  const int fd = ::open((folder_ + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

void ScriptedEdits::append(const std::string& name, const std::string& line) const {
  const int fd = ::open((folder_ + name).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::string text = line + "\n";
  (void)!::write(fd, text.data(), text.size());
  ::close(fd);
}

void ScriptedEdits::start(MainWindow& window) {
  w_ = &window;
  if (!recover_) {
    timer_.start();
    return;
  }
  writeFile("recovered.pzn", recoveryBytes(window));
  append("recovered.txt", "file=" + window.state().projectFile);
  append("recovered.txt", std::string("modified=") + (window.project().proj.Modified ? "1" : "0"));
  QTimer::singleShot(0, &window, [this, &window] {
    window.close();
    // The close's own work has run once the events queued by it have.
    QTimer::singleShot(0, &window, [this, &window] {
      // The exit question was answered: the copy is gone now, before the process ends.
      const Autosave* autosave = window.findChild<Autosave*>("autosave");
      append("recovered.txt", "copies after close=" +
                                  std::to_string(autosave ? autosave->store().ownCopies().size() : size_t{99}));
      // A clipboard window left open keeps the program running after its main window has closed.
      QCoreApplication::quit();
    });
  });
}

void ScriptedEdits::edit() {
  MainWindow& w = *w_;
  Project& p = w.project();
  const int k = ++k_;
  std::array<std::string, 9> info = p.proj.Info;
  info[0] = "edit " + std::to_string(k);
  w.history().run(p, std::make_unique<ProjectInfoCommand>(info));
  // Every other edit changes a pipe's length, walking through the pipes.
  std::vector<int> pipes;
  for (int n = 1; n <= p.HighElem; ++n)
    if (p.isPlaced(n) && p.ElemType[static_cast<size_t>(n)] == kPipe) pipes.push_back(n);
  if (k % 2 == 0 && !pipes.empty()) {
    const int n = pipes[static_cast<size_t>(k / 2) % pipes.size()];
    ElementRecord record = p.record(n);
    if (auto* pipe = std::get_if<Pipe>(&record)) pipe->Length = 100.0f + static_cast<float>(k);
    w.history().run(p, std::make_unique<EditElementCommand>(n, kPipe, p.ElemID(n), record));
  }
  // Every fifth adds an entry to the clipboard, which the copy carries too.
  if (k % 5 == 0 && !pipes.empty()) w.clipboard().AddToClipboard(p, pipes.front());
  // As after a user's edit: the drawing follows, and with it what the layout derives (elevations).
  w.workspace()->DrawSystem();
  w.refresh();
  writeFile("state-" + std::to_string(k) + ".pzn", recoveryBytes(w));
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  append("edits.log", std::to_string(k) + " " +
                          std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
}

}  // namespace vt
