#include "output/ui/report_pdf.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinterInfo>
#include <memory>
#include <vector>

#include "files/atomic_write.h"
#include "model/project.h"
#include "output/ui/painter_page_writer.h"
#include "output/ui/qt_picture.h"
#include "workspace/ui/workspace_painter.h"

namespace vt {

std::unique_ptr<Picture> WorkspacePictures::linePicture(Project& project, int) {
  Workspace screen = screen_;
  // The picture is the drawing area's height plus room below it for the lowest labels.
  screen.clientHeight = std::max(screen.clientHeight, 1) + 101;
  // A line short enough for one picture is printed larger than it is drawn: render it at twice the
  // pixels so it stays sharp. A long one is cut into strips printed smaller than drawn; its plain
  // pixels are already more than the page can show.
  Workspace probe;
  probe.reportMode = true;
  probe.ElemSize = screen.ElemSize;
  probe.PipePxPerUnit = screen.PipePxPerUnit;
  probe.pipeSlider = screen.pipeSlider;
  probe.layout(project, std::max(screen.clientWidth, 1), screen.clientHeight, 0);
  const qreal ratio = probe.pictureWidth < 1700 ? 2.0 : 1.0;
  return std::make_unique<QtPicture>(renderReportPicture(project, screen, ratio));
}

QPageSize defaultPageSize() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  if (!printer.isNull() && printer.defaultPageSize().isValid()) return printer.defaultPageSize();
  return QPageSize(QPageSize::Letter);
}

Workspace headlessWorkspace() {
  Workspace ws;
  ws.clientWidth = 1000;
  ws.clientHeight = 500;
  return ws;
}

void paintReport(QPainter& painter, QPagedPaintDevice& device, Project& project, ReportKind kind,
                 const ReportInput& input, Prompter& prompter, const std::function<void(int)>& onPage) {
  PainterPageWriter writer(painter, device);
  writer.onNewPage = onPage;
  runReport(project, writer, kind, input, prompter);
}

bool writeReportPdf(Project& project, ReportKind kind, const ReportInput& input, const std::string& path,
                    Prompter& prompter, std::string& error) {
  std::unique_ptr<QGuiApplication> app;
  static int argc = 1;
  static char name[] = "vortelan-cli";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance()) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // Drawn in memory and handed whole to the file writer: the file is replaced only by a complete
  // report, and every write, flush and rename is checked there.
  QByteArray bytes;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("VORTELAN report"));
    pdf.setCreator(QStringLiteral("VORTELAN"));
    pdf.setPageLayout(QPageLayout(defaultPageSize(),
                                  input.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                  QMarginsF()));
    QPainter painter;
    if (!painter.begin(&pdf)) {
      error = "Cannot write " + path + ": the PDF could not be started";
      return false;
    }
    Workspace ws = headlessWorkspace();
    WorkspacePictures pictures(ws);
    ReportInput in = input;
    if (!in.pictures) in.pictures = &pictures;
    paintReport(painter, pdf, project, kind, in, prompter);
    if (!painter.end()) {
      error = "Cannot write " + path + ": the PDF could not be finished";
      return false;
    }
  }
  const WriteResult w = writeFileAtomically(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  if (!w.ok) {
    error = "Cannot write " + path + ": " + w.error;
    return false;
  }
  return true;
}

}  // namespace vt
