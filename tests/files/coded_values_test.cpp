// Coded settings outside their lists (a damaged file, or one from a later version) are kept as
// they were read: reading and saving again gives the same bytes.
#include <gtest/gtest.h>

#include "files/files_test_support.h"
#include "files/project_file.h"
#include "files/sample_projects.h"

using namespace vt;

TEST(CodedValues, UnknownSystemTypeAndEquationReadAndWriteBackUnchanged) {
  for (int16_t code : {int16_t{0}, int16_t{4}, int16_t{-2}, int16_t{32767}}) {
    SCOPED_TRACE(code);
    ScriptedPrompter pm;
    Project p;
    p.setPrompter(&pm);
    ElementClipboard clip;
    sample::build(p, 12, 1, 3);
    p.sys.SysType = static_cast<SystemType>(code);
    p.sys.HeadCalc = static_cast<HeadLossEquation>(-code);
    const std::vector<uint8_t> first = SaveProj(p, clip, {});

    Project q;
    ScriptedPrompter qpm;
    q.setPrompter(&qpm);
    ElementClipboard qclip;
    ASSERT_TRUE(readProjectBytes(q, qclip, first, "/some/folder/x.pzn").ok());
    EXPECT_EQ(q.sys.SysType, code);
    EXPECT_EQ(q.sys.HeadCalc, -code);
    EXPECT_EQ(SaveProj(q, qclip, {}), first);
  }
}
