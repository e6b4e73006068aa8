/*
 * Shows the plot of one pump or FVH in a maximised modal dialog. Each paint redraws the whole page
 * through paintPumpPlotPage and keeps the painted scene, so pointer moves can read flow and head
 * from the same drawing. Print, Save Picture and Report send the same input to a printer, to
 * writePumpPlotFile, or to the registered report runner (otherwise to a print preview of the
 * report page). The free functions build the input from a project element or from a loose record
 * and run the dialog through showModal until it closes. Button and label positions are fractions
 * of the current size, so placeControls runs again on every resize.
 */
#include "output/ui/pump_plot_window.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include "output/pump_plot_page.h"
#include "output/report.h"
#include "output/ui/pump_plot_painter.h"
#include "output/ui/report_output.h"
#include "output/ui/report_pdf.h"
#include "units/number_format.h"

#include "vortelan_version.h"

namespace vt {

namespace {

// Point size for the buttons and read-outs, stepped by the drawing's height in pixels: 240 gives
// 7, 500 gives 8 and 501 gives 9.
int mediumFontPoints(double drawingHeight) {
  if (drawingHeight < 250) return 7;
  if (drawingHeight <= 500) return 8;
  return 9;
}

}  // namespace

// A function-local static, so one runner is shared by every window and kept between openings;
// whether it is empty decides which path ReportClick takes.
std::function<void(QWidget*, int)>& PumpPlotWindow::reportRunner() {
  static std::function<void(QWidget*, int)> runner;
  return runner;
}

PumpPlotWindow::PumpPlotWindow(PumpPlotInput input, Prompter& prompter, QWidget* parent)
    : QDialog(parent), input_(std::move(input)), prompter_(prompter) {
  setObjectName("TfPumpGraph");
  setWindowTitle("VORTELAN - Pump Plot");
  setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  setMouseTracking(true);
  btnReport_ = new QPushButton("&Report", this);
  btnReport_->setObjectName("btnReport");
  btnPrint_ = new QPushButton("&Print", this);
  btnPrint_->setObjectName("btnPrint");
  btnClose_ = new QPushButton("&Close", this);
  btnClose_->setObjectName("btnClose");
  btnSave_ = new QPushButton("Save Picture...", this);
  btnSave_->setObjectName("btnSavePicture");
  headLabel_ = new QLabel("Head:", this);
  flowLabel_ = new QLabel("Flow:", this);
  headValue_ = new QLabel(this);
  headValue_->setObjectName("labHead");
  flowValue_ = new QLabel(this);
  flowValue_->setObjectName("labFlow");
  for (QWidget* w : {static_cast<QWidget*>(headLabel_), static_cast<QWidget*>(flowLabel_),
                     static_cast<QWidget*>(headValue_), static_cast<QWidget*>(flowValue_)})
    w->setMouseTracking(true);
  // At construction only a runner can enable Report; setReportSource may enable it later from a
  // project. An elem of 0 or less, which is a record outside the store, keeps it disabled either
  // way.
  btnReport_->setEnabled(input_.elem > 0 && bool(reportRunner()));
  connect(btnReport_, &QPushButton::clicked, this, &PumpPlotWindow::ReportClick);
  connect(btnPrint_, &QPushButton::clicked, this, &PumpPlotWindow::PrintClick);
  connect(btnClose_, &QPushButton::clicked, this, &QDialog::accept);
  connect(btnSave_, &QPushButton::clicked, this, &PumpPlotWindow::SavePictureClick);
  // The first size is set before placeControls so the controls are placed from real dimensions;
  // resizeEvent places them again after that.
  resize(1200, 800);
  placeControls();
}

void PumpPlotWindow::placeControls() {
  const double W = width();
  // Controls are laid out against the screen drawing's height rather than the whole window, so
  // they sit in the band just under the plot.
  const double H = drawingHeight(PlotTarget::Screen, height(), 0);
  QFont font = this->font();
  font.setPointSize(mediumFontPoints(H));
  auto place = [&](QPushButton* b, double x) {
    b->setFont(font);
    // Each button starts at its fraction of the width, with its top at 0.97 of the drawing height,
    // and is 9 % wide and 5 % high; at W = 1200, Save starts at x = 492 and is 108 wide.
    b->setGeometry(qRound(x * W), qRound(0.97 * H), qRound(0.09 * W), qRound(0.05 * H));
  };
  place(btnSave_, 0.41);
  place(btnReport_, 0.53);
  place(btnPrint_, 0.65);
  place(btnClose_, 0.77);
  for (QLabel* l : {headLabel_, flowLabel_, headValue_, flowValue_}) {
    l->setFont(font);
    l->adjustSize();
  }
  const int x0 = qRound(0.01 * W);
  const int y0 = qRound(0.97 * H);
  headLabel_->move(x0, y0);
  flowLabel_->move(x0, y0 + headLabel_->height());
  // The value column starts after the wider of the two captions plus a gap of 2 % of the width, so
  // both values line up.
  const int vx = x0 + std::max(headLabel_->width(), flowLabel_->width()) + qRound(0.02 * W);
  headValue_->setMinimumWidth(qRound(0.08 * W));
  flowValue_->setMinimumWidth(qRound(0.08 * W));
  headValue_->move(vx, y0);
  flowValue_->move(vx, y0 + headLabel_->height());
}

void PumpPlotWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The scene is stored for readOut in mouseMoveEvent and for the scene() accessor.
  scene_ = paintPumpPlotPage(painter, QRectF(rect()), input_, PlotTarget::Screen);
  if (!scene_.warning.empty() && !warned_) {
    // Once per opening, after the paint: a box raised from inside a paint would repaint the
    // window under it and ask again.
    warned_ = true;
    const std::string text = scene_.warning;
    QTimer::singleShot(0, this, [this, text] { prompter_.message(MsgKind::Warning, text, Buttons::Ok); });
  }
}

void PumpPlotWindow::resizeEvent(QResizeEvent* e) {
  QDialog::resizeEvent(e);
  placeControls();
  update();
}

void PumpPlotWindow::mouseMoveEvent(QMouseEvent* e) {
  // Moves arrive without a pressed button because tracking is on for the dialog and for each label
  // it could pass over.
  const QPoint at = e->position().toPoint();
  const auto [flow, head] = scene_.readOut(at.x(), at.y());
  // The position is converted through the last painted scene and shown with one decimal, so
  // 123.456 reads "123.5".
  flowValue_->setText(QString::fromStdString(format("%.1f", {flow})));
  headValue_->setText(QString::fromStdString(format("%.1f", {head})));
  QDialog::mouseMoveEvent(e);
}

void PumpPlotWindow::printTo(QPrinter& printer) {
  QPainter painter;
  if (!painter.begin(&printer)) return;
  // The page rectangle is in the printer's device pixels, starting at 0, 0.
  const QRect page(QPoint(0, 0), QSize(printer.width(), printer.height()));
  paintPumpPlotPage(painter, page, input_, PlotTarget::Printer);
  painter.end();
}

namespace {
// The plot's printer: the same paper as the reports; with no printer to print on, a PDF offered in
// the project's folder rather than wherever the process happens to run.
void setUpPrinter(QPrinter& printer, const std::string& folder, const std::string& fileName) {
  // 300 dots per inch keeps the printed pens (3 and 6 dots) as strong as on paper at that density.
  printer.setResolution(300);
  printer.setDocName("VORTELAN - Pump Plot");
  printer.setPageSize(defaultPageSize());
  // A PDF file is preset only when a folder is given and no printer is installed. The folder and
  // the name are joined as plain strings, so the folder needs its trailing separator.
  if (!folder.empty() && QPrinterInfo::availablePrinterNames().isEmpty())
    printer.setOutputFileName(QString::fromStdString(folder + fileName));
}

}  // namespace

std::string PumpPlotWindow::pdfName() const {
  std::string id = input_.kind == kPump ? input_.pump.ID : input_.fvh.ID;
  // Trailing blanks are trimmed. An all-blank ID gives npos, which wraps to 0 after + 1 and erases
  // everything, so the name falls back to "pump".
  id.erase(id.find_last_not_of(' ') + 1);
  for (char& c : id)
    if (c == '/' || c == '\\') c = '-';
  return (id.empty() ? std::string("pump") : id) + " plot.pdf";
}

void PumpPlotWindow::PrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  // setUpPrinter then sets 300 dots per inch, overriding the HighResolution default.
  setUpPrinter(printer, pictureFolder_, pdfName());
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() != QDialog::Accepted) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  printTo(printer);
  QApplication::restoreOverrideCursor();
  announceWritten(printedTo(printer));
}

void PumpPlotWindow::setReportSource(Project* project, const Solution* solution, std::string fileName) {
  project_ = project;
  solution_ = solution;
  fileName_ = std::move(fileName);
  // Either a project to preview from or a runner is enough.
  btnReport_->setEnabled(input_.elem > 0 && (project_ != nullptr || bool(reportRunner())));
}

void PumpPlotWindow::paintReportOn(QPrinter& printer) {
  // Without a project the preview page stays blank.
  if (!project_) return;
  QPainter painter;
  if (!painter.begin(&printer)) return;
  ReportInput in;
  in.fileName = fileName_;
  in.version = input_.version;
  const QDateTime now = QDateTime::currentDateTime();
  // The local clock is read at each paint, so every repaint of the preview stamps its own time.
  in.dateTime = headerDateTime(now.date().year(), now.date().month(), now.date().day(), now.time().hour(),
                               now.time().minute());
  in.totalStaticHead = input_.tsh;
  // The layout follows the printer's orientation, so switching it in the preview composes the page
  // again for that shape.
  in.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
  QtPumpPlotPictures pictures;
  // pages keeps a pointer to pictures, and in.pumpPages points to pages; all three are locals that
  // must outlive paintReport.
  PumpPlotPages pages(solution_, &pictures);
  in.pumpPages = &pages;
  in.pumpElem = input_.elem;
  paintReport(painter, printer, *project_, ReportKind::PumpPage, in, prompter_);
  painter.end();
}

void PumpPlotWindow::ReportClick() {
  if (input_.elem <= 0) return;
  // A registered runner takes precedence over the window's own report source.
  if (reportRunner()) {
    reportRunner()(this, input_.elem);
    return;
  }
  if (!project_) return;
  QPrinter printer(QPrinter::HighResolution);
  // Empty folder and name: no output file is preset.
  setUpPrinter(printer, "", "");
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle("VORTELAN - Report");
  // The preview calls this lambda each time it needs pages, for example on opening and after an
  // orientation change.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* p) { paintReportOn(*p); });
  preview.exec();
}

bool PumpPlotWindow::savePicture(const QString& path, QString* error) {
  // A hidden window has no meaningful size, so 1600 by 1000 pixels is used.
  const QSize size = isVisible() ? this->size() : QSize(1600, 1000);
  // encodeName gives the file-system bytes that writePumpPlotFile expects.
  return writePumpPlotFile(input_, QFile::encodeName(path).toStdString(), size, error);
}

void PumpPlotWindow::SavePictureClick() {
  const auto chosen =
      prompter_.saveFileName("Save Picture", "Pictures (*.png *.svg *.pdf)", pictureFolder_, "pump plot.png");
  if (!chosen) return;
  QString path = QString::fromStdString(*chosen);
  // Only a missing suffix is filled in ("plot" becomes "plot.png"); an unsupported one such as
  // ".jpg" is left for writePumpPlotFile to reject with its message.
  if (QFileInfo(path).suffix().isEmpty()) path += ".png";
  QString error;
  if (!savePicture(path, &error)) prompter_.message(MsgKind::Error, error.toStdString(), Buttons::Ok);
  else announceWritten("Picture written: " + path.toStdString());
}

namespace {

void showModal(QWidget* parent, PumpPlotInput input, Prompter& prompter, const std::string& folder,
               const std::function<void(PumpPlotWindow&)>& setUp = {}) {
  // input is taken by value, so the version is stamped on this call's copy only.
  input.version = VORTELAN_VERSION;
  PumpPlotWindow window(std::move(input), prompter, parent);
  window.setPictureFolder(folder);
  if (setUp) setUp(window);
  // Maximised at the screen's top left; the geometry is set as well, for desktops whose window
  // manager leaves the maximised state to the program.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    window.setGeometry(screen->availableGeometry());
  window.move(0, 0);
  window.setWindowState(window.windowState() | Qt::WindowMaximized);
  window.exec();
}

}  // namespace

void openPumpPlot(QWidget* parent, Project& project, const Solution* solution, int n,
                  const std::string& fileName, const std::string& folder) {
  // The range check must come before indexing ElemType; the element also needs a record of its own
  // kind.
  if (n < 1 || n > kMaxElem) return;
  if (!(project.ElemType[n] == kPump && project.pump[n]) && !(project.ElemType[n] == kFVH && project.fvh[n]))
    return;
  // The set-up lambda captures by reference; it runs inside showModal before exec, while project
  // and solution are still in scope.
  showModal(parent, pumpPlotInput(project, solution, n), project.prompter(), folder,
            [&](PumpPlotWindow& w) { w.setReportSource(&project, solution, fileName); });
}

// Only record and project fields are copied; fields that come from a solution keep their defaults,
// so only the curves are drawn.
PumpPlotInput pumpPlotInputOfRecord(const Project& project, const Pump* pump, const FVH* fvh) {
  PumpPlotInput in;
  in.kind = pump ? kPump : kFVH;
  if (pump) in.pump = *pump;
  if (fvh) in.fvh = *fvh;
  in.units = project.units;
  in.liquid = project.liquid;
  in.info = project.proj.Info;
  in.sysType = project.sys.SysType;
  return in;
}

void openPumpPlotOfRecord(QWidget* parent, Project& project, const Pump& pump, const std::string& folder) {
  showModal(parent, pumpPlotInputOfRecord(project, &pump, nullptr), project.prompter(), folder);
}

void openPumpPlotOfRecord(QWidget* parent, Project& project, const FVH& fvh, const std::string& folder) {
  showModal(parent, pumpPlotInputOfRecord(project, nullptr, &fvh), project.prompter(), folder);
}

}  // namespace vt
