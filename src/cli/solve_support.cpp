/*
 * Gives command-line output standard English display units, falling back to internal flow and head
 * units when the shipped units catalogue cannot be loaded.
 */
#include "cli/solve_support.h"

#include <filesystem>

#include "cli/input_files.h"
#include "units/units_catalogue.h"

namespace vt::cli {

void useEnglishUnits(Project& p) {
  UnitsInUse& u = p.units;
  // Flow and heads are set first so the catch branch still leaves the project with usable units.
  u.Flow = {"gpm", 1.0, "US Gallons/min (USgpm)", "gpm"};
  u.PHead = u.SHead = {"ft liq", 1.0, "Feet of liquid (ft liq)", "ft"};
  try {
    auto catalogue = UnitsCatalogue::load(std::filesystem::path(shippedDataFolder()) / "Units.XML");
    applyUnitChoices(u, catalogue, standardEnglishUnits(), p.liquid.LiqSG);
  } catch (const std::exception&) {
    updateDerivedUnits(u, p.liquid.LiqSG);
  }
}

}  // namespace vt::cli
