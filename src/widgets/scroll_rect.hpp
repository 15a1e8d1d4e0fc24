#pragma once

#include "engine/component.hpp"
#include "engine/handle.hpp"
#include "engine/object.hpp"

namespace cw {

// Vertical scrolling of a content object (a child) inside this object's rectangle: drag it,
// let it coast with inertia, and pull back elastically when dragged past either end.
class ScrollRect : public Component {
 public:
  ScrollRect() = default;
  explicit ScrollRect(Object* content) : _content(content) {}

  Object* Content() const { return _content.Get(); }
  void SetContent(Object* content) { _content = content; }
  float Velocity() const { return _velocity; }
  bool IsDragging() const { return _dragging; }

  float elasticity = 0.1f;  // seconds to settle back after an overshoot
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second of coasting

  // How far the content's y lies outside the range where it covers the view (0 inside it).
  float Overshoot() const;

  void Update(float dt) override;
  void OnBeginDrag(const PointerEvent& event) override;
  void OnDrag(const PointerEvent& event) override;
  void OnEndDrag(const PointerEvent& event) override;
  bool HandlesDrag() const override { return true; }

 private:
  float OvershootAt(float y) const;

  ObjectHandle _content;
  bool _dragging = false;
  float _pointerStart = 0;
  float _contentStart = 0;
  float _previousY = 0;
  float _velocity = 0;
};

}  // namespace cw
