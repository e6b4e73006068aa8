// The system options and liquid form's model: system type with its forced flow or reference gauge
// and pressure, the head-loss equation with the friction conversion of every pipe, equivalent
// lengths, tolerance, atmospheric pressure (also from an elevation), the liquid and the liquid
// database, and the defaults written to the configuration file.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editors/editor_field.h"
#include "editors/liquid_properties.h"
#include "model/project.h"

namespace vt {

class Table;

// The atmospheric pressure (Pa) at an elevation in metres: the standard atmosphere's barometric
// formula. Never negative.
float atmosphericPressurePa(double metres);

class SystemOptionsForm {
 public:
  static constexpr const char* kCaption = "VORTELAN - System Configuration";

  // liquidTablePath: DataFolder + "Liq_prop.XML"; configPath: the configuration file.
  SystemOptionsForm(Project& project, std::string liquidTablePath, std::string configPath);
  ~SystemOptionsForm();

  // ---- system ----
  static const std::vector<std::string>& typeItems();
  int typeIndex = 0;  // TypeComboBox1
  SystemType selectedType() const { return static_cast<SystemType>(typeIndex + 1); }
  std::string flowPress, gaugeId, tol, atmPress, elev;
  bool flowPressShown() const { return selectedType() != kOpenSystem; }
  bool gaugeShown() const { return selectedType() == kClosedLoop; }
  std::string flowPressCaption() const;
  std::string flowPressUnit() const;
  std::string gaugeCaption() const { return "Reference gauge &ID :"; }
  const std::vector<std::string>& gaugeItems() const { return gaugeItems_; }
  void typeChanged(int index);

  // ---- equation ----
  int equation = 0;  // 1..3 selected radio button, 0 none
  bool eqLen = false;
  bool eqLenShown() const { return equation == kDarcyWeisbach; }
  void equationClicked(int eq);

  // ---- liquid ----
  const std::vector<std::string>& liquidItems() const { return liquidItems_; }
  std::string liqDesc, temp, sg, kvis, vp, specHeat;
  bool kvisEnabled = true;
  // Changes of a field's text (typed or set by the form): derive the working value. A text equal
  // to the one shown at opening gives back the stored value exactly, so accepting an untouched
  // field never rounds it to the shown precision. A new temperature recalculates a liquid that
  // the database or the water formulations know at that temperature.
  void setTemp(const std::string& text);
  void setSG(const std::string& text);
  void setKVis(const std::string& text);
  void setVP(const std::string& text);
  void setSpecHeat(const std::string& text);
  // The description text typed: it names the liquid and changes none of its properties.
  void setDescription(const std::string& text);
  // A liquid picked from the list: its row of the database is loaded.
  void chooseLiquid(const std::string& description);
  // What the liquid's values rest on (the database rows or the water formulations, at which
  // temperature), or why they were not recalculated; empty for values as stored or entered.
  const std::string& sourceNote() const { return sourceNote_; }

  // Working values (internal units; kBlank when not known).
  double workTemp() const { return temp_; }
  double workSG() const { return sg_; }
  double workKVis() const { return kvis_; }
  double workVP() const { return vp_; }
  double workSpecHeat() const { return specHeat_; }

  // ---- units shown ----
  std::string flowUnit() const { return project_.units.Flow.abbrev; }
  std::string vpUnit() const { return project_.units.VP.abbrev; }
  std::string lengthUnit() const { return project_.units.Len.abbrev; }
  std::string tempUnit() const { return project_.units.LiqTemp.abbrev; }
  std::string viscUnit() const { return project_.units.Viscosity.abbrev; }
  std::string specHeatUnit() const { return project_.units.SpecHeatLabel; }

  // ---- buttons ----
  void calc();                 // "Calc"
  bool accept();               // "&Accept": false keeps the form open (focus() names the field)
  bool makeDefault();          // "&Default"
  void saveToDatabase();       // "Save &Liquid Properties in database"
  void deleteLiquid();         // pop-up "Delete"

  EditorField focus() const { return focus_; }

 private:
  Prompter& prompter() { return project_.prompter(); }
  bool refuse(const std::string& message, EditorField field);
  void fillLiquidList();
  void showKVis(double centistokes);
  bool tempIsC() const { return project_.units.LiqTemp.abbrev == "C"; }
  bool cpoises() const { return project_.units.Viscosity.abbrev == "cpoises"; }
  bool saveLiquidTable();
  // A stored value and the text it was shown as at opening.
  struct Kept {
    std::string text;
    double value;
  };
  static bool keptValue(const std::optional<Kept>& kept, const std::string& text, double& value);
  void followTemperature();
  void viscosityFromLiquid();
  void loadComputed(const LiquidAtTemperature& at);
  void forgetKept();
  double atmPsiForWater() const;
  std::string tempText(double f) const;  // the temperature in the display unit, without the unit
  std::string noteOf(const LiquidAtTemperature& at) const;

  Project& project_;
  std::string liquidPath_, configPath_;
  std::unique_ptr<Table> liquids_;
  std::vector<std::string> liquidItems_, gaugeItems_;
  double temp_ = kBlank, sg_ = kBlank, kvis_ = kBlank, vp_ = kBlank, specHeat_ = kBlank;
  double allowTemp_ = kBlank;  // no field holds it: the liquid's own value is carried through
  std::optional<Kept> keptTemp_, keptSG_, keptKVis_, keptVP_, keptSpecHeat_;
  std::string tolAtOpening_, atmAtOpening_, flowPressAtOpening_;
  int typeAtOpening_ = 0;
  bool loading_ = false;  // the form sets fields itself: no kept value, no recalculation
  std::string sourceNote_;
  float newFriction_ = 0;
  int equationAtOpening_ = 0;
  bool filling_ = true;
  bool viscosityLive_ = false;
  EditorField focus_ = EditorField::None;
};

}  // namespace vt
