// A project file whose header counts disagree with its tables: the store counts for itself, the
// pre-solve check reports the file's disagreement until the project is changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "files/element_clipboard.h"
#include "files/project_file.h"
#include "solver/builder_support.h"
#include "solver/solution.h"

namespace vt {
namespace {

// Where the header's element counts stand in a current-version file: after the magic and version
// (16 bytes), the nine information texts and the liquid (830), the settings (23) and the solved
// flag, then the sequence length and the main line's end. Pipes, valves and fittings, pumps, FVHs,
// all elements, nodes, supplies, in that order, two bytes each.
constexpr size_t kCountsAt = 874;
enum CountField { kPipes, kValfits, kPumps, kFvhs, kElems, kNodes, kSupplies };

int16_t countAt(const std::vector<uint8_t>& bytes, CountField f) {
  int16_t v;
  std::memcpy(&v, bytes.data() + kCountsAt + 2 * f, 2);
  return v;
}
void setCount(std::vector<uint8_t>& bytes, CountField f, int16_t v) {
  std::memcpy(bytes.data() + kCountsAt + 2 * f, &v, 2);
}

bool listed(const MessageList& list, const std::string& text) {
  auto t = list.texts();
  return std::find(t.begin(), t.end(), text) != t.end();
}

TEST(FileHeaderCounts, AreReportedAsTheFileStatedThemUntilTheProjectChanges) {
  Project built;
  test::SystemBuilder b{built};
  b.supply(0, "S1", 100);
  b.pipe(0, "P1", 100, 4, 120);
  b.gauge(0, "G1", 90);
  b.pipe(0, "P2", 100, 4, 120);
  b.supply(0, "S2", 50);
  ElementClipboard clip;
  std::vector<uint8_t> bytes = SaveProj(built, clip, {});
  ASSERT_EQ(countAt(bytes, kPipes), 2);  // the layout this test edits
  ASSERT_EQ(countAt(bytes, kElems), 5);
  ASSERT_EQ(countAt(bytes, kSupplies), 2);

  // A sound file: nothing to report.
  {
    Project p;
    ElementClipboard c;
    ASSERT_TRUE(readProjectBytes(p, c, bytes, "/x/sound.pzn").ok());
    PlainSolveHost host;
    Solution s{p, host};
    p.proj.Analyzing = true;
    s.RunSolution();
    EXPECT_FALSE(listed(s.list, "- Error, pipe count."));
  }

  setCount(bytes, kPipes, 3);
  setCount(bytes, kElems, 6);
  Project p;
  ElementClipboard c;
  ASSERT_TRUE(readProjectBytes(p, c, bytes, "/x/miscounted.pzn").ok());
  EXPECT_EQ(p.tot_pipes, 2);  // the store keeps its own count
  EXPECT_EQ(p.tot_elems, 5);
  PlainSolveHost host;
  Solution s{p, host};
  p.proj.Analyzing = true;
  s.RunSolution();
  EXPECT_TRUE(listed(s.list, "- Error, pipe count."));
  EXPECT_TRUE(listed(s.list, "- Error, total count, correcting errors..."));
  EXPECT_FALSE(listed(s.list, "- Error, supply count."));

  // Asked again, the file still stands as read; once changed, it is the store's own project.
  s.RunSolution();
  EXPECT_TRUE(listed(s.list, "- Error, pipe count."));
  p.SetModified(true);
  p.proj.Analyzing = true;
  s.RunSolution();
  EXPECT_FALSE(listed(s.list, "- Error, pipe count."));
  EXPECT_FALSE(listed(s.list, "- Error, total count, correcting errors..."));
}

}  // namespace
}  // namespace vt
