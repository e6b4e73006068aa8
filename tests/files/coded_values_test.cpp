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

// Element fields hold their codes the same way: a kind, mode or direction outside the list is what
// the element keeps, and saving writes it back byte for byte.
TEST(CodedValues, UnknownElementCodesAndDirectionsReadAndWriteBackUnchanged) {
  for (int16_t code : {int16_t{0}, int16_t{2}, int16_t{-32768}, int16_t{32767}}) {
    SCOPED_TRACE(code);
    ScriptedPrompter pm;
    Project p;
    p.setPrompter(&pm);
    ElementClipboard clip;
    sample::build(p, 12, 1, 3);
    const auto odd = [&](auto enumValue) { return static_cast<decltype(enumValue)>(code); };
    int valfits = 0, pumps = 0, fvhs = 0, nodes = 0;
    for (int n = 1; n <= kMaxElem; ++n) {
      if (Valfit* v = p.valfit[n]) {
        v->Code = odd(kKindCustom);
        v->Dir = odd(kForward);
        v->CoefMode = static_cast<CoefficientMode>(code & 0xff);
        ++valfits;
      }
      if (Pump* pu = p.pump[n]) pu->Dir = odd(kForward), ++pumps;
      if (FVH* f = p.fvh[n]) f->Dir = odd(kForward), ++fvhs;
      if (Node* nd = p.node[n]) {
        nd->SupplyType = odd(kOpenTank);
        nd->InletExitType = odd(kNoInletExitLoss);
        ++nodes;
      }
    }
    ASSERT_TRUE(valfits > 0 && pumps > 0 && fvhs > 0 && nodes > 0);
    const std::vector<uint8_t> first = SaveProj(p, clip, {});

    Project q;
    ScriptedPrompter qpm;
    q.setPrompter(&qpm);
    ElementClipboard qclip;
    ASSERT_TRUE(readProjectBytes(q, qclip, first, "/some/folder/x.pzn").ok());
    for (int n = 1; n <= kMaxElem; ++n) {
      if (const Valfit* v = q.valfit[n]) {
        EXPECT_EQ(v->Code, code);
        EXPECT_EQ(v->Dir, code);
        EXPECT_EQ(v->CoefMode, code & 0xff);
      }
      if (const Pump* pu = q.pump[n]) {
        EXPECT_EQ(pu->Dir, code);
      }
      if (const FVH* f = q.fvh[n]) {
        EXPECT_EQ(f->Dir, code);
      }
      if (const Node* nd = q.node[n]) {
        EXPECT_EQ(nd->SupplyType, code);
        EXPECT_EQ(nd->InletExitType, code);
      }
    }
    EXPECT_EQ(SaveProj(q, qclip, {}), first);
  }
}
