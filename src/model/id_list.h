// Case-insensitive list of element IDs, each carrying its element number, listed in sorted order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vt {

class IdList {
 public:
  struct Entry {
    std::string id;
    int elem;
  };
  // Adds the ID; false (and no change) when an ID equal without regard to case is present.
  bool add(const std::string& id, int elem);
  // Removes the ID (compared without regard to case); false when absent.
  bool remove(const std::string& id);
  // Element number of the ID, or 0.
  int find(const std::string& id) const;
  bool contains(const std::string& id) const { return find(id) != 0; }
  void clear();
  size_t size() const { return entries_.size(); }
  // Every entry, sorted by compareNoCase.
  const std::vector<Entry>& entries() const;

 private:
  // A project file adds up to 999 IDs in element order, and keeping a sorted vector sorted on every
  // add moved half of it each time. So entries stay in the order they came until someone asks for the
  // sorted list, and a hash index over the case-folded IDs answers add, find and remove meanwhile.
  size_t slotOf(const std::string& id) const;  // the slot holding the ID, or the empty slot it would take
  void rebuildIndex() const;
  mutable std::vector<Entry> entries_;
  mutable std::vector<uint32_t> index_;  // open addressing: 0 empty, else position in entries_ + 1
  mutable bool sorted_ = true;
};

// Case-insensitive comparison used by the ID list (ASCII letters folded).
int compareNoCase(const std::string& a, const std::string& b);

}  // namespace vt
