/*
 * Builds the report menu and the sessions reports read from the main window. Each of the five
 * buttons emits reportChosen with its kind and, when runEngine is set, runs the report output with
 * the chosen orientation and the project's current line. reportSession gathers the project,
 * workspace, tables, file name, output folder, static head and pump pages. openReportMenu runs the
 * menu modally, and plotShownLine runs the line plot directly in portrait after its check.
 */
#include "output/ui/report_menu.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/ui/main_window.h"
#include "editors/ui/element_editors.h"
#include "files/atomic_write.h"
#include "output/ui/pump_report_page.h"
#include "solver/solution.h"
#include "solver/ui/solution_window.h"
#include "workspace/ui/workspace_widget.h"

namespace vt {

ReportMenu::ReportMenu(ReportSession& session, QWidget* parent) : QDialog(parent), session_(session) {
  setWindowTitle("VORTELAN - Reports");
  setObjectName("TfRepMenu");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel("Select report...", this));
  struct Button {
    const char* text;
    const char* name;
    ReportKind kind;
  };
  // This table drives the button loop, so adding a report means adding a row.
  const Button buttons[] = {{"Elements By &Type", "btnByType", ReportKind::ByType},
                            {"&Elements In &Sequence", "btnInSequence", ReportKind::InSequence},
                            {"Elements By &ID", "btnById", ReportKind::ById},
                            {"Plot Current Li&ne", "btnPlotLine", ReportKind::LinePlot},
                            {"Complete &Report", "btnComplete", ReportKind::Complete}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(b.text, this);
    button->setObjectName(b.name);
    const ReportKind kind = b.kind;
    // The kind is captured by value for each button.
    connect(button, &QPushButton::clicked, this, [this, kind] { choose(kind); });
    layout->addWidget(button);
  }
  auto* orientation = new QGroupBox(" Preview/Printer Orientation ", this);
  auto* orientationLayout = new QHBoxLayout(orientation);
  portrait_ = new QRadioButton("&Portrait", orientation);
  landscape_ = new QRadioButton("&Landscape", orientation);
  portrait_->setObjectName("rbPortrait");
  landscape_->setObjectName("rbLandscape");
  // Portrait is the default each time the menu opens.
  portrait_->setChecked(true);
  orientationLayout->addWidget(portrait_);
  orientationLayout->addWidget(landscape_);
  layout->addWidget(orientation);
  auto* close = new QPushButton("&Close", this);
  close->setObjectName("btnClose");
  close->setToolTip("Cancel editing");
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  layout->addWidget(close);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

bool ReportMenu::landscape() const {
  return landscape_->isChecked();
}

void ReportMenu::choose(ReportKind kind) {
  emit reportChosen(static_cast<int>(kind));
  // The signal is emitted before the check, so tests still see it with runEngine off.
  if (!runEngine) return;
  // The current line is read at click time, not when the menu opened.
  runReportOutput(this, session_, kind, landscape(), session_.project->CurLine);
}

ReportSession reportSession(MainWindow& window, const EditorContext* tables) {
  ReportSession s;
  s.project = &window.project();
  if (window.workspace()) s.screen = &window.workspace()->workspace();
  if (tables) {
    s.pipeSched = tables->pipeSched;
    s.pipeSizes = tables->pipeSizes;
    s.valfit = tables->valfit;
  }
  s.fileName = bareFileName(window.state().projectFile);
  s.folder = window.state().outputFolder();
  // A static head from an earlier solution means nothing once the project has changed.
  if (window.project().proj.Solved && window.solutionWindow())
    s.totalStaticHead = window.solutionWindow()->solution().StaticHeadDiff;
  s.prompter = &window.project().prompter();
  // Held by a shared pointer, so copies of the session keep the pages alive behind the plain
  // pumpPages pointer; with no solution window the pages get no solution.
  s.ownedPumpPages = std::make_shared<PumpReportPages>(
      window.solutionWindow() ? &window.solutionWindow()->solution() : nullptr);
  s.pumpPages = s.ownedPumpPages.get();
  return s;
}

void openReportMenu(QWidget* parent, ReportSession& session) {
  ReportMenu menu(session, parent);
  menu.exec();
}

void plotShownLine(QWidget* parent, ReportSession& session) {
  if (!linePlotAllowed(*session.project, *session.prompter)) return;
  // The direct line plot is always portrait.
  runReportOutput(parent, session, ReportKind::LinePlot, false, session.project->CurLine);
}

}  // namespace vt
