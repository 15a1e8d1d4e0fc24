#include "ui/swipe_tracker.hpp"

#include <cmath>
#include <cstdint>
#include <utility>

namespace cw {

void SwipeTracker::SetList(int count, float width, Callback callback) {
  _count = count;
  _width = width;
  _callback = std::move(callback);
}

int SwipeTracker::Cell(float x) const {
  const double cell = std::ceil(static_cast<double>(x) / _width + _count / 2.0 - 1.0);
  // Anything off the row (or not a number) folds to the nearest outside index, so the
  // conversion to int stays defined and the side is kept for the turn-back rule.
  if (!(cell > -1.0)) return -1;
  if (cell >= _count) return _count;
  return static_cast<int>(cell);
}

void SwipeTracker::OnBeginDrag(Vec2 position) {
  if (!_enable) return;
  _dragging = true;
  _position = position;
  _start = Cell(position.x);
  if (!Inside(_start)) {
    _dragging = false;
    return;
  }
  _prev = _start;
  Report(_start);
}

void SwipeTracker::OnDrag(Vec2 position) {
  if (!_enable || !_dragging) return;
  _position = position;
  const int cell = Cell(position.x);
  if (cell == _prev) return;
  // Moving back against the stroke's direction ends it without a report.
  if (static_cast<std::int64_t>(_prev - _start) * (cell - _prev) < 0) {
    _dragging = false;
    return;
  }
  // Off the row's ends the stroke goes on, waiting for the finger to come back.
  if (!Inside(cell)) return;
  _prev = cell;
  Report(cell);
}

void SwipeTracker::OnEndDrag() {
  if (!_enable) return;
  _dragging = false;
}

void SwipeTracker::OnPointerExit() {
  if (!_enable) return;
  _dragging = false;
}

void SwipeTracker::Report(int cell) {
  if (!_callback) return;
  // On a copy: the receiver may set the list again.
  const Callback callback = _callback;
  callback(cell);
}

}  // namespace cw
