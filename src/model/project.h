// The in-memory project: element store and lines, records, settings, liquid, project information,
// display units and solution results. One object, owned by the application and passed by reference.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "model/codes.h"
#include "model/id_list.h"
#include "model/listeners.h"
#include "model/prompter.h"
#include "model/records.h"
#include "model/store_table.h"
#include "units/units_in_use.h"

namespace vt {

inline constexpr int kMaxElem = 999;
inline constexpr int kMaxSeq = 1030;
inline constexpr int kLines = 10;  // line 0 is the main line, 1..9 the branches

enum ElemKind : int16_t {
  kNone = 0,
  kPipe = 1,
  kFitting = 2,
  kPump = 3,
  kValve = 4,
  kGauge = 5,
  kFVH = 6,
  kSupply = 7,
};
constexpr bool isElemKind(int type) { return type >= kPipe && type <= kSupply; }

// The record kind each element kind is stored as.
template <class R>
inline constexpr bool kindHolds(int kind) {
  if constexpr (std::is_same_v<R, Pipe>) return kind == kPipe;
  else if constexpr (std::is_same_v<R, Valfit>) return kind == kFitting || kind == kValve;
  else if constexpr (std::is_same_v<R, Pump>) return kind == kPump;
  else if constexpr (std::is_same_v<R, Node>) return kind == kGauge || kind == kSupply;
  else if constexpr (std::is_same_v<R, FVH>) return kind == kFVH;
  else return false;
}

// Whether `record` is the record kind element kind `kind` is stored as (monostate never is).
inline bool recordHoldsKind(const ElementRecord& record, int kind) {
  return std::visit([kind](const auto& r) { return kindHolds<std::decay_t<decltype(r)>>(kind); }, record);
}

// A typed view of the element table: view[n] is element n's record when n holds that kind of
// record, else nullptr (also for numbers outside 0..999). The solver reads records this way in its
// inner loops, so it is a bounds check and a variant tag test, nothing more.
template <class R>
class RecordView {
 public:
  explicit RecordView(ElementRecord* table) : table_(table) {}
  R* operator[](int n) const {
    return static_cast<unsigned>(n) <= static_cast<unsigned>(kMaxElem) ? std::get_if<R>(table_ + n) : nullptr;
  }
  R* operator[](size_t n) const { return n <= static_cast<size_t>(kMaxElem) ? std::get_if<R>(table_ + n) : nullptr; }

 private:
  ElementRecord* table_;
};

// Element kinds by number, read-only: kinds change only with the records (createElement,
// setElement, removal).
class KindView {
 public:
  explicit KindView(const int16_t* kinds) : kinds_(kinds) {}
  int16_t operator[](int n) const {
    return static_cast<unsigned>(n) <= static_cast<unsigned>(kMaxElem) ? kinds_[n] : static_cast<int16_t>(kNone);
  }
  int16_t operator[](size_t n) const { return n <= static_cast<size_t>(kMaxElem) ? kinds_[n] : static_cast<int16_t>(kNone); }

 private:
  const int16_t* kinds_;
};

struct TProject {
  bool Solved = false;
  bool Modified = false;
  bool Analyzing = false;
  bool SlowSolve = false;
  bool ShowElementIDs = true;
  bool InitQuickStart = false;
  bool QuickStartShown = false;
  bool InitBranchHelp = false;
  bool BranchHelpShown = false;
  bool Expert = false;
  bool DebugHeap = false;
  bool DebugMemory = false;
  // project, client, engineer, firm, address 1, address 2, phone, fax, e-mail
  std::array<std::string, 9> Info;
  // Flags of the solution driver.
  bool DriverFlag1 = false;
  bool DriverFlag2 = false;
  bool DriverFlag3 = false;
};

enum InfoField { kInfoProject, kInfoClient, kInfoEngineer, kInfoFirm, kInfoAddress1, kInfoAddress2,
                 kInfoPhone, kInfoFax, kInfoEmail };

struct SystemSettings {
  SystemType SysType = kOpenSystem;
  HeadLossEquation HeadCalc = kHazenWilliams;
  bool EqLen = false;
  float FlowTol = 0.001f;        // gpm
  float AtmPress = 14.7f;        // psia
  float SysFlowPress = kBlank;   // forced flow (gpm) or reference pressure head (ft)
  int16_t RefGauge = 0;
  float Reserved = 0.0f;
};

struct TLiquid {
  std::string LiqDesc;  // at most 39 characters in a file
  float LiqTemp = kBlank;
  float LiqSG = kBlank;
  float LiqSpecHeat = kBlank;
  float LiqAllowTemp = kBlank;
  float LiqVP = kBlank;
  double LiqKVis = kBlank;
  std::string TempText;
};

struct LastUsed {
  double DefFriction = 140.0;
  float LastInsideDia = 2.0f;
  int LastNomIndex = 0;
  std::string LastSchedule;  // at most 38 characters
  float LastValfitDia = 0.0f;
};

// DefFriction offered for a new pipe under each head-loss equation; nullopt-like 0 for a bad one.
double defaultFriction(int headCalc);

class Project {
  // The element table: for each element number 0..999 (0 unused) its kind code and its record
  // (monostate when free), changed together only by setElement and removal. The kinds sit in their
  // own small array because the solver tests them far more often than it reads a record.
  std::array<int16_t, kMaxElem + 1> kinds_{};
  std::vector<ElementRecord> records_;

 public:
  Project();
  ~Project();
  Project(const Project&) = delete;
  Project& operator=(const Project&) = delete;

  // ---- the store: element kinds and the line sequence (indexed by element number 1..999) ----
  KindView ElemType{kinds_.data()};
  // The sequence changes only through the operations below (insertInSeq, RemoveFromLine,
  // removeEverywhere, rearrange, loadSequence, ClearProject); each brings every table derived from
  // it up to date before it returns.
  StoreTable<std::array<int16_t, kMaxSeq + 1>> ElemSeq;
  StoreTable<int16_t> SeqLen{9};

  // ---- derived from the sequence, kept current by the store ----
  StoreTable<int16_t> MainEnd{1};
  // Position of each placed element; a node standing in several lines has its place in the line
  // shown, or its last place when that line does not hold it.
  StoreTable<std::array<int16_t, kMaxElem + 1>> elemspot;
  StoreTable<int16_t> HighElem;
  StoreTable<int> tot_pipes, tot_valfits, tot_pumps, tot_fvhs, tot_nodes, tot_supplies, tot_elems;
  StoreTable<std::array<int16_t, kLines>> LineStart;
  StoreTable<std::array<int16_t, kLines>> LineEnd;
  // Entries of each line; a branch that a solution leaves out (leaveLineOut) reads 0 until the
  // next change, the next project read, or the start of a run that has no standing solution.
  StoreTable<std::array<int16_t, kLines>> LineLen;
  // Branches with more than two entries; opening the line list counts the lines in use instead
  // (countListedLines), which stands until the next change.
  StoreTable<int> ActiveBranches;
  // Neighbours in the sequence by the rule a read project gets; the pre-solve replaces them with
  // its own (setSolverNeighbours) until the next change.
  StoreTable<std::array<int16_t, kMaxElem + 1>> PrevElem;
  StoreTable<std::array<int16_t, kMaxElem + 1>> NextElem;
  // Whether each element's image is shown (only the current line's are).
  StoreTable<std::array<bool, kMaxElem + 1>> ImageVisible;

  // ---- view: the line shown (setCurLine) ----
  StoreTable<int> CurLine;

  IdList IDList;                         // sorted, case-insensitive
  std::vector<std::string> PrefixList;   // case-sensitive, unsorted: ID prefixes during paste
  std::array<float, kMaxElem + 1> ElemHGL{};
  int SelectedElem = 0;

  // ---- records by kind: pipe[n] is element n's Pipe, or nullptr when n is not a pipe ----
  RecordView<vt::Pipe> pipe{records_.data()};
  RecordView<vt::Valfit> valfit{records_.data()};
  RecordView<vt::Pump> pump{records_.data()};
  RecordView<vt::Node> node{records_.data()};
  RecordView<vt::FVH> fvh{records_.data()};

  TProject proj;
  SystemSettings sys;
  TLiquid liquid;
  LastUsed last;
  UnitsInUse units;

  // The element counts a project file's header stated, kept when they disagree with what its tables
  // hold. The store counts for itself; the pre-solve check still reports the file's disagreement,
  // for as long as the project stands as it was read.
  struct FileHeaderCounts {
    int high = 0, pipes = 0, valfits = 0, pumps = 0, fvhs = 0, elems = 0, nodes = 0, supplies = 0;
    uint64_t changes = 0, clears = 0;  // changeCount() and clearCount() once the file was read
  };
  std::optional<FileHeaderCounts> fileHeaderCounts;
  const FileHeaderCounts* standingFileHeaderCounts() const {
    return fileHeaderCounts && fileHeaderCounts->changes == changes_ && fileHeaderCounts->clears == clears_
               ? &*fileHeaderCounts
               : nullptr;
  }

  // Message boxes of store operations go here; never null (a recording prompter by default).
  Prompter& prompter() { return *prompter_; }
  void setPrompter(Prompter* p);

  // Told when SetAnalyzing(true) asks for a solution run (for whoever runs solutions).
  Listeners solutionRequested;
  // Told when ClearProject emptied the store (New, Open, Reopen): the workspace resets its view.
  Listeners cleared;

  // ---- lookups and names ----
  std::string ElemTypeName(int n) const;
  std::string ElemID(int n) const;
  float ElemFlow(int n) const;
  int LineOf(int n) const;
  bool isPlaced(int n) const { return n >= 1 && n <= kMaxElem && elemspot[n] != 0; }
  uint8_t* flagByte(int n);  // nullptr for an unknown kind
  void setElemID(int n, const std::string& id);  // writes the record's ID (not IDList)
  // Element n's record; numbers outside 1..999 give monostate.
  const ElementRecord& record(int n) const;
  // The fields every kind has, or nullptr when n holds no element.
  ElementCommon* common(int n);
  const ElementCommon* common(int n) const;

  // ---- tag bits ----
  bool SetElBitNo(int n, int bit, bool on, bool toggle);
  bool isBitOn(int n, int bit);

  // ---- allocation ----
  int FirstFreeElem() const;
  // Creates the record of kind `type` for number n (fresh record) and sets ElemType; does not place it.
  void createElement(int n, int type);
  // Gives number n the kind `type` and the record `record`; does not place it. False, and n left as
  // it was, when `record` is not the record kind `type` is stored as.
  bool setElement(int n, int type, ElementRecord record);

  // ---- changes of the sequence: each marks the project modified (and so unsolved) ----
  // Places a new or shared element n at sequence position pos (1..SeqLen+1), shifting the rest right;
  // a new element's ID joins IDList. False when full or n has no kind.
  bool insertInSeq(int n, int pos);
  // Removes n's occurrence in the current line; an element that stood nowhere else is released.
  void RemoveFromLine(int n);
  // Removes every occurrence of n (a shared node leaves every line) and releases it.
  void removeEverywhere(int n);
  // Puts `entries` at positions first.. in place of what stands there; they must be the same
  // entries in another order (moves, reversal), else nothing changes and the answer is false.
  bool rearrange(int first, const std::vector<int16_t>& entries);
  void ClearProject();

  // ---- reading a project: not a change ----
  // The whole sequence as a file holds it (entries 1..seqLen, no removed places); the records of
  // its elements are already in place.
  void loadSequence(const std::vector<int16_t>& entries);

  // ---- the view ----
  // Shows line k (an invalid k shows the main line): spots of shared nodes, images and the
  // stored line memberships follow the line shown.
  void setCurLine(int k);

  // ---- what a solution run, the line list and readers need ----
  // The solution leaves branch k out of the run.
  void leaveLineOut(int k);
  // A run starts: branches an earlier run left out come back, unless its solution stands. From
  // here the nodes' LineMembership texts are the run's working texts, until the shown line's are
  // written again (the next change or setCurLine).
  void solutionRunStarts();
  // The neighbour tables as the pre-solve builds them.
  void setSolverNeighbours(const std::array<int16_t, kMaxElem + 1>& prev, const std::array<int16_t, kMaxElem + 1>& next);
  // The line list was opened: ActiveBranches counts the lines, main line included, in use.
  void countListedLines();
  // The other lines (digits "0".."9") in which node n stands, as seen from `line`: only lines in
  // use count. The stored LineMembership of the shown line's nodes is this for CurLine.
  std::string membershipOf(int n, int line) const;
  // For many elements at once: bit k set for each line k in use that the element stands in; with
  // membershipDigits(bits, line) it gives what membershipOf gives.
  std::array<uint16_t, kMaxElem + 1> linesInUseOf() const;
  // Positions of element n in ElemSeq (several for a shared node).
  std::vector<int> positionsOf(int n) const;
  // The run of positions of a line: LineStart[k]+1 .. LineEnd[k].
  int lineFirstPos(int k) const { return LineStart[k] + 1; }
  int lineLastPos(int k) const { return LineEnd[k]; }
  // Every derived table recomputed from the sequence and the records into separate values and
  // compared with the store's: "" when all agree, else what differs first. For tests and checks.
  std::string derivedTablesProblem() const;

  // ---- TProject setters with effects ----
  void SetSolved(bool v);
  // The one place a change is marked: true also makes the project unsolved and brings the derived
  // tables up to date (a system type changes the neighbour rule; an editor may have copied a node's
  // stored membership). The store's own changes of the sequence call it themselves.
  void SetModified(bool v);
  void SetAnalyzing(bool v);
  // Texts a window shows for the flags.
  std::string solvedLabel() const { return proj.Solved ? "Solved " : ""; }
  std::string modifiedLabel() const { return proj.Modified ? "Modified " : ""; }
  std::string solutionCaption() const { return proj.Solved ? "Current solution..." : "Last solution..."; }

  // Counters that let a watcher (the undo history) tell cheaply whether anything a user can change
  // moved since it last looked (SetModified(true), a tag), or whether the whole project was
  // replaced (ClearProject: New, Open, Reopen). Only their changes mean anything.
  uint64_t changeCount() const { return changes_; }
  uint64_t clearCount() const { return clears_; }

 private:
  void releaseElement(int n);
  // Every table derived from the sequence, from scratch; memberships of the shown line's nodes.
  void refreshDerived();
  void computeLines();
  void refreshSpots();
  void buildPrevNext();
  void recount();
  void writeMemberships(int line);
  void removeAt(int pos);
  std::unique_ptr<Prompter> ownPrompter_;
  Prompter* prompter_ = nullptr;
  uint64_t changes_ = 0;
  uint64_t clears_ = 0;
  std::array<bool, kLines> leftOut_{};  // branches the solution left out
  bool linesListed_ = false;            // ActiveBranches counted by the line list
  bool solverNeighbours_ = false;       // PrevElem/NextElem by the pre-solve's rule
  bool runTexts_ = false;               // nodes' LineMembership holds a run's working text
};

// Type names and abbreviations by type code.
std::string typeName(int type);
std::string typeAbbrev(int type);
int TypeOfAbbrev(const std::string& text);
bool IsNumber(const std::string& text);
// SetBit on a flag value; bits outside 1..8 show the error through the prompter.
uint8_t SetBit(uint8_t value, int bit, bool on, bool toggle, Prompter* prompter);
// The digits of the lines among `lines` (bit k for line k) other than `line`, at most ten.
std::string membershipDigits(uint16_t lines, int line);
// Drawing label from a LineMembership text: "" / "B13" / "M" / "MB3".
std::string membershipLabel(const std::string& membership);

}  // namespace vt
