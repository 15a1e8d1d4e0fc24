#pragma once

#include <functional>

#include "engine/component.hpp"
#include "ui/swipe_tracker.hpp"

namespace cw {

// Lets one stroke across a row of equal cells (the first hand's cards) report each cell the
// finger enters, in one direction only. It takes the drags that start on its object or on
// anything inside it; a stroke ends when the finger lifts, leaves the object, or turns back.
class Swipe : public Component {
 public:
  // `count` cells of `width` units, centred on this object; `callback` receives cell indexes.
  void SetList(int count, float width, std::function<void(int)> callback) {
    _tracker.SetList(count, width, std::move(callback));
  }
  // Off, every drag is ignored and a stroke in progress is not ended.
  void SetEnable(bool enable) { _tracker.SetEnable(enable); }
  const SwipeTracker& Tracker() const { return _tracker; }

  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  void OnPointerExit(const PointerEvent& event) override;

 private:
  SwipeTracker _tracker;
};

}  // namespace cw
