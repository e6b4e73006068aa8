// The JSON document of a solution: string escapes by the JSON rules, and a small document written out
// by hand, with the fields that must read null (blank, not computed, not a number, not of this kind).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "solver/builder_support.h"
#include "solver/large_systems.h"
#include "solver/message_list.h"
#include "solver/solution_json.h"

namespace vt {
namespace {

TEST(JsonString, EscapesQuotesBackslashesAndControlCharactersOnly) {
  struct Case {
    std::string text, expected;
  };
  const Case cases[] = {
      {"", R"("")"},
      {"  System is solved!", R"("  System is solved!")"},
      {"Pump ID: \"P1\"", R"("Pump ID: \"P1\"")"},
      {"C:\\dir\\", R"("C:\\dir\\")"},
      {"a\nb\rc\td", R"("a\nb\rc\td")"},
      {std::string("x\x01y\x1f", 4), R"("x\u0001y\u001f")"},
      {std::string("\0", 1), R"("\u0000")"},
      {"\x7f", "\"\x7f\""},                          // DEL is no control character to JSON
      {"\xC3\xA9t\xC3\xA9 \xE2\x80\x93", "\"\xC3\xA9t\xC3\xA9 \xE2\x80\x93\""},  // UTF-8 passes as it is
      {"\"\"\\\n", R"("\"\"\\\n")"},
  };
  for (const auto& c : cases) EXPECT_EQ(jsonString(c.text), c.expected) << c.text;
}

TEST(SolutionJson, SmallDocumentByHand) {
  Project p;
  test::SystemBuilder b(p);
  const int s = b.supply(0, "S\"1", 100);
  const int pp = b.pipe(0, "P\\2", 100, 4, 120);
  p.node[s]->Flow = 1e-7f;
  p.node[s]->InletHeadLoss = kBlank;
  p.pipe[pp]->Flow = 12.5f;
  p.pipe[pp]->HeadLoss = std::numeric_limits<float>::quiet_NaN();
  p.ElemHGL[s] = kNoGrade;
  p.ElemHGL[pp] = 3.25f;
  p.proj.Solved = false;
  MessageList list;
  list.add(" ");
  list.add("a\tb", pp);
  const std::string expected =
      "{\"solved\": false,\n"
      " \"messages\": [\n"
      "  {\"text\": \" \", \"element\": null},\n"
      "  {\"text\": \"a\\tb\", \"element\": 2}],\n"
      " \"elements\": [\n"
      "  {\"number\": 1, \"id\": \"S\\\"1\", \"type\": \"Supply\", \"flow\": 1e-07, \"headloss\": null, "
      "\"head\": null, \"pressure\": null, \"npsha\": null, \"npshr\": null, \"hgl\": null},\n"
      "  {\"number\": 2, \"id\": \"P\\\\2\", \"type\": \"Pipe\", \"flow\": 12.5, \"headloss\": null, "
      "\"head\": null, \"pressure\": null, \"npsha\": null, \"npshr\": null, \"hgl\": 3.25}],\n"
      " \"engineering\": {\"criteria\": [\n"
      "   {\"key\": \"CritVelMin\", \"on\": true, \"limit\": 2},\n"
      "   {\"key\": \"CritVelMax\", \"on\": true, \"limit\": 10},\n"
      "   {\"key\": \"CritSuctionVelMax\", \"on\": true, \"limit\": 5},\n"
      "   {\"key\": \"CritGradientMax\", \"on\": true, \"limit\": 0.04},\n"
      "   {\"key\": \"CritNpshRatioMin\", \"on\": true, \"limit\": 1.1},\n"
      "   {\"key\": \"CritNpshMarginMin\", \"on\": true, \"limit\": 3},\n"
      "   {\"key\": \"CritGaugePressMin\", \"on\": true, \"limit\": 0}],\n"
      "  \"results\": [],\n"
      "  \"checks\": []}}\n";
  EXPECT_EQ(solutionToJson(p, list), expected);
}

// A solved system carries its derived results and the elements that break the default criteria.
TEST(SolutionJson, EngineeringMemberCarriesResultsAndChecks) {
  Project p;
  test::SystemBuilder b(p);
  b.supply(0, "S1", 100);
  const int pp = b.pipe(0, "P1", 100, 2, 120);
  b.supply(0, "S2", 0);
  p.pipe[pp]->Flow = 12 * 4 / 0.4085f;  // 12 ft/s in the 2 in bore
  p.pipe[pp]->HeadLoss = 3.0f;
  p.units.Vel = {"ft/s", 1.0, "Feet/sec (ft/s)", "ft/s"};
  p.proj.Solved = true;
  const std::string doc = solutionToJson(p, MessageList{});
  const size_t v = doc.find("\"velocity\": 1");
  ASSERT_NE(v, std::string::npos) << doc;
  EXPECT_NEAR(std::stod(doc.substr(v + 12)), 12.0, 1e-5);
  EXPECT_NE(doc.find("\"gradient\": 0.03,"), std::string::npos) << doc;
  EXPECT_NE(doc.find("\"checks\": [\n   {\"number\": 2, \"id\": \"P1\", "
                     "\"findings\": [{\"criterion\": \"CritVelMax\", \"value\": 12"),
            std::string::npos)
      << doc;
}

// The CLI writes the document in pieces: across many piece boundaries it must be the same text.
TEST(SolutionJson, WrittenInPiecesIsTheSameDocument) {
  Project p;
  test::wholeProcessSystem(p);
  MessageList list;
  for (int i = 0; i < 300; ++i) list.add("line \"" + std::to_string(i) + "\"", i % 7);
  const std::string whole = solutionToJson(p, list);
  ASSERT_GT(whole.size(), 100000u);  // several pieces
  std::ostringstream pieces;
  writeSolutionJson(pieces, p, list);
  EXPECT_TRUE(pieces.str() == whole);  // not EXPECT_EQ: a failure would print 160 kB twice
}

}  // namespace
}  // namespace vt
