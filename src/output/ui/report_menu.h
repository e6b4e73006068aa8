// The report menu "VORTELAN - Reports": five report buttons, Close and the orientation group; and
// the entry points the main window uses (the menu, the direct line plot, a pump page).
#pragma once

#include <QDialog>

#include "output/ui/report_output.h"

class QRadioButton;

namespace vt {

class MainWindow;
struct EditorContext;

class ReportMenu : public QDialog {
  Q_OBJECT
 public:
  ReportMenu(ReportSession& session, QWidget* parent = nullptr);
  bool landscape() const;

 signals:
  // A report button was pressed (tests listen here instead of running the engine).
  void reportChosen(int kind);

 private:
  void choose(ReportKind kind);
  ReportSession& session_;
  QRadioButton *portrait_, *landscape_;

 public:
  // False: the buttons only emit reportChosen (for tests of the menu alone).
  bool runEngine = true;
};

// What the main window's reports read: its project, workspace, tables, file and solution.
ReportSession reportSession(MainWindow& window, const EditorContext* tables);

// The Report command: opens the menu modally.
void openReportMenu(QWidget* parent, ReportSession& session);
// The direct line plot of the shown line ("No project to report on!" without elements).
void plotShownLine(QWidget* parent, ReportSession& session);

}  // namespace vt
