// The inspector's content: the caption and the "key=value" rows that describe an element (or a
// clipboard entry) in display units, with its results while the project holds a solution; the
// colours of its cells; and where the small window goes. The Qt widget only paints what this
// computes, so every row a user reads is checked here without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/project.h"

namespace vt {

// Lookups in the reference tables. Either may be left empty: the rows that need it are left out
// (schedule, nominal size) or fall back to the custom kind names (valves and fittings).
struct InspectorTables {
  // The Description of the pipe schedule whose key (Index) is given, or nullopt when none has it.
  std::function<std::optional<std::string>(const std::string& scheduleKey)> scheduleDescription;
  // The Desc of the valve and fitting table's row whose ID is the code, or nullopt.
  std::function<std::optional<std::string>(int code)> valfitDescription;
};

struct InspectorView {
  std::string caption;             // "PIPE ID: P1" ...
  std::vector<std::string> lines;  // "key=value" rows in order; split at the first "="
};

// The rows of placed element n. Results are shown when the project is solved. A valve or fitting
// given as Cv whose K is 0 shows the warning through the project's prompter and gets K 0.1 in its
// record. An element of no known kind gives an empty view.
InspectorView inspectElement(Project& project, int n, const InspectorTables& tables);

// The rows of a clipboard entry's record of kind `kind` (never results, no line rows). The record
// may be changed as above (Cv with K 0). A record that does not fit the kind gives an empty view.
using InspectedRecord = std::variant<std::monostate, Pipe*, Valfit*, Pump*, Node*, FVH*>;
InspectorView inspectRecord(Project& project, int kind, InspectedRecord record, const InspectorTables& tables);

// A row split at its first "=" (a row without one is all key).
struct InspectorCell {
  std::string key;
  std::string value;
};
InspectorCell splitRow(const std::string& line);
// The text measured for a column's width: the key up to and including the "=", or the value from
// the "=" on (the whole row when it has none, for the key; empty for the value).
std::string keyWidthText(const std::string& line);
std::string valueWidthText(const std::string& line);

// How a cell is painted.
enum class InspectorColour { Blue, Red };
struct InspectorCellStyle {
  InspectorColour colour = InspectorColour::Blue;
  bool bold = false;
};
InspectorCellStyle cellStyle(const std::vector<std::string>& lines, int row, int column);

// Size and place of the inspector in the main window's client area.
struct InspectorBox {
  int left = 0, top = 0, width = 0, height = 0;
};
struct InspectorMetrics {
  int rowCount = 0;
  int rowHeight = 0;         // the grid's default row height
  int frameHeight = 0;       // the window's height with an empty client area
  int keyWidth = 0;          // widest key text
  int valueWidth = 0;        // widest value text
  int anchorLeft = 0, anchorTop = 0, anchorWidth = 0;  // the element (or clipboard window)
  int clientWidth = 0;       // the main window's client width
};
inline constexpr int kInspectorMinWidth = 170;
inline constexpr int kInspectorBorder = 2;
InspectorBox placeInspector(const InspectorMetrics& m);

}  // namespace vt
