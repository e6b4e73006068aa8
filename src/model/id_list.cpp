#include "model/id_list.h"

#include <algorithm>

namespace vt {

namespace {

// Only ASCII letters fold: the locale's tolower would make the list's order depend on the user's
// locale (and costs a library call per character).
inline unsigned char folded(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

bool equalNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (folded(a[i]) != folded(b[i])) return false;
  return true;
}

// FNV-1a over the folded bytes.
uint32_t hashNoCase(const std::string& s) {
  uint32_t h = 2166136261u;
  for (char c : s) h = (h ^ folded(c)) * 16777619u;
  return h;
}

}  // namespace

int compareNoCase(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = folded(a[i]);
    int cb = folded(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

size_t IdList::slotOf(const std::string& id) const {
  const size_t mask = index_.size() - 1;
  for (size_t s = hashNoCase(id) & mask;; s = (s + 1) & mask) {
    const uint32_t at = index_[s];
    if (at == 0 || equalNoCase(entries_[at - 1].id, id)) return s;
  }
}

void IdList::rebuildIndex() const {
  size_t capacity = 64;
  while (capacity < 2 * (entries_.size() + 2)) capacity *= 2;
  index_.assign(capacity, 0);
  const size_t mask = capacity - 1;
  for (size_t i = 0; i < entries_.size(); ++i) {
    size_t s = hashNoCase(entries_[i].id) & mask;
    while (index_[s] != 0) s = (s + 1) & mask;
    index_[s] = static_cast<uint32_t>(i + 1);
  }
}

bool IdList::add(const std::string& id, int elem) {
  if (index_.size() < 2 * (entries_.size() + 2)) rebuildIndex();  // at most half full after this add
  const size_t s = slotOf(id);
  if (index_[s] != 0) return false;
  if (sorted_ && !entries_.empty() && compareNoCase(entries_.back().id, id) > 0) sorted_ = false;
  entries_.push_back(Entry{id, elem});
  index_[s] = static_cast<uint32_t>(entries_.size());
  return true;
}

bool IdList::remove(const std::string& id) {
  if (entries_.empty()) return false;
  const uint32_t at = index_[slotOf(id)];
  if (at == 0) return false;
  entries_.erase(entries_.begin() + (at - 1));  // keeps the others' order, sorted or not
  rebuildIndex();
  return true;
}

int IdList::find(const std::string& id) const {
  if (entries_.empty()) return 0;
  const uint32_t at = index_[slotOf(id)];
  return at == 0 ? 0 : entries_[at - 1].elem;
}

void IdList::clear() {
  entries_.clear();
  index_.clear();
  sorted_ = true;
}

// The first eight folded bytes, big-endian, so that comparing two prefixes as numbers orders them as
// compareNoCase would; equal prefixes are decided by compareNoCase itself.
static uint64_t foldedPrefix(const std::string& s) {
  uint64_t key = 0;
  for (size_t i = 0; i < 8; ++i) key = key << 8 | (i < s.size() ? folded(s[i]) : 0u);
  return key;
}

const std::vector<IdList::Entry>& IdList::entries() const {
  if (!sorted_) {
    std::vector<std::pair<uint64_t, uint32_t>> order(entries_.size());
    for (size_t i = 0; i < entries_.size(); ++i) order[i] = {foldedPrefix(entries_[i].id), static_cast<uint32_t>(i)};
    std::sort(order.begin(), order.end(), [this](const auto& a, const auto& b) {
      if (a.first != b.first) return a.first < b.first;
      return compareNoCase(entries_[a.second].id, entries_[b.second].id) < 0;
    });
    std::vector<Entry> sorted;
    sorted.reserve(entries_.size());
    for (const auto& o : order) sorted.push_back(std::move(entries_[o.second]));
    entries_ = std::move(sorted);
    sorted_ = true;
    rebuildIndex();
  }
  return entries_;
}

}  // namespace vt
