/*
 * Two stay-on-top tool dialogs that read and write the flags of a shared TProject.
 * QuickStartWindow offers three steps, each triggering one of the main window's QActions. While a
 * step runs, the window hides, then emits a "Next time" hint, and shows again only while
 * QuickStartShown is set. Its buttons follow their actions' enabled state through QAction::changed
 * and refresh. BranchHelpWindow shows the rules for building branches. Each window stores its
 * "don't show" box into an Init flag, and fitToClose sizes both windows after layout.
 */
#include "app/ui/help_windows.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/project.h"

namespace vt {

namespace {

QLabel* wrapped(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

// The window sizes itself to its Close button with the same margins on every platform.
void fitToClose(QDialog* dlg, QPushButton* close) {
  dlg->adjustSize();
  const QRect r = close->geometry();
  // The window only grows. Example: a Close button at left 300, width 80, top 200, height 30 needs
  // at least 410 by 270; a window already 450 by 260 becomes 450 by 270.
  dlg->resize(std::max(dlg->width(), r.left() + r.width() + 30), std::max(dlg->height(), r.top() + r.height() + 40));
}

}  // namespace

QuickStartWindow::QuickStartWindow(TProject& flags, std::array<QAction*, 3> steps, QWidget* parent)
    : QDialog(parent), flags_(flags) {
  for (size_t i = 0; i < steps.size(); ++i) {
    // steps_ holds QPointers, so an action deleted later reads as null and refresh disables its
    // step.
    steps_[i] = steps[i];
    // A null action gets no connection, and its step stays disabled.
    if (steps[i]) connect(steps[i], &QAction::changed, this, &QuickStartWindow::refresh);
  }
  setObjectName("TfQuickStart");
  setWindowTitle("VORTELAN");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wrapped("<b>Welcome to VORTELAN.</b> Three steps set up a new project; each can be done "
                            "again later from the menus and buttons of the main window.",
                            this));
  const char* texts[3] = {"Set the units you want to use", "Specify the project descriptive information",
                          "Specify the system type and other project parameters"};
  const char* hints[3] = {"Opens the units dialog (Options-Units menu)", "Opens the project information form",
                          "Opens the system options form"};
  auto* grid = new QGridLayout;
  for (int i = 0; i < 3; ++i) {
    step_[i] = new QPushButton(QString::number(i + 1), this);
    step_[i]->setObjectName(QString("btnStep%1").arg(i + 1));
    step_[i]->setFixedWidth(36);
    step_[i]->setToolTip(hints[i]);
    auto* label = stepLabel_[i] = new QPushButton(texts[i], this);
    label->setFlat(true);
    label->setStyleSheet("text-align: left");
    label->setToolTip(hints[i]);
    grid->addWidget(step_[i], i, 0);
    grid->addWidget(label, i, 1);
    // The number button and the flat label beside it run the same step.
    connect(step_[i], &QPushButton::clicked, this, [this, i] { runStep(i); });
    connect(label, &QPushButton::clicked, this, [this, i] { runStep(i); });
  }
  layout->addLayout(grid);
  layout->addWidget(wrapped("Then drag elements from the element buttons onto the workspace to build the main "
                            "line: a supply at each end, with pipes, fittings, valves, pumps and gauges between. "
                            "Press F8 to solve.",
                            this));
  dontShow_ = new QCheckBox("Don't show Quick Start at startup again", this);
  dontShow_->setObjectName("cbDontShow");
  close_ = new QPushButton("&Close", this);
  close_->setObjectName("btnClose");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(dontShow_);
  bottom->addStretch();
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  connect(close_, &QPushButton::clicked, this, &QuickStartWindow::reject);
  refresh();
  fitToClose(this, close_);
}

void QuickStartWindow::refresh() {
  // The box shows the inverse of InitQuickStart: checked means the window is not shown at startup.
  dontShow_->setChecked(!flags_.InitQuickStart);
  for (int i = 0; i < 3; ++i) {
    const bool available = steps_[i] && steps_[i]->isEnabled();
    step_[i]->setEnabled(available);
    stepLabel_[i]->setEnabled(available);
  }
  // Hints only for those who have not switched them off.
  for (QWidget* w : findChildren<QWidget*>()) {
    // The first refresh saves each widget's original tooltip in a "hint" property. Later refreshes
    // restore tooltips from it, so switching Expert off brings back hints that Expert had cleared.
    if (!w->property("hint").isValid()) w->setProperty("hint", w->toolTip());
    w->setToolTip(flags_.Expert ? QString() : w->property("hint").toString());
  }
}

void QuickStartWindow::runStep(int i) {
  static const char* const next[3] = {"Next time use the Options-Units menu.", "Next time use the Project button.",
                                      "Next time use the System button."};
  // The stay-on-top window is hidden while the step's command runs.
  hide();
  if (steps_[i]) steps_[i]->trigger();
  // The hint is emitted even when the step's action is null and nothing was triggered.
  emit nextTimeHint(next[i]);
  // The window comes back only while QuickStartShown is still set; otherwise it stays hidden after
  // the step.
  if (flags_.QuickStartShown) show();
}

void QuickStartWindow::reject() {
  // Close and Escape save the box into InitQuickStart and clear QuickStartShown.
  flags_.InitQuickStart = !dontShow_->isChecked();
  flags_.QuickStartShown = false;
  QDialog::reject();
}

BranchHelpWindow::BranchHelpWindow(TProject& flags, QWidget* parent) : QDialog(parent), flags_(flags) {
  setObjectName("TfBranchHelp");
  setWindowTitle("VORTELAN - Branch Help");
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(wrapped(
      "<b>Building branches</b><ul>"
      "<li>A branch leaves a line at a gauge: place a gauge in the main line (or in another branch) first.</li>"
      "<li>Start the branch with that same gauge: drag it from its line, or choose it as the branch's first "
      "gauge.</li>"
      "<li>End the branch with a supply, or with a gauge of another line to rejoin it.</li>"
      "<li>A branch holds at most one supply, as its last element.</li>"
      "<li>Use the line selector (F4) or Alt+1..Alt+9 to show a branch, Alt+0 for the main line.</li>"
      "</ul>",
      this));
  dontShow_ = new QCheckBox("Don't show Branch Help again", this);
  dontShow_->setObjectName("cbDontShow");
  close_ = new QPushButton("&Close", this);
  close_->setObjectName("btnClose");
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(dontShow_);
  bottom->addStretch();
  bottom->addWidget(close_);
  layout->addLayout(bottom);
  connect(close_, &QPushButton::clicked, this, &BranchHelpWindow::reject);
  // Unlike the quick-start box, a click here updates the flags at once, not only on Close.
  connect(dontShow_, &QCheckBox::clicked, this, [this](bool checked) {
    flags_.InitBranchHelp = !checked;
    flags_.BranchHelpShown = false;
  });
  refresh();
  fitToClose(this, close_);
}

// refresh only brings the box in line with InitBranchHelp; nothing else in this window depends on
// the flags.
void BranchHelpWindow::refresh() { dontShow_->setChecked(!flags_.InitBranchHelp); }

void BranchHelpWindow::reject() {
  if (dontShow_->isChecked()) {
    flags_.InitBranchHelp = false;
    flags_.BranchHelpShown = false;
  } else {
    // Closing with the box unchecked turns InitBranchHelp back on but leaves BranchHelpShown as it
    // is, whereas QuickStartWindow always clears its shown flag.
    flags_.InitBranchHelp = true;
  }
  QDialog::reject();
}

}  // namespace vt
