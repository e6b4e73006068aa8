/*
 * A modal dialog for choosing one unit description per quantity from combo boxes filled from the
 * catalogue, preselected from the units in use. The English and SI buttons only reselect the
 * boxes. Accept applies the chosen descriptions to the units in use and closes. Set as Default
 * loads the configuration file and passes the choice to setUnitsAsDefault, whose answer decides
 * between accept and reject. The asking_ flag keeps the deactivation handler from closing the
 * dialog while one of its own questions is open. run builds the dialog on the stack and reports
 * whether it was accepted.
 */
#include "units/ui/units_dialog.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/startup.h"
#include "data/table.h"
#include "model/prompter.h"

namespace vt {

namespace {
// One label per form row, in the order of kQuantities; a single '&' marks the mnemonic letter and
// '&&' shows a literal ampersand.
const char* const kLabels[10] = {"P&ump head, NPSHA && NPSHR",
                                 "Flow",
                                 "Pressure &head",
                                 "Fluid &temps",
                                 "Viscosity",
                                 "Vap&or and atmos pressure (abs)",
                                 "Diameters",
                                 "Lengths, elevations and HGLs",
                                 "Velocity",
                                 "Power"};
// Object names of the combo boxes, indexed like kLabels and lists_.
const char* const kNames[10] = {"cbPHead", "cbFlow", "cbSHead", "cbLiqTemp", "cbViscosity",
                                "cbVP",    "cbDia",  "cbLen",   "cbVel",     "cbPower"};
}  // namespace

UnitsDialog::UnitsDialog(UnitsInUse& units, const UnitsCatalogue& catalogue, double liqSG, std::string configPath,
                         Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      units_(units),
      catalogue_(catalogue),
      liqSG_(liqSG),
      configPath_(std::move(configPath)),
      prompter_(prompter) {
  setObjectName("TfChangeUnits");
  setWindowTitle("VORTELAN - Units");
  auto* form = new QFormLayout;
  // Row i is built for kQuantities[i], and kLabels and kNames have ten entries, so kQuantities
  // must hold no more than ten.
  for (size_t i = 0; i < kQuantities.size(); ++i) {
    auto* cb = new QComboBox(this);
    cb->setObjectName(kNames[i]);
    for (const std::string& d : catalogue_.descriptions(familyOf(kQuantities[i]))) cb->addItem(QString::fromStdString(d));
    cb->setMinimumContentsLength(25);
    auto* label = new QLabel(kLabels[i], this);
    // The buddy makes the label's mnemonic move focus to its combo box.
    label->setBuddy(cb);
    form->addRow(label, cb);
    lists_[i] = cb;
  }
  english_ = new QPushButton("Switch to standard E&nglish units", this);
  si_ = new QPushButton("Switch to standard &SI units", this);
  accept_ = new QPushButton("&Accept", this);
  setDefault_ = new QPushButton("S&et as Default", this);
  cancel_ = new QPushButton("&Cancel", this);
  accept_->setDefault(true);
  // Without a configuration path there is nowhere to store a default, so the button starts
  // disabled.
  setDefault_->setEnabled(!configPath_.empty());
  auto* sets = new QHBoxLayout;
  sets->addWidget(english_);
  sets->addWidget(si_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(accept_);
  buttons->addWidget(setDefault_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(sets);
  layout->addWidget(new QLabel("Accepted units last until you exit; \"Set as Default\" keeps them.", this));
  layout->addLayout(buttons);

  // Preselection runs before the signals are connected. A box whose description is not found keeps
  // its first item, which a freshly filled QComboBox selects.
  select(currentDescriptions(units_));
  connect(english_, &QPushButton::clicked, this, [this] { select(standardEnglishUnits()); });
  connect(si_, &QPushButton::clicked, this, [this] { select(standardSIUnits()); });
  connect(accept_, &QPushButton::clicked, this, &UnitsDialog::ApplyChanges);
  connect(setDefault_, &QPushButton::clicked, this, &UnitsDialog::SetAsDefault);
  connect(cancel_, &QPushButton::clicked, this, &UnitsDialog::reject);
  // Places the dialog at the top-left of the primary screen's available area; with no primary
  // screen, Qt's placement stands.
  if (const QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().topLeft());
}

UnitDescriptions UnitsDialog::chosen() const {
  UnitDescriptions d;
  // d[i] is read from lists_[i], so it pairs with kQuantities[i], the same order select expects.
  for (size_t i = 0; i < d.size(); ++i) d[i] = lists_[i]->currentText().toStdString();
  return d;
}

void UnitsDialog::select(const UnitDescriptions& descriptions) {
  for (size_t i = 0; i < descriptions.size(); ++i) {
    // Matches the whole text exactly; a missing description leaves that box's selection unchanged.
    const int at = lists_[i]->findText(QString::fromStdString(descriptions[i]), Qt::MatchExactly);
    if (at >= 0) lists_[i]->setCurrentIndex(at);
  }
}

void UnitsDialog::ApplyChanges() {
  // The units are applied before accept(), so when run returns true the units in use already hold
  // the choice.
  applyUnitChoices(units_, catalogue_, chosen(), liqSG_);
  accept();
}

void UnitsDialog::SetAsDefault() {
  // Set before any prompt can appear, so that the focus moving to the question window does not
  // trigger the rejection in event().
  asking_ = true;
  try {
    Table config = loadConfig(configPath_);
    const bool yes = setUnitsAsDefault(units_, catalogue_, chosen(), liqSG_, config, prompter_);
    asking_ = false;
    // Answered either way, the question ends the dialog: Yes has applied the units, No leaves them.
    if (yes)
      accept();
    else
      reject();
  } catch (const std::exception& e) {
    // The dialog stays open after the error, leaving the user free to accept or cancel.
    prompter_.message(MsgKind::Error, e.what(), Buttons::Ok);
    asking_ = false;
  }
}

// result() == 0 means neither accept nor reject has happened yet. Deactivation caused by switching
// to another application is ignored, as is deactivation while a different modal window is open.
bool UnitsDialog::event(QEvent* e) {
  // Like Cancel, leaving the dialog for another window closes it without changes; its own
  // questions do not count.
  if (e->type() == QEvent::WindowDeactivate && isVisible() && !asking_ && result() == 0 &&
      QGuiApplication::applicationState() == Qt::ApplicationActive &&
      (!QGuiApplication::modalWindow() || QGuiApplication::modalWindow() == windowHandle()))
    reject();
  // Every event, the deactivation included, still reaches QDialog.
  return QDialog::event(e);
}

bool UnitsDialog::run(UnitsInUse& units, const UnitsCatalogue& catalogue, double liqSG,
                      const std::string& configPath, Prompter& prompter, QWidget* parent) {
  // The dialog lives only for the duration of exec().
  UnitsDialog dlg(units, catalogue, liqSG, configPath, prompter, parent);
  return dlg.exec() == QDialog::Accepted;
}

}  // namespace vt
