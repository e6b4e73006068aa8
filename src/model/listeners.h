// A list of callbacks that a core object calls when something happens to it. The core has no Qt:
// this is its signal. A subscriber holds the Subscription it was given; the subscription ends when
// that object goes, and ending it is safe whichever of the two dies first, so no destructor has to
// run in a particular order for the program to exit cleanly.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace vt {

class Listeners;

class Subscription {
 public:
  Subscription() = default;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& o) noexcept : list_(std::move(o.list_)), id_(std::exchange(o.id_, 0)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      reset();
      list_ = std::move(o.list_);
      id_ = std::exchange(o.id_, 0);
    }
    return *this;
  }
  ~Subscription() { reset(); }
  // Ends the subscription now; nothing happens when the listened-to object is already gone.
  void reset();
  bool active() const { return id_ != 0 && !list_.expired(); }

 private:
  friend class Listeners;
  using Entries = std::vector<std::pair<int, std::function<void()>>>;
  Subscription(std::weak_ptr<Entries> list, int id) : list_(std::move(list)), id_(id) {}
  std::weak_ptr<Entries> list_;
  int id_ = 0;
};

class Listeners {
 public:
  Listeners() = default;
  Listeners(const Listeners&) = delete;
  Listeners& operator=(const Listeners&) = delete;

  [[nodiscard]] Subscription subscribe(std::function<void()> f) {
    list_->emplace_back(++last_, std::move(f));
    return Subscription(list_, last_);
  }
  bool empty() const { return list_->empty(); }
  // A listener may subscribe or cancel while it is being called: the calls go to a copy.
  void notify() const {
    const auto calls = *list_;
    for (const auto& e : calls) e.second();
  }

 private:
  std::shared_ptr<Subscription::Entries> list_ = std::make_shared<Subscription::Entries>();
  int last_ = 0;
};

inline void Subscription::reset() {
  if (auto list = list_.lock()) {
    const int id = id_;
    std::erase_if(*list, [id](const auto& e) { return e.first == id; });
  }
  list_.reset();
  id_ = 0;
}

}  // namespace vt
