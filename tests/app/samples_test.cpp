// The shipped sample projects: each committed file is exactly what its description builds, each
// solves cleanly, and a description that cannot be built says which line is wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/sample_builder.h"
#include "app/startup.h"
#include "files/project_file.h"
#include "source_data_dir.h"

namespace vt {
namespace {

namespace fs = std::filesystem;

// Data folder of the source tree, fixed at build time; descriptions live under Projects/src and
// the committed sample files under Projects.
const fs::path kData = VORTELAN_SOURCE_DATA_DIR;

// Reads a whole file byte for byte; a file that cannot be opened gives an empty string, so a
// missing committed sample fails the comparison rather than throwing.
std::string readText(const fs::path& f) {
  std::ifstream in(f, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class SamplesTest : public ::testing::Test {
 protected:
  // Loads the tables once for the whole suite so each test builds against the same copy; the
  // pointer is owned here and freed in TearDownTestSuite.
  static void SetUpTestSuite() { tables_ = new SampleTables(SampleTables::load(kData)); }
  static void TearDownTestSuite() {
    delete tables_;
    tables_ = nullptr;
  }
  static SampleTables* tables_;
};
SampleTables* SamplesTest::tables_ = nullptr;

TEST_F(SamplesTest, CommittedFilesMatchTheirDescriptionsAndSolve) {
  // Every description must build, match its committed file byte for byte and solve; at least five
  // are expected so an emptied folder cannot pass with none.
  const std::vector<fs::path> descriptions = sampleDescriptions(kData);
  ASSERT_GE(descriptions.size(), 5u);
  bool haveStartupSample = false;
  for (const fs::path& d : descriptions) {
    SCOPED_TRACE(d.filename().string());
    Project p;
    const std::string name = buildSample(readText(d), *tables_, p);
    // One of the descriptions must produce the file name the start-up code opens first.
    haveStartupSample = haveStartupSample || name == kSampleProjectName;
    const std::vector<uint8_t> bytes = sampleFileBytes(p);
    const std::string committed = readText(kData / "Projects" / name);
    EXPECT_TRUE(committed == std::string(bytes.begin(), bytes.end()))
        << name << " differs from its description: run vortelan-cli make-samples";

    std::string messages;
    // The messages are searched as plain text, so any occurrence of Error, Poor or Warning
    // anywhere in them fails the sample.
    EXPECT_TRUE(solveSample(bytes, messages)) << messages;
    EXPECT_NE(messages.find("\n  System is solved!\n"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Error"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Poor"), std::string::npos) << messages;
    EXPECT_EQ(messages.find("Warning"), std::string::npos) << messages;
  }
  EXPECT_TRUE(haveStartupSample) << kSampleProjectName;
}

TEST_F(SamplesTest, SampleKindsAreThoseTheProgramShowsOff) {
  struct Expect {
    const char* file;
    int sysType;
    bool branches, check, fcv, prv, psv, twoPumps, refGauge;
  };
  // One row per shipped description: system type, then whether branches, check valves,
  // flow-control, pressure-reducing and pressure-sustaining valves, two or more pumps and a
  // reference gauge appear.
  const Expect expects[] = {
      {"sample1_open_system.txt", 1, true, true, false, false, false, false, false},
      {"sample2_forced_flow.txt", 2, false, true, false, false, false, false, false},
      {"sample3_closed_loop.txt", 3, false, true, false, false, false, false, true},
      {"sample4_control_valves.txt", 1, true, false, true, true, true, false, false},
      {"sample5_pumps_in_series.txt", 1, false, true, false, false, false, true, false},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.file);
    Project p;
    buildSample(readText(kData / "Projects" / "src" / e.file), *tables_, p);
    EXPECT_EQ(p.sys.SysType, e.sysType);
    int codes[7] = {};  // check, FCV, PRV, PSV counts
    int pumps = 0;
    // Element numbers run from 1 to HighElem with gaps; unplaced slots are skipped before their
    // type is read.
    for (int n = 1; n <= p.HighElem; ++n) {
      if (!p.isPlaced(n)) continue;
      if (p.ElemType[n] == kPump) ++pumps;
      if (p.ElemType[n] == kValve) {
        int c = p.valfit[n]->Code;
        // Codes 43 to 55 all count as check valves; each negative code stands for one control
        // valve kind.
        if (c >= 43 && c <= 55) ++codes[0];
        if (c == -5) ++codes[1];
        if (c == -3) ++codes[2];
        if (c == -4) ++codes[3];
      }
    }
    EXPECT_EQ(p.ActiveBranches > 0, e.branches);
    EXPECT_EQ(codes[0] > 0, e.check);
    EXPECT_EQ(codes[1] > 0, e.fcv);
    EXPECT_EQ(codes[2] > 0, e.prv);
    EXPECT_EQ(codes[3] > 0, e.psv);
    EXPECT_EQ(pumps >= 2, e.twoPumps);
    EXPECT_EQ(p.sys.RefGauge != 0, e.refGauge);
    // A freshly built project must read as unchanged and unsolved, as if just opened.
    EXPECT_FALSE(p.proj.Modified);
    EXPECT_FALSE(p.proj.Solved);
  }
}

TEST_F(SamplesTest, BuilderTakesScheduleSizesAndTableCoefficients) {
  Project p;
  buildSample(
      "file x.pzn\nsystem open\nschedule Carbon steel, schedule 40\nline main\n"
      "supply S1 type=open elev=50 inlet=45 entry=2 nom=4\npipe P1 nom=4 length=100\n"
      "valve V1 code=20 nom=3\nfitting F1 code=1 dia=0.25\nfitting F2 code=1 dia=20\n"
      "pipe P2 dia=3.5 length=10 friction=100\nsupply S2 type=free elev=0\n",
      *tables_, p);
  // IDs are looked up by name since the builder chooses the element numbers.
  const int p1 = p.IDList.find("P1"), v1 = p.IDList.find("V1"), f1 = p.IDList.find("F1"), f2 = p.IDList.find("F2"),
            p2 = p.IDList.find("P2"), s1 = p.IDList.find("S1");
  EXPECT_FLOAT_EQ(p.pipe[p1]->InsideDia, 4.026f);
  // The description's length of 100 is stored as 1200, twelve times the written figure; the inlet
  // elevation of 45 becomes 540 the same way.
  EXPECT_FLOAT_EQ(p.pipe[p1]->Length, 1200.0f);
  // A size given by nom= records its position in the size list; one given only by dia= records -1.
  EXPECT_EQ(p.pipe[p1]->NomIndex, 12.0f);
  // With no friction= the schedule's coefficient is used; P2's explicit friction=100 wins over it.
  EXPECT_DOUBLE_EQ(p.pipe[p1]->Friction, 120.0);  // the schedule's Hazen-Williams C
  EXPECT_EQ(p.pipe[p2]->NomIndex, -1.0f);
  EXPECT_DOUBLE_EQ(p.pipe[p2]->Friction, 100.0);
  // A 3 in valve takes its K from the "2.5" column, 0.25 in from ".5", 20 in from "18.".
  EXPECT_FLOAT_EQ(p.valfit[v1]->Coef, static_cast<float>(8 * 0.018));
  EXPECT_FLOAT_EQ(p.valfit[f1]->Coef, static_cast<float>(30 * 0.027));
  EXPECT_FLOAT_EQ(p.valfit[f2]->Coef, static_cast<float>(30 * 0.012));
  EXPECT_EQ(p.ElemType[f1], kFitting);
  EXPECT_EQ(p.ElemType[v1], kValve);
  EXPECT_FLOAT_EQ(p.node[s1]->InletK, 0.5f);
  EXPECT_FLOAT_EQ(p.node[s1]->InletElev, 540.0f);
  // The configured liquid and settings come with it.
  EXPECT_EQ(p.liquid.LiqDesc, "Water,Saturated at  60 deg F");
  EXPECT_FLOAT_EQ(p.sys.FlowTol, 0.001f);
}

TEST_F(SamplesTest, BadDescriptionsNameTheirLine) {
  const std::string head = "file x.pzn\nsystem open\nschedule Carbon steel, schedule 40\nline main\n";
  struct Case {
    std::string text;
    std::string error;
  };
  // "p1" after "P1" is rejected, so IDs compare without regard to case; the 41-character texts are
  // one over the 40 allowed for both info and desc lines.
  const Case cases[] = {
      {head + "pipee P1 nom=4 length=10\n", "line 5: unknown kind 'pipee'"},
      {head + "pipe P1 nom=4\n", "line 5: missing length="},
      {head + "pipe P1 nom=4 length=ten\n", "line 5: bad number for length: ten"},
      {head + "pipe P1 nom=7 length=10\n", "line 5: the schedule has no size 7"},
      {head + "pipe P1 nom=4 length=10\npipe p1 nom=4 length=10\n", "line 6: ID used twice: p1"},
      {head + "valve V1 code=99 nom=4\n", "line 5: kind 99 is not in the valve and fitting table"},
      {head + "pump PU1 elev=0 incr=100 heads=50,40\n", "line 5: heads= needs 4 values"},
      {head + "at G9\n", "line 5: no element G9"},
      {head + "supply S1 type=lake elev=1\n", "line 5: supply type must be open, closed, force or free"},
      {"file x.pzn\ninfo project Forty-one characters, one more than fits.\n",
       "line 2: text longer than 40 characters: Forty-one characters, one more than fits."},
      {head + "pipe P1 nom=4 length=10\ndesc Forty-one characters, one more than fits.\n",
       "line 6: text longer than 40 characters: Forty-one characters, one more than fits."},
      {"system open\n", "no file line"},
      {"file x.pzn\nschedule Cast iron\n", "line 2: no pipe schedule 'Cast iron'"},
      {"file x.pzn\nsystem closed gauge=G1 pressure=10\nline main\npipe P1 dia=2 length=5\n",
       "closed loop reference G1 is not a gauge"},
  };
  for (const Case& c : cases) {
    Project p;
    try {
      buildSample(c.text, *tables_, p);
      // A non-fatal failure keeps the loop going so every bad case is checked in one run.
      ADD_FAILURE() << "built: " << c.text;
    } catch (const SampleError& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
}

}  // namespace
}  // namespace vt
