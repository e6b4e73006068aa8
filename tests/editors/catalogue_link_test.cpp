// The pump-catalogue link's texts and message bytes: the 20 lines sent for a solved pump (numbers
// checked against a hand calculation of the line's loss at half the flow), and the framing of a
// message byte by byte.
#include "editors/catalogue_link.h"

#include <gtest/gtest.h>

#include <cmath>

#include "solver/solution.h"
// The solver tests' fixture builder, compiled into this binary as well.
#include "solver/builder_support.cpp"

namespace vt {
namespace {

double hazenWilliams(double Q, double Lft, double Din, double C) {
  const double D = Din / 12.0, q = Q / 448.831;
  return 4.727 * Lft / (std::pow(D, 4.8655) * std::pow(C, 1.85)) * std::pow(q, 1.85);
}

// Sump at 0 ft, pump 100/95/85/70 ft at 100 gpm steps, 500 ft of 4 in pipe (C 120), tank at 50 ft.
struct PumpLine {
  Project p;
  PlainSolveHost host;
  Solution s{p, host};
  test::SystemBuilder b{p};
  int pump = 0;
  PumpLine() {
    b.supply(0, "Sump", 0);
    pump = b.pump(0, "PU1", {100, 95, 85, 70}, 100);
    b.pipe(0, "P1", 500, 4, 120);
    b.supply(0, "Tank", 50);
    s.RunSolution();
  }
};

TEST(CatalogueText, SolvedTwoSupplyLineSendsStaticHeadAndTheHalfFlowPoint) {
  PumpLine r;
  ASSERT_TRUE(r.p.proj.Solved);
  r.p.liquid.LiqSpecHeat = 1.0f;
  r.p.proj.Info[kInfoProject] = "Cooling water";
  r.p.proj.Info[kInfoClient] = "   ";
  r.p.proj.Info[kInfoEmail] = std::string(45, 'x');
  const auto lines = catalogueSendLines(r.p, r.s, r.pump);
  ASSERT_EQ(lines.size(), 20u);
  const Pump& pu = *r.p.pump[r.pump];
  EXPECT_NEAR(std::stod(lines[0]), pu.Head, 0.005);
  EXPECT_NEAR(std::stod(lines[1]), pu.Flow, 0.005);
  EXPECT_NEAR(std::stod(lines[2]), pu.NPSHA, 0.005);
  EXPECT_EQ(lines[3], "50.00     ");
  EXPECT_NEAR(std::stod(lines[4]), 50 + hazenWilliams(pu.Flow / 2, 500, 4, 120), 0.011);
  EXPECT_EQ(lines[4].size(), 10u);  // "%-9.2f ": nine characters and a blank
  EXPECT_EQ(lines[5], "Water");
  EXPECT_EQ(lines[6], "60.00     ");  // 60.00 and five blanks
  EXPECT_EQ(lines[7], "1.00      ");
  EXPECT_EQ(lines[8], "1.10      ");
  EXPECT_EQ(lines[9], "0.26      ");
  EXPECT_EQ(lines[10], "1.00      ");
  EXPECT_EQ(lines[11], "Cooling water");
  EXPECT_EQ(lines[12], " ");  // blank after trimming
  EXPECT_EQ(lines[13], " ");
  EXPECT_EQ(lines[19], std::string(40, 'x'));
  const std::string text = catalogueSendText(r.p, r.s, r.pump);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  size_t crlf = 0;
  for (size_t i = text.find("\r\n"); i != std::string::npos; i = text.find("\r\n", i + 2)) ++crlf;
  EXPECT_EQ(crlf, 20u);
}

TEST(CatalogueText, UnknownValuesAreTheBareMarker) {
  PumpLine r;
  r.p.liquid.LiqTemp = kBlank;
  r.p.liquid.LiqKVis = kBlank;
  // A solution that found one supply (an open line ending in a gauge) has no system points.
  r.s.DistinctSupplies = 1;
  const auto lines = catalogueSendLines(r.p, r.s, r.pump);
  EXPECT_EQ(lines[3], "-19999");
  EXPECT_EQ(lines[4], "-19999");
  EXPECT_EQ(lines[6], "-19999");
  EXPECT_EQ(lines[8], "-19999");
  EXPECT_EQ(lines[10], "-19999");  // specific heat never given here
}

TEST(CatalogueText, SystemPointsNeedOneLineAndTwoSuppliesOrAClosedLoop) {
  PumpLine r;
  struct Case {
    int supplies, sysType;
    bool given;
  } cases[] = {{2, 1, true}, {1, 1, false}, {3, 1, false}, {1, 3, true}, {0, 3, true}};
  for (const auto& c : cases) {
    r.s.DistinctSupplies = c.supplies;
    r.p.sys.SysType = static_cast<SystemType>(c.sysType);
    EXPECT_EQ(catalogueSystemPointsGiven(r.p, r.s), c.given) << c.supplies << " " << c.sysType;
  }
  r.s.DistinctSupplies = 2;
  r.p.sys.SysType = kOpenSystem;
  // A branch in use: a gauge of the main line starts it.
  const int g = r.b.gauge(0, "G1", 0);
  r.b.place(1, g);
  r.b.pipe(1, "BP", 100, 4, 120);
  r.b.supply(1, "BT", 20);
  ASSERT_EQ(r.p.LineLen[1], 3);
  EXPECT_FALSE(catalogueSystemPointsGiven(r.p, r.s));
}

TEST(CatalogueFraming, MessageBytesCarryIdSizeAndUtf16Text) {
  const std::vector<uint8_t> ascii = encodeCopyData("AB\r\n");
  const std::vector<uint8_t> expected = {0x5C, 0x11, 0,   0,  // 4444
                                         9,    0,    0,   0,  // 2 × 4 + 1
                                         'A',  0,    'B', 0, '\r', 0, '\n', 0, 0};
  EXPECT_EQ(ascii, expected);
  // A degree sign, a euro sign and a character outside the basic plane (two code units).
  const std::vector<uint8_t> wide = encodeCopyData("\xC2\xB0\xE2\x82\xAC\xF0\x9D\x84\x9E");
  const std::vector<uint8_t> wideExpected = {0x5C, 0x11, 0,    0,    9,    0,    0,    0, 0xB0,
                                             0x00, 0xAC, 0x20, 0x34, 0xD8, 0x1E, 0xDD, 0};
  EXPECT_EQ(wide, wideExpected);
  EXPECT_EQ(encodeReply(2006), (std::vector<uint8_t>{0xD6, 0x07, 0, 0}));
  EXPECT_EQ(readLe32(encodeReply(1004).data()), 1004u);
}

TEST(CatalogueFraming, ReaderTakesMessagesInPiecesAndRefusesOversizedOnes) {
  const std::string text = "PX-100\r\nEnd suction\r\n\xC2\xB0";
  std::vector<uint8_t> bytes = encodeCopyData(text);
  bytes.push_back(0x55);  // anything after the message is not part of it
  CopyDataReader one;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const auto st = one.feed(&bytes[i], 1);
    if (i + 2 < bytes.size()) {
      EXPECT_EQ(st, CopyDataReader::State::Incomplete) << i;
    }
  }
  EXPECT_EQ(one.state(), CopyDataReader::State::Complete);
  EXPECT_EQ(one.dwData(), 4444u);
  EXPECT_EQ(one.cbData(), 2u * 22 + 1);
  EXPECT_EQ(one.text(), text);

  CopyDataReader whole;
  EXPECT_EQ(whole.feed(bytes.data(), bytes.size()), CopyDataReader::State::Complete);
  EXPECT_EQ(whole.text(), text);

  // The text ends at its first zero code unit.
  std::vector<uint8_t> zero = {0x5C, 0x11, 0, 0, 7, 0, 0, 0, 'O', 0, 0, 0, 'K', 0, 0};
  CopyDataReader z;
  EXPECT_EQ(z.feed(zero.data(), zero.size()), CopyDataReader::State::Complete);
  EXPECT_EQ(z.text(), "O");

  std::vector<uint8_t> huge = {0x5C, 0x11, 0, 0, 0x01, 0x00, 0x10, 0x00};  // 2^20 + 1 bytes announced
  CopyDataReader h;
  EXPECT_EQ(h.feed(huge.data(), huge.size()), CopyDataReader::State::Refused);
}

TEST(CatalogueFraming, Utf8AndUtf16RoundTrip) {
  const std::string samples[] = {"", "plain",
                                 "\xC2\xB0"
                                 "F",
                                 "\xE2\x82\xAC"
                                 "5",
                                 "\xF0\x9D\x84\x9E"};
  for (const auto& s : samples) EXPECT_EQ(utf8Of(utf16Of(s)), s);
  EXPECT_EQ(utf16Of("\xF0\x9D\x84\x9E").size(), 2u);
}

TEST(CatalogueMessages, HandlesAreWrittenInDecimal) {
  EXPECT_EQ(rotavexMissingText(4242), "Rotavex not found! VORTELAN handle = 4242 Rotavex handle = 0");
  EXPECT_EQ(rotavexNotSentText(4242, 77),
            "Rotavex found, but data was not successfully sent! VORTELAN handle = 4242 Rotavex handle = 77");
}

}  // namespace
}  // namespace vt
