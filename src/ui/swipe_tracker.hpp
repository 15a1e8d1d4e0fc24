#pragma once

#include <functional>

#include "engine/geometry.hpp"

namespace cw {

// The stroke logic over a row of equal cells (the five cards of the first hand): reports each
// cell the finger enters, in one direction only, so one stroke toggles every card it crosses
// once. Pointer positions are in the row's own coordinates, origin at its centre.
class SwipeTracker {
 public:
  using Callback = std::function<void(int cell)>;

  // `count` cells of `width` units, centred on the row; `callback` receives cell indexes.
  void SetList(int count, float width, Callback callback);

  // Off, every drag event is ignored, and a stroke in progress is not ended.
  void SetEnable(bool enable) { _enable = enable; }

  // `position` is where the finger went down, which starts the stroke.
  void OnBeginDrag(Vec2 position);
  void OnDrag(Vec2 position);
  void OnEndDrag();
  // The pointer left the row: the stroke ends as if the finger were lifted.
  void OnPointerExit();

  // The cell under x: from -1 (left of the row) to `count` (right of it); each cell excludes
  // its left edge and includes its right one.
  int Cell(float x) const;

  bool IsEnabled() const { return _enable; }
  bool IsDragging() const { return _dragging; }

 private:
  bool Inside(int cell) const { return cell >= 0 && cell < _count; }
  void Report(int cell);

  bool _dragging = false;
  bool _enable = false;  // the table turns it on once a hand is dealt
  int _start = 0;
  int _prev = 0;
  int _count = 0;
  float _width = 0.0f;
  Callback _callback;
  Vec2 _position;
};

}  // namespace cw
