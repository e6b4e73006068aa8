// Keeps a recovery copy of the main window's project while it holds unsaved changes, and offers
// the copies that programs which did not close properly left behind (see app/recovery_store.h).
//
// A change starts a timer; when it runs out the project's bytes are taken on this thread (a
// fraction of a millisecond for a usual project, about a millisecond for 999 elements) and written
// on the writer's thread. Changes made while the timer runs go into the same copy. The copy waits
// while a modal dialog or message box is open, a mouse button is down (a drag) or a solution runs:
// the project is then in the middle of a user action. A project without unsaved changes (after
// Save, New, Open, an undo back to the saved state) has no copy; a clean exit removes it.
#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/recovery_store.h"

namespace vt {

class MainWindow;

// The bytes a recovery copy holds of the window's project: the project file as Save writes it,
// with the clipboard's entries and without any question.
std::vector<uint8_t> recoveryBytes(MainWindow& window);

class Autosave : public QObject {
  Q_OBJECT
 public:
  // The timer's length. With the write itself, a change is on disk within two seconds.
  static constexpr int kDelayMs = 1500;
  // How soon a copy that had to wait for the user tries again.
  static constexpr int kRetryMs = 250;

  Autosave(MainWindow& window, const std::string& folder);
  ~Autosave() override;

  RecoveryStore& store() { return store_; }
  const RecoveryStore& store() const { return store_; }
  RecoveryWriter& writer() { return *writer_; }

  // Offers the copies a scan found, one after the other: "VORTELAN did not close properly. Recover
  // the unsaved changes to NAME from TIME?" with Recover, Discard and Later. Damaged copies are
  // reported and set aside.
  void offer(const RecoveryScan& scan);
  // The question for one copy.
  static std::string offerText(const RecoveryCopy& copy);

  // Takes the copy now when one is due and waits until the disk has it (tests).
  void flush();
  // Removes this program's copy and waits for it (a clean exit).
  void finish();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  enum class Choice { Recover, Discard, Later };
  void watch();
  void takeCopy();
  bool userBusy() const;
  void remember();
  Choice ask(const RecoveryCopy& copy);
  void recover(const RecoveryCopy& copy);
  void reportDamaged(const std::string& file);

  MainWindow& w_;
  RecoveryStore store_;
  std::unique_ptr<RecoveryWriter> writer_;
  QTimer timer_, poll_;
  // What the last look saw, to tell a change cheaply.
  uint64_t changes_ = 0, clears_ = 0;
  size_t clipEntries_ = 0;
  std::string clipDescription_, path_;
  bool pending_ = false;   // changes not yet in a copy
  bool haveCopy_ = false;  // a copy of this program may be on disk
  bool finished_ = false;
  std::optional<std::string> shownError_;
};

}  // namespace vt
