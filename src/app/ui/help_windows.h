// The quick-start window and the branch-help window: small tool windows with a few explanations.
#pragma once

#include <QAction>
#include <QDialog>
#include <QPointer>
#include <array>

class QCheckBox;
class QPushButton;

namespace vt {

struct TProject;

class QuickStartWindow : public QDialog {
  Q_OBJECT
 public:
  // The three steps are the main window's commands (units, project information, system
  // options); a step whose command is missing or disabled has its button disabled.
  QuickStartWindow(TProject& flags, std::array<QAction*, 3> steps, QWidget* parent = nullptr);

  QCheckBox* dontShowBox() const { return dontShow_; }
  QPushButton* stepButton(int i) const { return step_[i]; }
  QPushButton* closeButton() const { return close_; }
  // Re-reads the flags (the check box follows InitQuickStart; hints follow Expert) and whether
  // each step's command is available.
  void refresh();

 signals:
  // After a step: where to find it next time ("Next time use ...").
  void nextTimeHint(const QString& text);

 protected:
  void reject() override;  // Escape and "&Close"

 private:
  void runStep(int i);
  TProject& flags_;
  std::array<QPointer<QAction>, 3> steps_;
  QCheckBox* dontShow_;
  QPushButton* step_[3];
  QPushButton* stepLabel_[3];
  QPushButton* close_;
};

class BranchHelpWindow : public QDialog {
  Q_OBJECT
 public:
  explicit BranchHelpWindow(TProject& flags, QWidget* parent = nullptr);
  QCheckBox* dontShowBox() const { return dontShow_; }
  QPushButton* closeButton() const { return close_; }
  void refresh();

 protected:
  void reject() override;

 private:
  TProject& flags_;
  QCheckBox* dontShow_;
  QPushButton* close_;
};

}  // namespace vt
