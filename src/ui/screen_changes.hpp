#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace cw::ui {

// Screen changes (a screen swapped for another, a popup opened) asked for while the frame is busy
// with input or later steps, kept in order and applied together at the one point of the frame
// where nothing is in the middle of being handled.
class ScreenChanges {
 public:
  void Queue(std::function<void()> change) { _pending.push_back(std::move(change)); }

  // Every change in the order asked, then those the changes themselves asked for.
  void Apply() {
    while (!_pending.empty()) {
      std::vector<std::function<void()>> batch = std::move(_pending);
      _pending.clear();
      for (const std::function<void()>& change : batch) change();
    }
  }

  bool Pending() const { return !_pending.empty(); }

 private:
  std::vector<std::function<void()>> _pending;
};

}  // namespace cw::ui
