/*
 * Builds a project from a line-by-line text description and then checks it by saving and solving
 * it. Builder::run clears the project and applies the configured defaults. It then parses each
 * line into a Statement and hands it to a handler chosen by its keyword; the handler creates an
 * element, fills its record and inserts it into the current line's sequence. Builder keeps state
 * across lines (current schedule, current line, last placed element, closed-loop gauge), so the
 * order of lines matters. The free functions save the built project to bytes, read those bytes
 * into a fresh project and solve it, list the description files, and look up valve and fitting K
 * values by diameter.
 */
#include "app/sample_builder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "app/startup.h"
#include "workspace/layout.h"
#include "model/fixed_tables.h"
#include "files/project_file.h"
#include "solver/curves.h"
#include "solver/solution.h"
#include "units/hydraulics.h"
#include "units/number_format.h"

namespace vt {

namespace {

// The two arrays are parallel: the column named at index i holds the K for the size at index i.
// valfitKAt relies on the sizes rising.
constexpr std::array<double, 12> kValfitSizes = {0.5, 0.75, 1, 1.25, 1.5, 2, 2.5, 4, 6, 8, 12, 18};
constexpr std::array<const char*, 12> kValfitColumns = {".5", ".75", "1.", "1.25", "1.5", "2.",
                                                        "2.5", "4.", "6.", "8.", "12.", "18."};

// Strips only spaces, tabs and carriage returns, so descriptions with CRLF endings parse the same.
// An all-blank string gives an empty result.
std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

// One line of a description: its keyword, the words after it and its key=value pairs.
struct Statement {
  // This is the 1-based line number in the description; it is used only in error messages.
  int lineNo = 0;
  std::string kind;
  std::vector<std::string> words;
  // If a key is repeated on one line, the last value wins.
  std::map<std::string, std::string> values;
  std::string rest;  // everything after the keyword, for free texts

  [[noreturn]] void fail(const std::string& what) const {
    throw SampleError("line " + std::to_string(lineNo) + ": " + what);
  }
  bool has(const std::string& key) const { return values.count(key) != 0; }
  std::string text(const std::string& key) const {
    auto it = values.find(key);
    if (it == values.end()) fail("missing " + key + "=");
    return it->second;
  }
  // The two-argument form returns the fallback only when the key is absent; a key that is present
  // but malformed still fails.
  double number(const std::string& key) const { return toNumber(text(key), key); }
  double number(const std::string& key, double otherwise) const { return has(key) ? number(key) : otherwise; }
  // Splits the value on commas and requires exactly count items. For example, heads=90,80,60,30
  // with count 4 gives four values. An empty item fails in toNumber.
  std::vector<double> numbers(const std::string& key, size_t count) const {
    std::vector<double> out;
    std::stringstream ss(text(key));
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(toNumber(trim(item), key));
    if (out.size() != count) fail(key + "= needs " + std::to_string(count) + " values");
    return out;
  }
  // The whole text must be consumed and the result must be finite. So "1.5x", a leading space,
  // "inf" and "nan" all fail with the key named in the message.
  double toNumber(const std::string& t, const std::string& key) const {
    double v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) fail("bad number for " + key + ": " + t);
    return v;
  }
  // The ID is the first word without '=' on the line.
  const std::string& id() const {
    if (words.empty()) fail(kind + " needs an ID");
    if (words[0].size() > kIdLen) fail("ID longer than 15 characters: " + words[0]);
    return words[0];
  }
};

// Everything from the first '#' is dropped, so no text in a description can contain '#'. For "pipe
// P1 nom=2 length=10" the kind is "pipe", words is [P1], and values holds nom and length. A blank
// or comment-only line gives an empty kind, which run skips.
Statement parseLine(const std::string& raw, int lineNo) {
  Statement st;
  st.lineNo = lineNo;
  std::string line = raw.substr(0, raw.find('#'));
  line = trim(line);
  size_t sp = line.find_first_of(" \t");
  st.kind = line.substr(0, sp);
  st.rest = sp == std::string::npos ? "" : trim(line.substr(sp));
  std::stringstream ss(st.rest);
  std::string word;
  while (ss >> word) {
    size_t eq = word.find('=');
    if (eq == std::string::npos)
      st.words.push_back(word);
    else
      st.values[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return st;
}

// Converts feet to inches and narrows the result to the float used by the element records.
float ft2in(double ft) { return static_cast<float>(feetToInches(ft)); }

class Builder {
 public:
  Builder(SampleTables& t, Project& p) : t_(t), p_(p) {}

  // Any failure throws SampleError and leaves the project partly built. On success, run returns
  // the name from the file line.
  std::string run(const std::string& description) {
    p_.ClearProject();
    applyProjectDefaults(t_.config, p_);
    // The defaults are applied first; a later system line then overwrites this zero.
    p_.sys.SysFlowPress = 0;
    std::stringstream in(description);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
      ++lineNo;
      Statement st = parseLine(raw, lineNo);
      if (!st.kind.empty()) statement(st);
    }
    if (fileName_.empty()) throw SampleError("no file line");
    // The gauge is looked up only after every line has been read, so the system line may name a
    // gauge that is declared later. A find result of 0 or less means the ID is unknown.
    if (closedGauge_) {
      int g = p_.IDList.find(*closedGauge_);
      if (g <= 0 || p_.ElemType[g] != kGauge) throw SampleError("closed loop reference " + *closedGauge_ + " is not a gauge");
      p_.sys.RefGauge = static_cast<int16_t>(g);
    }
    // The program keeps the drawn elevations of pipes, fittings, valves and FVHs in their records
    // as each line is shown, and reports and exports read them there; a node keeps the membership
    // text of the last line it was shown in. A sample is saved as if every line had been shown
    // once, main line first, and is left showing the last of them.
    for (int k = 0; k < kLines; ++k) {
      if (p_.LineLen[k] <= 0) continue;
      p_.setCurLine(k);
      Workspace shown;
      // The layout is run only for its effect on the project's records; the Workspace itself is
      // discarded.
      shown.layout(p_, 1000, 600, 0);
    }
    // The built project is left marked unsolved and unmodified; solveSample solves a copy that has
    // been read back from the saved bytes.
    p_.SetSolved(false);
    p_.SetModified(false);
    return fileName_;
  }

 private:
  // For file, tolerance and equation, the whole text after the keyword is used, so a file name may
  // contain spaces.
  void statement(const Statement& st) {
    if (st.kind == "file") {
      fileName_ = st.rest;
    } else if (st.kind == "info") {
      info(st);
    } else if (st.kind == "system") {
      system(st);
    } else if (st.kind == "equation") {
      equation(st);
    } else if (st.kind == "tolerance") {
      double tol = st.toNumber(st.rest, "tolerance");
      if (tol < 0.0001) st.fail("the flow tolerance must be at least 0.0001 gpm");
      p_.sys.FlowTol = static_cast<float>(tol);
    } else if (st.kind == "schedule") {
      schedule(st);
    } else if (st.kind == "line") {
      line(st);
    } else if (st.kind == "supply") {
      supply(st);
    } else if (st.kind == "pipe") {
      pipe(st);
    } else if (st.kind == "fitting" || st.kind == "valve") {
      valfit(st, st.kind == "fitting" ? kFitting : kValve);
    } else if (st.kind == "pump") {
      pump(st);
    } else if (st.kind == "fvh") {
      fvh(st);
    } else if (st.kind == "gauge") {
      gauge(st);
    } else if (st.kind == "at") {
      // The at keyword places an existing gauge or supply into the current line again, so one node
      // can sit in several lines. It also becomes last_ for a following desc line.
      int n = p_.IDList.find(st.id());
      if (n <= 0) st.fail("no element " + st.id());
      if (p_.ElemType[n] != kGauge && p_.ElemType[n] != kSupply) st.fail(st.id() + " is not a gauge or supply");
      place(st, n);
    } else if (st.kind == "desc") {
      // desc applies to last_, the most recently placed element, whether it was created or placed
      // with at.
      if (last_ == 0) st.fail("desc before any element");
      fitsRecord(st, st.rest);
      setDescription(last_, st.rest);
    } else {
      st.fail("unknown kind '" + st.kind + "'");
    }
  }

  // The first word after info chooses one of nine Info slots, in the order of names. "info phone"
  // with no text clears that slot.
  void info(const Statement& st) {
    static const std::array<const char*, 9> names = {"project", "client",   "engineer", "firm", "address1",
                                                     "address2", "phone", "fax",      "email"};
    std::string key = st.rest.substr(0, st.rest.find(' '));
    for (size_t i = 0; i < names.size(); ++i)
      if (key == names[i]) {
        p_.proj.Info[i] = key.size() < st.rest.size() ? trim(st.rest.substr(key.size())) : "";
        fitsRecord(st, p_.proj.Info[i]);
        return;
      }
    st.fail("unknown info field '" + key + "'");
  }

  // open blanks the flow/pressure value. forced needs flow=. closed needs pressure= and gauge=,
  // and the gauge is resolved at the end of run.
  void system(const Statement& st) {
    const std::string kind = st.words.empty() ? "" : st.words[0];
    if (kind == "open") {
      p_.sys.SysType = kOpenSystem;
      p_.sys.SysFlowPress = kBlank;
    } else if (kind == "forced") {
      p_.sys.SysType = kForcedFlow;
      p_.sys.SysFlowPress = static_cast<float>(st.number("flow"));
    } else if (kind == "closed") {
      p_.sys.SysType = kClosedLoop;
      p_.sys.SysFlowPress = static_cast<float>(st.number("pressure"));
      closedGauge_ = st.text("gauge");
    } else {
      st.fail("system must be open, forced or closed");
    }
  }

  // This also resets the default friction, which pipes fall back to when the schedule gives none.
  void equation(const Statement& st) {
    static const std::map<std::string, HeadLossEquation> eq = {{"hazen-williams", kHazenWilliams},
                                                               {"darcy-weisbach", kDarcyWeisbach},
                                                               {"chezy-manning", kChezyManning}};
    auto it = eq.find(st.rest);
    if (it == eq.end()) st.fail("unknown equation '" + st.rest + "'");
    p_.sys.HeadCalc = it->second;
    p_.last.DefFriction = defaultFriction(it->second);
  }

  void schedule(const Statement& st) {
    Row* r = t_.schedules.locate({{"Description", st.rest}});
    if (!r) st.fail("no pipe schedule '" + st.rest + "'");
    schedKey_ = r->str("Index");
    // The index is the HeadCalc code, 1 to 3, so slot 0 is never used. The friction is read with
    // the equation current at this moment, so an equation line that comes later does not update
    // schedFriction_.
    static const std::array<const char*, 4> frictionField = {"", "HWCoef", "SpecRough", "MannCoef"};
    // A missing or empty friction field gives 0, which makes pipes fall back to DefFriction.
    schedFriction_ = r->num(frictionField[static_cast<size_t>(p_.sys.HeadCalc)], 0);
  }

  void line(const Statement& st) {
    if (st.words.size() == 1 && st.words[0] == "main") {
      line_ = 0;
    } else if (st.words.size() == 2 && st.words[0] == "branch") {
      // The cast truncates, so "branch 2.5" selects branch 2.
      int k = static_cast<int>(st.toNumber(st.words[1], "branch"));
      if (k < 1 || k > 9) st.fail("branch must be 1..9");
      line_ = k;
    } else {
      st.fail("line must be 'main' or 'branch K'");
    }
  }

  // The inside diameter of a nominal size of the current schedule, or dia=.
  float diameter(const Statement& st, int* nomIndex = nullptr) {
    if (st.has("dia")) {
      if (nomIndex) *nomIndex = -1;
      return static_cast<float>(st.number("dia"));
    }
    double nom = st.number("nom");
    if (schedKey_.empty()) st.fail("nom= needs a schedule line first");
    const Row* z = t_.sizes.locate({{"Index", schedKey_}, {"NomSize", nom}});
    if (!z || z->isNull("InDia")) st.fail("the schedule has no size " + st.text("nom"));
    if (nomIndex) *nomIndex = nominalPosition(static_cast<float>(nom), false);
    return static_cast<float>(z->num("InDia"));
  }

  // Fails on an ID already in IDList, or when FirstFreeElem returns 0 because no element number is
  // free.
  int create(const Statement& st, int type) {
    if (p_.IDList.find(st.id()) > 0) st.fail("ID used twice: " + st.id());
    int n = p_.FirstFreeElem();
    if (n == 0) st.fail("no free element number");
    p_.createElement(n, type);
    p_.setElemID(n, st.id());
    return n;
  }

  void place(const Statement& st, int n) {
    // On branch 9 the element is appended after the whole sequence; on any other line it goes
    // right after that line's last entry.
    int pos = line_ == 9 ? p_.SeqLen + 1 : p_.LineEnd[static_cast<size_t>(line_)] + 1;
    if (!p_.insertInSeq(n, pos)) st.fail("the line sequence is full");
    last_ = n;
  }

  // The file keeps 40 characters of a description or an information line; a longer text in a
  // sample would be cut without a word, and the shipped sample would show the stump.
  static void fitsRecord(const Statement& st, const std::string& text) {
    if (text.size() > static_cast<size_t>(kDescLen))
      st.fail("text longer than " + std::to_string(kDescLen) + " characters: " + text);
  }

  // The allowed flow direction: dir=1 (the default) or dir=-1.
  static FlowDirection direction(const Statement& st) {
    // The default is 1; any other value, such as dir=0, fails.
    const double dir = st.number("dir", 1);
    if (dir != 1 && dir != -1) st.fail("dir must be 1 or -1");
    return dir == 1 ? kForward : kReverse;
  }

  void setDescription(int n, const std::string& text) {
    // When common returns null, the description is not stored. Otherwise it is cut to kDescLen.
    if (ElementCommon* c = p_.common(n)) c->Description = fitText(text, kDescLen);
  }

  // type= is checked before the element is created.
  void supply(const Statement& st) {
    static const std::map<std::string, SupplyKind> types = {
        {"open", kOpenTank}, {"closed", kClosedTank}, {"force", kForceMain}, {"free", kFreeDischarge}};
    auto type = types.find(st.text("type"));
    if (type == types.end()) st.fail("supply type must be open, closed, force or free");
    int n = create(st, kSupply);
    Node& nd = *p_.node[n];
    nd.SupplyType = type->second;
    nd.Elev = ft2in(st.number("elev"));
    // inlet= defaults to elev=, and then the check below compares the two converted values.
    nd.InletElev = ft2in(st.number("inlet", st.number("elev")));
    if (nd.InletElev > nd.Elev) st.fail("the inlet cannot be above the liquid surface");
    const bool tank = isTankSupply(nd.SupplyType);
    // A pressure is read only for kinds that have supply pressure; others store 0.
    nd.Pressure = hasSupplyPressure(nd.SupplyType) ? static_cast<float>(st.number("pressure")) : 0.0f;
    int entry = static_cast<int>(st.number("entry", 0));
    if (entry < 0 || entry >= kInletExitTypeCount) st.fail("entry must be 0..8");
    // For non-tank supplies, the entry kind and its K are forced to 0 whatever entry= says. The
    // range check above still applies.
    nd.InletExitType = static_cast<InletExitKind>(tank ? entry : 0);
    nd.InletK = tank ? inletExitK(entry) : 0.0f;
    if (st.has("dia") || st.has("nom")) nd.InletDia = diameter(st);
    place(st, n);
  }

  // The friction comes from friction= if given, else from the schedule's value when it is
  // positive, else from the equation's default.
  void pipe(const Statement& st) {
    int n = create(st, kPipe);
    Pipe& pp = *p_.pipe[n];
    int nomIndex = -1;
    pp.InsideDia = diameter(st, &nomIndex);
    pp.NomIndex = static_cast<float>(nomIndex);
    pp.Length = ft2in(st.number("length"));
    if (pp.Length <= 0 || pp.InsideDia <= 0) st.fail("length and diameter must be positive");
    pp.Friction = st.number("friction", schedFriction_ > 0 ? schedFriction_ : p_.last.DefFriction);
    // The schedule is recorded only for nom= pipes; a dia= pipe keeps none.
    if (st.has("nom")) pp.Schedule = fitSchedule(schedKey_);
    place(st, n);
  }

  // Enlargement/contraction and fixed-loss kinds have no diameter, so their K comes only from k=;
  // without k= they keep the record's initial Coef. The table's Desc is set as the description,
  // and a following desc line can replace it.
  void valfit(const Statement& st, int type) {
    int n = create(st, type);
    Valfit& v = *p_.valfit[n];
    v.Code = static_cast<ValfitCode>(st.number("code"));
    const bool noDiameter = v.Code == kKindEnlargeContract || v.Code == kKindFixedLoss;
    if (!noDiameter) v.Dia = diameter(st);
    if (st.has("k")) {
      v.Coef = static_cast<float>(st.number("k"));
    } else if (!noDiameter) {
      double k = valfitKAt(t_.valfit, v.Code, v.Dia);
      if (k < 0) st.fail("kind " + st.text("code") + " is not in the valve and fitting table");
      v.Coef = static_cast<float>(k);
    }
    v.Dir = direction(st);
    v.Parm = static_cast<float>(st.number("parm", 0));
    if (st.has("elev")) v.Elev = ft2in(st.number("elev"));
    if (const Row* r = t_.valfit.locate({{"ID", static_cast<int>(v.Code)}})) setDescription(n, r->str("Desc"));
    place(st, n);
  }

  void pump(const Statement& st) {
    int n = create(st, kPump);
    Pump& pu = *p_.pump[n];
    pu.Elev = ft2in(st.number("elev"));
    pu.FlowIncr = static_cast<float>(st.number("incr"));
    // heads= must hold exactly four values; the first is the shutoff head.
    std::vector<double> h = st.numbers("heads", 4);
    pu.ShutoffHead = static_cast<float>(h[0]);
    pu.Head1 = static_cast<float>(h[1]);
    pu.Head2 = static_cast<float>(h[2]);
    pu.Head3 = static_cast<float>(h[3]);
    pu.CurveDefined = 1;
    // design= defaults to twice the flow increment; for example, incr=50 gives 100.
    pu.DesignFlow = static_cast<float>(st.number("design", 2.0 * pu.FlowIncr));
    pu.Dir = direction(st);
    if (st.has("speed")) pu.Speed = static_cast<int16_t>(st.number("speed"));
    if (!FitPumpCurve(pu)) st.fail("the pump curve cannot be fitted");
    // The NPSHR curve is optional, but if given it needs exactly three values and must fit.
    if (st.has("npshr")) {
      std::vector<double> r = st.numbers("npshr", 3);
      pu.NPSHR1 = static_cast<float>(r[0]);
      pu.NPSHR2 = static_cast<float>(r[1]);
      pu.NPSHR3 = static_cast<float>(r[2]);
      if (!FitNpshr(pu)) st.fail("the NPSHR curve cannot be fitted");
    }
    place(st, n);
  }

  void fvh(const Statement& st) {
    int n = create(st, kFVH);
    FVH& f = *p_.fvh[n];
    f.FlowIncr = static_cast<float>(st.number("incr"));
    // losses= must hold exactly two values.
    std::vector<double> h = st.numbers("losses", 2);
    f.HeadLoss1 = static_cast<float>(h[0]);
    f.HeadLoss2 = static_cast<float>(h[1]);
    f.Dir = direction(st);
    if (!FitFvhCurve(f)) st.fail("the FVH curve cannot be fitted");
    place(st, n);
  }

  void gauge(const Statement& st) {
    int n = create(st, kGauge);
    p_.node[n]->Elev = ft2in(st.number("elev"));
    // demand= defaults to 0 and is stored in the node's Flow.
    p_.node[n]->Flow = static_cast<float>(st.number("demand", 0));
    place(st, n);
  }

  SampleTables& t_;
  Project& p_;
  std::string fileName_;
  std::string schedKey_;
  double schedFriction_ = 0;
  std::optional<std::string> closedGauge_;
  // This is the current line index, 0 for main, set by line statements and read by place.
  int line_ = 0;
  // This is the element a desc line applies to; 0 until something is placed.
  int last_ = 0;
};

}  // namespace

// The field checks make a table that lacks a column the builder reads fail here, at load, rather
// than in the middle of a build.
SampleTables SampleTables::load(const std::filesystem::path& dataFolder) {
  SampleTables t{loadConfig((dataFolder / "VTDefs.XML").string()), Table::load(dataFolder / "PipeSched.XML"),
                 Table::load(dataFolder / "PipeSizes.XML"), Table::load(dataFolder / "Valfit.XML")};
  t.schedules.requireFields({"Index", "Description", "HWCoef", "SpecRough", "MannCoef"});
  t.sizes.requireFields({"Index", "NomSize", "InDia"});
  t.valfit.requireFields({"ID", "Desc", ".5", ".75", "1.", "1.25", "1.5", "2.", "2.5", "4.", "6.", "8.", "12.", "18."});
  return t;
}

// Uses the column of the largest listed size that is not above diaIn, or the first column when
// diaIn is smaller than all of them. For example, diaIn 3.0 uses column "2.5" and diaIn 0.3 uses
// ".5". Returns -1 for an unknown code or an unreadable cell.
double valfitKAt(const Table& valfit, int code, double diaIn) {
  const Row* r = valfit.locate({{"ID", code}});
  if (!r) return -1;
  size_t column = 0;
  for (size_t i = 0; i < kValfitSizes.size(); ++i)
    if (kValfitSizes[i] <= diaIn) column = i;
  return r->num(kValfitColumns[column], -1);
}

std::string buildSample(const std::string& description, SampleTables& tables, Project& project) {
  return Builder(tables, project).run(description);
}

}  // namespace vt

namespace vt {

// Saves with an empty clipboard and with clipboard saving turned off, so only the project goes
// into the bytes.
std::vector<uint8_t> sampleFileBytes(Project& project) {
  ElementClipboard none;
  SaveOptions options;
  options.clipboard = ClipboardChoice::Never;
  return SaveProj(project, none, options);
}

namespace {

// One row per placed element in line order: what an engineer looks at to judge a sample. The
// value column is the head loss of pipes, fittings, valves and FVHs, the head of pumps and the
// pressure head of gauges and supplies.
std::string resultTable(Project& p) {
  std::string out = format("%-15s %-7s %10s %10s %10s\n", {"ID", "Type", "Flow gpm", "Value ft", "HGL ft"});
  // ElemSeq is 1-based up to SeqLen.
  for (int i = 1; i <= p.SeqLen; ++i) {
    const int n = p.ElemSeq[static_cast<size_t>(i)];
    // A negative entry marks the start of a branch; for example, -3 prints "-- branch 3".
    if (n < 0) {
      out += "-- branch " + std::to_string(-n) + "\n";
      continue;
    }
    double value = 0;
    switch (p.ElemType[n]) {
      case kPipe: value = p.pipe[n]->HeadLoss; break;
      case kFitting:
      case kValve: value = p.valfit[n]->HeadLoss; break;
      case kPump: value = p.pump[n]->Head; break;
      case kGauge:
      case kSupply: value = p.node[n]->Pressure; break;
      case kFVH: value = p.fvh[n]->HeadLoss; break;
      default: break;
    }
    out += format("%-15s %-7s %10.2f %10.2f %10.2f\n",
                  {p.ElemID(n), typeName(p.ElemType[n]), p.ElemFlow(n), value, p.ElemHGL[static_cast<size_t>(n)]});
  }
  return out;
}

}  // namespace

// The saved bytes are read into a fresh project whose prompter records messages instead of showing
// them. Read failures return false with those texts. Otherwise messages gets the solution list
// lines followed by the host's error boxes, and the return value is the project's Solved flag.
bool solveSample(const std::vector<uint8_t>& bytes, std::string& messages, std::string* results) {
  Project p;
  ScriptedPrompter quiet;
  p.setPrompter(&quiet);
  ElementClipboard clip;
  ProjReadResult read = readProjectBytes(p, clip, bytes, "sample");
  if (!read.ok()) {
    messages = "the sample cannot be read back\n";
    for (const std::string& t : quiet.texts()) messages += t + "\n";
    return false;
  }
  PlainSolveHost host;
  Solution s(p, host);
  s.RunSolution();
  messages.clear();
  for (const auto& line : s.list.lines()) messages += line.text + "\n";
  for (const std::string& t : host.errorBoxes) messages += t + "\n";
  if (results) *results = resultTable(p);
  return p.proj.Solved;
}

// A missing folder gives an empty list because the error_code overload is used. The result is
// sorted so the order is stable, and only exact ".txt" extensions count.
std::vector<std::filesystem::path> sampleDescriptions(const std::filesystem::path& dataFolder) {
  std::vector<std::filesystem::path> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dataFolder / "Projects" / "src", ec))
    if (e.path().extension() == ".txt") out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace vt
