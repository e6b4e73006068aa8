// The ID list against a plain model of what it promises: add refuses an ID equal without regard to
// case, find and remove ignore case, and entries() lists every ID in compareNoCase order whatever the
// order of the adds and removes before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "model/id_list.h"

namespace vt {
namespace {

// The model: a plain list searched from the start, folding A-Z by hand.
std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

struct Model {
  std::vector<IdList::Entry> all;
  int find(const std::string& id) const {
    for (const auto& e : all)
      if (lowered(e.id) == lowered(id)) return e.elem;
    return 0;
  }
  bool add(const std::string& id, int elem) {
    if (find(id) != 0) return false;
    all.push_back({id, elem});
    return true;
  }
  bool remove(const std::string& id) {
    for (size_t i = 0; i < all.size(); ++i)
      if (lowered(all[i].id) == lowered(id)) {
        all.erase(all.begin() + static_cast<long>(i));
        return true;
      }
    return false;
  }
  std::vector<std::string> sortedIds() const {
    std::vector<std::string> ids;
    for (const auto& e : all) ids.push_back(e.id);
    std::sort(ids.begin(), ids.end(), [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    return ids;
  }
};

std::vector<std::string> idsOf(const IdList& l) {
  std::vector<std::string> ids;
  for (const auto& e : l.entries()) ids.push_back(e.id);
  return ids;
}

TEST(IdList, OrderAndCaseRulesHoldOverTheListedCases) {
  struct Step {
    char op;  // a add, r remove, f find
    const char* id;
    int elem;      // element number for add
    int expected;  // add/remove: 1 done, 0 refused; find: the element number
  };
  const std::vector<Step> steps = {
      {'a', "P10", 1, 1},  {'a', "p2", 2, 1},   {'a', "G1", 3, 1},   {'a', "P10", 4, 0}, {'a', "p10", 4, 0},
      {'f', "P2", 0, 2},   {'f', "g1", 0, 3},   {'f', "G", 0, 0},    {'a', "", 5, 1},    {'a', "", 6, 0},
      {'f', "", 0, 5},     {'a', "Zz", 7, 1},   {'a', "[", 8, 1},    {'a', "_x", 9, 1},  {'r', "zZ", 0, 1},
      {'r', "zz", 0, 0},   {'f', "Zz", 0, 0},   {'a', "ZZ", 10, 1},  {'f', "zz", 0, 10}, {'a', "\xC3\x89t", 11, 1},
      {'f', "\xC3\xA9t", 0, 0},
  };
  IdList list;
  Model model;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE(i);
    if (s.op == 'a') {
      EXPECT_EQ(list.add(s.id, s.elem), s.expected == 1);
      model.add(s.id, s.elem);
    } else if (s.op == 'r') {
      EXPECT_EQ(list.remove(s.id), s.expected == 1);
      model.remove(s.id);
    } else {
      EXPECT_EQ(list.find(s.id), s.expected);
    }
    EXPECT_EQ(list.size(), model.all.size());
  }
  // Letters sort without case, folded to lower case, so '[' and '_' (between 'Z' and 'a' in ASCII)
  // come before every letter; bytes above 127 come last and are not folded.
  EXPECT_EQ(idsOf(list), (std::vector<std::string>{"", "[", "_x", "G1", "P10", "p2", "ZZ", "\xC3\x89t"}));
}

TEST(IdList, AgreesWithThePlainModelOverLongMixedSequences) {
  std::mt19937 rng(18);
  for (int round = 0; round < 20; ++round) {
    IdList list;
    Model model;
    std::uniform_int_distribution<int> pick(0, 1500), op(0, 9);
    for (int step = 0; step < 1200; ++step) {
      int k = pick(rng);
      std::string id = (k % 3 == 0 ? "p" : k % 3 == 1 ? "P" : "G") + std::to_string(k % 700);
      int o = op(rng);
      if (o < 6) {
        ASSERT_EQ(list.add(id, step + 1), model.add(id, step + 1)) << id;
      } else if (o < 8) {
        ASSERT_EQ(list.remove(id), model.remove(id)) << id;
      } else if (o == 8) {
        ASSERT_EQ(list.find(id), model.find(id)) << id;
      } else {
        ASSERT_EQ(idsOf(list), model.sortedIds());  // sorting in the middle must not lose the index
      }
    }
    ASSERT_EQ(list.size(), model.all.size());
    for (const auto& e : model.all) ASSERT_EQ(list.find(lowered(e.id)), e.elem) << e.id;
    ASSERT_EQ(idsOf(list), model.sortedIds());
    list.clear();
    EXPECT_EQ(list.find(model.all.empty() ? "x" : model.all[0].id), 0);
    EXPECT_TRUE(list.entries().empty());
    EXPECT_TRUE(list.add("again", 1));
  }
}

}  // namespace
}  // namespace vt
