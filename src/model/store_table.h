// Tables that the element store derives from its line sequence and keeps current itself: anyone
// reads them as before (`p.SeqLen`, `p.LineLen[k]`), only Project writes them, so no caller can
// leave one of them behind the sequence it describes.
#pragma once

#include <cstddef>
#include <utility>

namespace vt {

class Project;

template <class T>
class StoreTable {
 public:
  StoreTable() = default;
  explicit StoreTable(const T& value) : v_(value) {}

  operator const T&() const { return v_; }
  const T& get() const { return v_; }

  // Element access for the array tables.
  template <class I>
  decltype(auto) operator[](I i) const requires requires(const T& t) {
    t[std::size_t{0}];
  }
  { return v_[static_cast<std::size_t>(i)]; }
  auto begin() const requires requires(const T& t) { t.begin(); }
  { return v_.begin(); }
  auto end() const requires requires(const T& t) { t.end(); }
  { return v_.end(); }

  friend bool operator==(const StoreTable& a, const StoreTable& b) { return a.v_ == b.v_; }

 private:
  friend class Project;
  T v_{};
};

}  // namespace vt
