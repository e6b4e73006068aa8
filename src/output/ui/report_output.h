// The report engine's dialogs: "Output Options" (preview, printer or PDF file; copies, collate,
// duplex; printer setup), the "Report Status" progress window and the maximised "Report Preview"
// at 100 %, from which the pages are printed or saved as PDF.
#pragma once

#include <QDialog>
#include <functional>
#include <memory>
#include <string>

#include "output/report.h"

class QCheckBox;
class QPrinter;
class QRadioButton;
class QSpinBox;

namespace vt {

class Table;
class Workspace;

// Everything a report run reads besides the kind: the project, the screen's drawing settings for
// the line pictures, the reference tables and the solution's static head.
struct ReportSession {
  Project* project = nullptr;
  const Workspace* screen = nullptr;  // null: a headless 1000 x 500 drawing area
  const Table* pipeSched = nullptr;
  const Table* pipeSizes = nullptr;
  const Table* valfit = nullptr;
  std::string fileName;  // shown in the footer: the name without its folder
  std::string folder;    // where a PDF of the report is first offered to go
  float totalStaticHead = kBlank;
  PumpPageWriter* pumpPages = nullptr;
  std::shared_ptr<PumpPageWriter> ownedPumpPages;  // keeps pumpPages alive with the session
  Prompter* prompter = nullptr;
  int pumpElem = 0;  // kind 5
};

class OutputOptionsDialog : public QDialog {
  Q_OBJECT
 public:
  enum class Destination { Preview, Printer, File };
  OutputOptionsDialog(QPrinter& printer, QWidget* parent = nullptr);
  Destination destination() const;
  int copies() const;
  bool collate() const;
  bool duplex() const;

 private:
  QPrinter& printer_;
  QRadioButton *preview_, *printerChoice_, *file_;
  QSpinBox* copies_;
  QCheckBox *collate_, *duplex_;
};

// Runs one report through the output options the user picks. False when cancelled.
bool runReportOutput(QWidget* parent, ReportSession& session, ReportKind kind, bool landscape, int plotLine);

// Where a report, plot or picture just went ("PDF written: /path"), on the main window's status bar
// until the next line there; nothing when there is no main window (tests, the command line).
void announceWritten(const std::string& text);
// The text of that line for a job printed on `printer`: the file printed to, or the printer's name.
std::string printedTo(const QPrinter& printer);

}  // namespace vt
