// Geometry of the pump and FVH plot: axes with their nice steps, the element's curve (dashed past
// its third increment when it runs there), the speed curves, the combined series curve, the system
// curve through the total static head and the operating point, the operating markers, the small
// NPSHR chart and the text block. Everything is computed here as a list of drawing items in pixels
// of the target, so the window, the printed page, the picture files and the report page paint the
// same thing, and the numbers can be checked without a screen.
//
// Units: the inputs are the records' internal units (gpm, ft); axes, labels and the read-out are in
// the display units of the project. Pixel coordinates are rounded to whole pixels, origin at the top
// left of the drawing area, y growing downwards.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "model/project.h"
#include "model/records.h"

namespace vt {

class Solution;

inline constexpr const char* kStaticHeadErrorText =
    "Error - static head cannot be greater than system or pump head!";

enum class PlotTarget { Screen = 1, Printer = 2, ReportPicture = 3 };

// Everything the plot reads, gathered once when it is opened (pumpPlotInput) so that drawing never
// touches the solver. Tests fill it directly.
struct PumpPlotInput {
  int elem = 0;
  int kind = kPump;  // kPump or kFVH
  Pump pump = newPump();
  FVH fvh = newFvh();
  bool solved = false;
  float tsh = kBlank;           // total static head, ft
  float halfFlowLoss = kBlank;  // system loss of the pump's line at half the solved flows, ft
  bool inSeries = false;
  Pump series = newPump();  // combined record; its Flow/Head set to this pump's operating point
  int supplies = 0;         // distinct supplies the solution found
  int linesInUse = 0;
  bool lineInUse = false;  // the plotted element's line is in use
  int totPumps = 0;
  SystemType sysType = kOpenSystem;
  bool landscapeReport = false;  // the report menu exists and its orientation is landscape
  UnitsInUse units;
  TLiquid liquid;
  std::array<std::string, 9> info;
  std::string version = "3.0.0";
  std::string printedAt;  // date line of the printed page, already formatted
};

// The opening step: the element's record and the solution values; for a pump of a solved project
// the half-flow loss of its line (kBlank when not positive) and the combined record's operating
// point at this pump's flow (series flag cleared when that head is not positive).
PumpPlotInput pumpPlotInput(Project& p, const Solution* s, int n);
// The system head loss of pump n's line at half the solved flows, kBlank when it is not positive or
// the line has no route.
float halfFlowLossOf(Project& p, const Solution& s, int n);

// "dddd, mmmm d, yyyy, hh:mm AM/PM" of a broken-down local time.
std::string printedDateText(int year, int month, int day, int weekday, int hour, int minute);

// ---- drawing items ----

enum class PlotColour { Black, Blue, Green, Red, LightBlue, White };
enum class PlotRole {
  Axis,
  Tick,
  Grid,
  AxisLabel,
  Title,
  Curve,
  SeriesCurve,
  SpeedCurve,
  EnteredPoint,
  SystemCurve,
  TshLine,
  Marker,
  Legend,
  OperatingLabel,
  NpshrRegion,
  NpshrCurve,
  NpshrMarker,
  TextBlock,
  Box
};
enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

struct PlotFont {
  int points = 8;
  bool bold = false;
  bool italic = false;
};

struct PlotPoint {
  int x = 0, y = 0;
  bool operator==(const PlotPoint&) const = default;
};

// A polyline; segment i joins points[i] and points[i + 1] and is left out when drawn[i] is false
// (the dashed part of a curve).
struct PlotPolyline {
  PlotRole role;
  PlotColour colour;
  int width;
  std::vector<PlotPoint> points;
  std::vector<bool> drawn;
};

struct PlotText {
  PlotRole role;
  int x, y;  // the anchor; the alignments say which point of the text's box sits on it
  std::string text;
  PlotFont font;
  PlotColour colour = PlotColour::Black;
  HAlign h = HAlign::Left;
  VAlign v = VAlign::Top;
};

struct PlotRect {
  PlotRole role;
  int x, y, w, h;
  bool filled;
  PlotColour fill = PlotColour::White;
  int frameWidth = 0;  // 0: no frame
};

using PlotItem = std::variant<PlotPolyline, PlotText, PlotRect>;

// Measures text as the target will draw it (font points on the target's resolution).
class TextMeasure {
 public:
  virtual ~TextMeasure() = default;
  virtual double width(const std::string& text, const PlotFont& font) const = 0;
  virtual double height(const PlotFont& font) const = 0;
};

struct AxisScale {
  double max = 0;   // display units (head: the M whose 1.2 M the axis spans)
  double span = 0;  // what the step and the scale are formed from
  double step = 0;
  double minimum = 0;  // head axis only
  double perUnit = 0;  // pixels per display unit
};

struct SystemCurve {
  double n = 0, k = 0;  // head = TSH + k·Q^n (internal units)
};

struct PumpPlotScene {
  PlotTarget target = PlotTarget::Screen;
  double W = 0, H = 0, a = 0;
  int small = 7, medium = 9, large = 12;
  int thin = 1, thick = 2;
  double maxFlow = 0;  // internal, as set before the axes
  AxisScale flow, head;
  AxisScale npshFlow, npshHead;  // the NPSHR chart's axes, when it is drawn
  int xOrigin = 0, yOrigin = 0, xEnd = 0, top = 0;
  float halfFlowLoss = kBlank;
  std::optional<SystemCurve> system;
  std::string warning;  // kStaticHeadErrorText when drawing stopped for it
  std::vector<PlotItem> items;

  // Display flow and head under a pointer at (x, y): flow never below 0, either 0 when its scale is 0.
  std::pair<double, double> readOut(int x, int y) const;

  // Drawing items of one role, for whoever wants to look at a part of the drawing.
  std::vector<const PlotPolyline*> polylines(PlotRole role) const;
  std::vector<const PlotText*> texts(PlotRole role) const;
};

// The first value of the nice-step list that is at least (inclusive) or greater than one eighth of
// `axisMax`; 10000 when there is none.
double niceStep(double axisMax, bool inclusive);
// A tick label: the shortest form at 10 and above, else general notation with 3 significant digits.
std::string tickLabel(double value);

// The whole drawing (MainPlot) for a W × H drawing area with vertical offset a.
PumpPlotScene buildPumpPlot(const PumpPlotInput& in, PlotTarget target, double W, double H, double a,
                            const TextMeasure& measure);
// The NPSHR chart alone over a region (the report page's small picture).
PumpPlotScene buildNpshrPicture(const PumpPlotInput& in, double W, double H, const TextMeasure& measure);
// Whether the plotted element gets an NPSHR chart: a defined pump with an NPSHR fit.
bool hasNpshrChart(const PumpPlotInput& in);

// The drawing area of a target of the given size: the screen keeps 8 % of the height (4 % when
// a != 0) for its buttons, the printed page for its foot; the report picture uses all of it.
double drawingHeight(PlotTarget target, double height, double a);

}  // namespace vt
