// "Design Criteria" (Options menu): each criterion with its on/off box and its limit in the display
// units in use. "&Accept" checks every limit, keeps the criteria for the next solutions and writes
// them to the configuration file; "&Default" puts the shipped defaults back into the form.
#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "solver/design_checks.h"

class QCheckBox;
class QLineEdit;
class QMainWindow;

namespace vt {

class Project;
class Prompter;
class MainWindow;

class DesignCriteriaDialog : public QDialog {
  Q_OBJECT
 public:
  DesignCriteriaDialog(const Project& project, const DesignCriteria& criteria, Prompter& prompter,
                       QWidget* parent = nullptr);
  // The criteria as accepted (valid after exec() returned Accepted).
  const DesignCriteria& criteria() const { return criteria_; }

  // Shows the dialog; on Accept sets `criteria` and writes them to the configuration file at
  // configPath (a write failure is shown as an error; the criteria still apply). True when accepted.
  static bool run(QWidget* parent, const Project& project, DesignCriteria& criteria, const std::string& configPath,
                  Prompter& prompter);

  void accept() override;

 private:
  void show(const DesignCriteria& c);
  const Project& project_;
  Prompter& prompter_;
  DesignCriteria criteria_;
  std::array<QCheckBox*, kCriteria> on_{};
  std::array<QLineEdit*, kCriteria> limit_{};
};

// Reads the criteria of the configuration file into the main window's solution and adds
// "Design Criteria..." to its Options menu.
void installDesignCriteria(MainWindow& window, const std::string& configPath);

}  // namespace vt
