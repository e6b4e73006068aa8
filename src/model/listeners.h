// A list of callbacks that a core object calls when something happens to it. The core has no Qt:
// this is its signal. Each subscriber keeps the number it was given and cancels with it.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace vt {

class Listeners {
 public:
  int subscribe(std::function<void()> f) {
    list_.emplace_back(++last_, std::move(f));
    return last_;
  }
  void unsubscribe(int id) {
    std::erase_if(list_, [id](const auto& e) { return e.first == id; });
  }
  bool empty() const { return list_.empty(); }
  // A listener may subscribe or cancel while it is being called: the calls go to a copy.
  void notify() const {
    const auto calls = list_;
    for (const auto& e : calls) e.second();
  }

 private:
  std::vector<std::pair<int, std::function<void()>>> list_;
  int last_ = 0;
};

}  // namespace vt
