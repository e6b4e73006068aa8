// The pump plot window (TfPumpGraph): the plot of one pump or FVH, maximised on white, with the
// flow and head under the pointer, "&Report", "&Print", "&Close" and "Save Picture...".
//
// Entry points: openPumpPlot for an element of the project (the workspace's "Plot Pump" / "Plot
// FVH"), openPumpPlotOfRecord for a record that is not in the store (the element clipboard's
// "Plot"). Both show the window modally and return when it is closed; the caller redraws.
#pragma once

#include <QDialog>
#include <functional>

#include "model/prompter.h"
#include "output/pump_plot.h"

class QLabel;
class QPrinter;
class QPushButton;

namespace vt {

class Solution;

class PumpPlotWindow : public QDialog {
  Q_OBJECT
 public:
  PumpPlotWindow(PumpPlotInput input, Prompter& prompter, QWidget* parent = nullptr);

  const PumpPlotInput& input() const { return input_; }
  // The drawing as last painted on the window.
  const PumpPlotScene& scene() const { return scene_; }
  QLabel* headReadOut() const { return headValue_; }
  QLabel* flowReadOut() const { return flowValue_; }
  QPushButton* reportButton() const { return btnReport_; }

  // The printed page on a printer that is already set up (the "&Print" button after its dialog).
  void printTo(QPrinter& printer);
  // "Save Picture...": a PNG or SVG of the plot as the window shows it (PDF: the printed page).
  bool savePicture(const QString& path, QString* error);

  // Runs report kind 5 for the plotted element through the program's report output; set by
  // whoever owns the reports. While it is empty, "&Report" previews the page itself from the
  // report source below.
  static std::function<void(QWidget* parent, int elem)>& reportRunner();
  // What "&Report" prints from without a runner: the project, its solution (may be null) and the
  // project file's name for the page header. With neither, "&Report" stays disabled.
  void setReportSource(Project* project, const Solution* solution, std::string fileName);
  // Where "Save Picture..." first offers to write (the projects folder); empty: the chooser's own.
  void setPictureFolder(std::string folder) { pictureFolder_ = std::move(folder); }
  // The report of the plotted element (report kind 5) on a printer or PDF device.
  void paintReportOn(QPrinter& printer);

 public slots:
  void PrintClick();
  void ReportClick();
  void SavePictureClick();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;

 private:
  void placeControls();
  // "<ID> plot.pdf": the file a print to PDF is first offered as.
  std::string pdfName() const;

  PumpPlotInput input_;
  Prompter& prompter_;
  Project* project_ = nullptr;
  const Solution* solution_ = nullptr;
  std::string fileName_;
  std::string pictureFolder_;
  PumpPlotScene scene_;
  bool warned_ = false;
  QPushButton* btnReport_ = nullptr;
  QPushButton* btnPrint_ = nullptr;
  QPushButton* btnClose_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QLabel* headLabel_ = nullptr;
  QLabel* flowLabel_ = nullptr;
  QLabel* headValue_ = nullptr;
  QLabel* flowValue_ = nullptr;
};

// The plot of element n (a pump or an FVH) of the project, with the solution's values when the
// project is solved (solution may be null: then only the curves are drawn).
// `fileName` is the project file's name for the header of the "&Report" page.
// `folder` is where "Save Picture..." first offers to write.
void openPumpPlot(QWidget* parent, Project& project, const Solution* solution, int n,
                  const std::string& fileName = "", const std::string& folder = "");
// The plot of a record outside the store (an element clipboard entry): its curves only.
void openPumpPlotOfRecord(QWidget* parent, Project& project, const Pump& pump, const std::string& folder = "");
void openPumpPlotOfRecord(QWidget* parent, Project& project, const FVH& fvh, const std::string& folder = "");

// The input of a record outside the store, with the project's units, liquid and information.
PumpPlotInput pumpPlotInputOfRecord(const Project& project, const Pump* pump, const FVH* fvh);

}  // namespace vt
