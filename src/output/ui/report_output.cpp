/*
 * Carries one report run from the Output Options dialog to its destination. runReportOutput builds
 * a high-resolution, full-page printer on the default page size. OutputOptionsDialog then lets the
 * user set copies, collation, duplex and, through printer setup, the printer itself. prepare fills
 * a RunInputs, and the report goes to the printer, to a PDF file, or to a modal preview. The
 * RunInputs lives on runReportOutput's stack, so the schedule database and pictures that
 * ReportInput points into stay alive for every drawing pass, including the preview's repaints and
 * its Save PDF action. announceWritten reports the outcome on the first main window's status bar.
 */
#include "output/ui/report_output.h"

#include <QApplication>
#include <QCheckBox>
#include <QMainWindow>
#include <QCoreApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPageSize>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>
#include <optional>

#include "data/table.h"
#include "editors/pipe_schedule_db.h"
#include "model/project.h"
#include "model/prompter.h"
#include "output/report_sources.h"
#include "output/ui/report_pdf.h"
#include "vortelan_version.h"

namespace vt {

// Keeps a reference to the caller's printer, so Printer Setup edits it in place and its page size,
// orientation and chosen printer reach runReportOutput after exec returns. Defaults: Preview, one
// copy (range 1..99), collate on, duplex off.
OutputOptionsDialog::OutputOptionsDialog(QPrinter& printer, QWidget* parent)
    : QDialog(parent), printer_(printer) {
  setWindowTitle("Output Options");
  setObjectName("OutputOptions");
  auto* layout = new QVBoxLayout(this);
  auto* where = new QGroupBox(" Report Destination ", this);
  auto* whereLayout = new QVBoxLayout(where);
  preview_ = new QRadioButton("P&review", where);
  printerChoice_ = new QRadioButton("&Printer", where);
  file_ = new QRadioButton("&File (PDF)", where);
  preview_->setChecked(true);
  for (auto* b : {preview_, printerChoice_, file_}) whereLayout->addWidget(b);
  layout->addWidget(where);

  auto* copiesRow = new QHBoxLayout;
  auto* copiesLabel = new QLabel("&Copies:", this);
  copiesRow->addWidget(copiesLabel);
  copies_ = new QSpinBox(this);
  copiesLabel->setBuddy(copies_);
  copies_->setObjectName("copies");
  copies_->setRange(1, 99);
  copiesRow->addWidget(copies_);
  collate_ = new QCheckBox("C&ollate", this);
  collate_->setChecked(true);
  duplex_ = new QCheckBox("&Duplex", this);
  copiesRow->addWidget(collate_);
  copiesRow->addWidget(duplex_);
  layout->addLayout(copiesRow);

  auto* setup = new QPushButton("Printer &Setup...", this);
  // The setup dialog's own result is ignored; only OK or Cancel of Output Options decides whether
  // the report runs.
  connect(setup, &QPushButton::clicked, this, [this] {
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle("Printer Setup");
    dialog.exec();
  });
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // ActionRole places the button in the box without making it accept or reject the dialog.
  buttons->addButton(setup, QDialogButtonBox::ActionRole);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

// Falls back to Preview when neither of the other two buttons is checked.
OutputOptionsDialog::Destination OutputOptionsDialog::destination() const {
  if (printerChoice_->isChecked()) return Destination::Printer;
  if (file_->isChecked()) return Destination::File;
  return Destination::Preview;
}
int OutputOptionsDialog::copies() const {
  return copies_->value();
}
bool OutputOptionsDialog::collate() const {
  return collate_->isChecked();
}
bool OutputOptionsDialog::duplex() const {
  return duplex_->isChecked();
}

namespace {

// The tables and pictures of one run, alive while its pages are drawn.
struct RunInputs {
  ReportInput input;
  // Built only when both pipe tables are given; input.schedules then points at it.
  std::optional<PipeScheduleDb> schedules;
  // Always built by prepare, on the session's screen workspace or on headless.
  std::optional<WorkspacePictures> pictures;
  // A member rather than a local, because WorkspacePictures keeps a reference to the workspace it
  // is given.
  Workspace headless = headlessWorkspace();
};

// run.input ends up pointing at members of run, so run must outlive every use of the input, and a
// copy of run would still point into the original.
void prepare(RunInputs& run, ReportSession& s, ReportKind kind, bool landscape, int plotLine) {
  (void)kind;
  ReportInput& in = run.input;
  in.fileName = s.fileName;
  in.version = VORTELAN_VERSION;
  const QDateTime now = QDateTime::currentDateTime();
  in.dateTime = headerDateTime(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                               now.time().minute());
  in.totalStaticHead = s.totalStaticHead;
  if (s.pipeSched && s.pipeSizes) {
    // The schedule database only reads here; it takes the tables as its editor does.
    run.schedules.emplace(const_cast<Table&>(*s.pipeSched), const_cast<Table&>(*s.pipeSizes));
    in.schedules = &*run.schedules;
  }
  if (s.valfit) in.valfitDescription = valfitDescriber(*s.valfit);
  // With no screen, pictures use the headless 1000 x 500 drawing area.
  run.pictures.emplace(s.screen ? *s.screen : run.headless);
  in.pictures = &*run.pictures;
  in.pumpPages = s.pumpPages;
  in.plotLine = plotLine;
  in.pumpElem = s.pumpElem;
  in.landscape = landscape;
}

// Draws the report on the printer with the "Report Status" window counting its pages.
void paintWithProgress(QWidget* parent, QPrinter& printer, ReportSession& s, ReportKind kind,
                       const ReportInput& in, const char* what) {
  QProgressDialog progress(parent);
  progress.setWindowTitle("Report Status");
  progress.setCancelButton(nullptr);
  // A 0..0 range shows a busy bar, since the page count is unknown until drawing ends; without a
  // cancel button the run cannot be stopped midway.
  progress.setRange(0, 0);
  progress.setMinimumDuration(0);
  auto show = [&](int page) {
    progress.setLabelText(QString(what).replace("%p", QString::number(page)));
    // Drawing is synchronous, so events are pumped to repaint the label; user input is excluded so
    // clicks cannot re-enter dialogs while pages are drawn.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  show(1);
  ReportInput pageInput = in;
  // The device's orientation wins over the one prepared, because the preview can turn the page
  // between paints.
  pageInput.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  QPainter painter(&printer);
  paintReport(painter, printer, *s.project, kind, pageInput, *s.prompter, show);
}

}  // namespace

namespace {
// Named after the project, so that the reports of several projects in one folder stay apart.
std::string pdfName(const ReportSession& s) {
  std::string name = s.fileName;
  // Example: "plant.dat" gives "plant.pdf", "a.b.c" gives "a.b.pdf", and ".dat" or an empty name
  // gives "report.pdf".
  if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.erase(dot);
  return (name.empty() ? std::string("report") : name) + ".pdf";
}

// The PDF's path from the save dialog, ".pdf" added when missing; nothing when cancelled.
std::optional<std::string> askPdfPath(ReportSession& s) {
  auto name = s.prompter->saveFileName("Save Report as PDF", "PDF files (*.pdf)", s.folder, pdfName(s));
  if (!name) return std::nullopt;
  std::string path = *name;
  // Compared case-sensitively: "out.PDF" becomes "out.PDF.pdf". Any name shorter than four
  // characters gets the suffix.
  if (path.size() < 4 || path.substr(path.size() - 4) != ".pdf") path += ".pdf";
  return path;
}

// False both when the dialog is cancelled and when writing fails; on failure the error is shown
// first through the prompter.
bool saveReportPdf(ReportSession& s, ReportKind kind, const ReportInput& in) {
  const std::optional<std::string> path = askPdfPath(s);
  if (!path) return false;
  std::string error;
  if (!writeReportPdf(*s.project, kind, in, *path, *s.prompter, error)) {
    s.prompter->message(MsgKind::Error, error);
    return false;
  }
  announceWritten("PDF written: " + *path);
  return true;
}

// The preview's own "Save PDF...", in the orientation the preview shows.
void addSavePdfAction(QPrintPreviewDialog& preview, QPrinter& printer, ReportSession& s, ReportKind kind,
                      const RunInputs& run) {
  // The first toolbar found among the preview's children; without one no action is added.
  auto* bar = preview.findChild<QToolBar*>();
  if (!bar) return;
  QAction* save = bar->addAction("Save PDF...");
  save->setObjectName("SavePdf");
  // Triggered while the preview runs, after this function has returned: `kind` is copied.
  QObject::connect(save, &QAction::triggered, &preview, [&s, &printer, &run, kind] {
    const std::optional<std::string> path = askPdfPath(s);
    if (!path) return;
    std::string error;
    ReportInput in = run.input;
    // Re-read at click time so the saved PDF matches the orientation the preview currently shows.
    in.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    if (!writeReportPdf(*s.project, kind, in, *path, *s.prompter, error))
      s.prompter->message(MsgKind::Error, error);
    else
      announceWritten("PDF written: " + *path);
  });
}

void showPreview(QWidget* parent, QPrinter& printer, ReportSession& s, ReportKind kind,
                 const RunInputs& run) {
  // The preview shares the configured printer, so its print button uses the copies, collation and
  // duplex chosen in Output Options.
  QPrintPreviewDialog preview(&printer, parent);
  preview.setWindowTitle("Report Preview");
  preview.setObjectName("ReportPreview");
  // Each request redraws the whole report onto the target, with its own progress window.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* target) {
    paintWithProgress(&preview, *target, s, kind, run.input, "Generating page %p");
  });
  addSavePdfAction(preview, printer, s, kind, run);
  // Maximised; and as large as the screen where no window manager carries out the maximising.
  if (QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    preview.setGeometry(screen->availableGeometry());
  preview.setWindowState(Qt::WindowMaximized);
  // The zero-delay timer fires only once exec's event loop runs, so the 100 % zoom is applied
  // after the dialog is shown.
  QTimer::singleShot(0, &preview, [&preview] {
    if (auto* view = preview.findChild<QPrintPreviewWidget*>()) {
      view->setZoomMode(QPrintPreviewWidget::CustomZoom);
      view->setZoomFactor(1.0);
    }
  });
  preview.exec();
}
}  // namespace

// False only when Output Options is cancelled or the PDF save is cancelled or fails; printer and
// preview runs return true.
bool runReportOutput(QWidget* parent, ReportSession& s, ReportKind kind, bool landscape, int plotLine) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(defaultPageSize());
  printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // Full page puts the report's origin at the paper edge, like the marginless layout
  // writeReportPdf uses.
  printer.setFullPage(true);
  OutputOptionsDialog options(printer, parent);
  if (options.exec() != QDialog::Accepted) return false;
  // Printer setup may have changed the orientation: the report follows the printer.
  landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  printer.setCopyCount(options.copies());
  printer.setCollateCopies(options.collate());
  printer.setDuplex(options.duplex() ? QPrinter::DuplexAuto : QPrinter::DuplexNone);

  RunInputs run;
  prepare(run, s, kind, landscape, plotLine);

  switch (options.destination()) {
    case OutputOptionsDialog::Destination::Printer:
      paintWithProgress(parent, printer, s, kind, run.input, "Printing page %p");
      announceWritten(printedTo(printer));
      return true;
    case OutputOptionsDialog::Destination::File:
      return saveReportPdf(s, kind, run.input);
    // Preview leaves the switch and runs below.
    case OutputOptionsDialog::Destination::Preview:
      break;
  }
  showPreview(parent, printer, s, kind, run);
  return true;
}

std::string printedTo(const QPrinter& printer) {
  // A non-empty output file name means the job went to a file rather than a device.
  if (!printer.outputFileName().isEmpty()) return "PDF written: " + printer.outputFileName().toStdString();
  return "Sent to the printer " + printer.printerName().toStdString();
}

void announceWritten(const std::string& text) {
  // Only the first main window found among the top-level widgets gets the text.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* main = qobject_cast<QMainWindow*>(w)) {
      main->statusBar()->showMessage(QString::fromStdString(text));
      return;
    }
}

}  // namespace vt
