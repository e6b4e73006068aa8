/*
 * Builds the Design Criteria dialog and the Options menu entry that opens it. The dialog has one
 * grid row for each criterion in kAllCriteria: a check box, a limit field and the unit label of
 * that limit, with the check box enabling its field. show fills the rows from a DesignCriteria in
 * display units, both at construction and when Default is pressed. accept parses every field back
 * into internal units and replaces criteria_ only after all of them pass. run shows the dialog
 * modally, and installDesignCriteria loads the saved criteria into the main window's solution
 * before adding the menu entry that calls run.
 */
#include "app/ui/design_criteria_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "app/design_criteria_config.h"
#include "app/startup.h"
#include "app/ui/main_window.h"
#include "data/table.h"
#include "model/project.h"
#include "model/prompter.h"
#include "solver/solution.h"
#include "solver/ui/solution_window.h"
#include "units/number_format.h"

namespace vt {

DesignCriteriaDialog::DesignCriteriaDialog(const Project& project, const DesignCriteria& criteria, Prompter& prompter,
                                           QWidget* parent)
    : QDialog(parent), project_(project), prompter_(prompter), criteria_(criteria) {
  setWindowTitle("Design Criteria");
  setObjectName("fDesignCriteria");
  auto* grid = new QGridLayout;
  // Row i of the grid and index i of on_ and limit_ all stand for kAllCriteria[i]; show and accept
  // walk the same order, so the arrays must stay in step with it.
  for (size_t i = 0; i < kAllCriteria.size(); ++i) {
    const Criterion c = kAllCriteria[i];
    const int row = static_cast<int>(i);
    on_[i] = new QCheckBox(criterionLabel(c), this);
    on_[i]->setObjectName(QString("cb") + criterionKey(c));
    limit_[i] = new QLineEdit(this);
    limit_[i]->setObjectName(QString("Edit") + criterionKey(c));
    limit_[i]->setAlignment(Qt::AlignRight);
    grid->addWidget(on_[i], row, 0);
    grid->addWidget(limit_[i], row, 1);
    grid->addWidget(new QLabel(QString::fromStdString(limitUnit(project, c)), this), row, 2);
    // Unchecking only disables the field: its text is kept and is still validated in accept.
    connect(on_[i], &QCheckBox::toggled, limit_[i], &QLineEdit::setEnabled);
  }
  auto* note = new QLabel(
      "Suction lines: the pipes between a supply and a pump's inlet, in the pump's own line, with no other "
      "pump between them. Every other pipe is a discharge line.",
      this);
  note->setWordWrap(true);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("&Accept", QDialogButtonBox::AcceptRole);
  ok->setObjectName("btnAccept");
  buttons->addButton("&Cancel", QDialogButtonBox::RejectRole)->setObjectName("btnCancel");
  QPushButton* def = buttons->addButton("&Default", QDialogButtonBox::ResetRole);
  def->setObjectName("btnDefault");
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Default refills the form alone; nothing changes in criteria_ until Accept passes.
  connect(def, &QPushButton::clicked, this, [this] { show(DesignCriteria::defaults()); });
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addWidget(note);
  layout->addWidget(buttons);
  // This is the class's own show(const DesignCriteria&), not QWidget::show; it fills the rows from
  // the criteria passed to the constructor.
  show(criteria_);
}

void DesignCriteriaDialog::show(const DesignCriteria& c) {
  for (size_t i = 0; i < kAllCriteria.size(); ++i) {
    const Criterion k = kAllCriteria[i];
    on_[i]->setChecked(c[k].on);
    // setChecked emits toggled only when the state changes, so a box that stays unchecked would
    // leave its field enabled; the enabled state is therefore set directly as well.
    limit_[i]->setEnabled(c[k].on);
    // Limits are held in internal units and are converted to the project's display units before
    // formatting.
    limit_[i]->setText(QString::fromStdString(formatGeneral(limitToDisplay(project_, k, c[k].limit), 6)));
  }
}

void DesignCriteriaDialog::accept() {
  // Work on a copy, so a row that fails leaves criteria_ exactly as it was.
  DesignCriteria out = criteria_;
  for (size_t i = 0; i < kAllCriteria.size(); ++i) {
    const Criterion k = kAllCriteria[i];
    const std::string text = limit_[i]->text().trimmed().toStdString();
    double v = 0;
    // std::stod can still throw after IsNumber, for example out_of_range for a value too large for
    // a double; that case is treated like bad text.
    bool ok = !text.empty() && IsNumber(text);
    if (ok) {
      try {
        v = std::stod(text);
      } catch (const std::exception&) {
        ok = false;
      }
    }
    // Infinite and NaN results are rejected together with unparsable text.
    if (!ok || !std::isfinite(v)) {
      prompter_.message(MsgKind::Error, std::string("Enter a number for \"") + criterionLabel(k) + "\"!", Buttons::Ok);
      limit_[i]->setFocus();
      // The first bad row stops the whole accept: the dialog stays open and no earlier row is
      // kept.
      return;
    }
    // A switched-off criterion still needs a valid limit, which is stored converted back to
    // internal units.
    out[k] = {on_[i]->isChecked(), limitToInternal(project_, k, v)};
  }
  criteria_ = out;
  QDialog::accept();
}

bool DesignCriteriaDialog::run(QWidget* parent, const Project& project, DesignCriteria& criteria,
                               const std::string& configPath, Prompter& prompter) {
  DesignCriteriaDialog d(project, criteria, prompter, parent);
  // On Cancel or close, `criteria` is left untouched and nothing is written.
  if (d.exec() != QDialog::Accepted) return false;
  criteria = d.criteria();
  try {
    Table config = loadConfig(configPath);
    writeDesignCriteria(criteria, config);
    config.save();
  } catch (const std::exception& e) {
    prompter.message(MsgKind::Error, e.what(), Buttons::Ok);
  }
  return true;
}

void installDesignCriteria(MainWindow& w, const std::string& configPath) {
  Solution& s = w.solutionWindow()->solution();
  try {
    s.criteria = readDesignCriteria(loadConfig(configPath));
  } catch (const std::exception&) {
    s.criteria = DesignCriteria::defaults();  // the configuration's own reader has said why
  }
  // Without a menu named "Options1" no entry is added, but the criteria above are still loaded.
  QMenu* options = w.menuBar()->findChild<QMenu*>("Options1");
  if (!options) return;
  QAction* a = options->addAction("&Design Criteria...");
  a->setObjectName("DesignCriteria1");
  // w is captured by reference and configPath by value; each trigger edits the solution's criteria
  // in place through run.
  QObject::connect(a, &QAction::triggered, &w, [&w, configPath] {
    DesignCriteriaDialog::run(&w, w.project(), w.solutionWindow()->solution().criteria, configPath,
                              w.project().prompter());
  });
}

}  // namespace vt
