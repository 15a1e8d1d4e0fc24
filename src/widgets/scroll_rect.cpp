#include "widgets/scroll_rect.hpp"

#include <algorithm>
#include <cmath>

namespace cw {
namespace {

// Past an end the content follows the finger less and less, never more than a view's height.
float RubberBand(float overshoot, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1 - 1 / (std::fabs(overshoot) * 0.55f / viewSize + 1)) * viewSize *
         (overshoot < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards the target (the usual smooth-damp of game code).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float result = target + (change + temp) * exp;
  if ((target - current > 0) == (result > target)) {
    result = target;
    velocity = dt > 0 ? (result - target) / dt : 0;
  }
  return result;
}

}  // namespace

float ScrollRect::OvershootAt(float y) const {
  const Object* content = _content.Get();
  if (content == nullptr) return 0;
  const float half = content->Size().y * content->LocalScale().y / 2;
  const float view = GetObject().Size().y / 2;
  // Lowest y: the content's top at the view's top. Highest: its bottom at the view's bottom.
  // Content shorter than the view stays with its top at the top.
  const float low = view - half;
  const float high = std::max(low, half - view);
  if (y < low) return low - y;
  if (y > high) return high - y;
  return 0;
}

float ScrollRect::Overshoot() const {
  const Object* content = _content.Get();
  return content == nullptr ? 0 : OvershootAt(content->LocalPosition().y);
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
  Object* content = _content.Get();
  if (content == nullptr) return;
  _dragging = true;
  _velocity = 0;
  // From where the finger went down, so the content keeps up with it past the drag threshold.
  _pointerStart = GetObject().WorldToLocal(event.pressPosition).y;
  _contentStart = content->LocalPosition().y;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
  Object* content = _content.Get();
  if (!_dragging || content == nullptr) return;
  float y = _contentStart + GetObject().WorldToLocal(event.position).y - _pointerStart;
  const float overshoot = OvershootAt(y);
  if (overshoot != 0) y += overshoot - RubberBand(overshoot, GetObject().Size().y);
  Vec3 position = content->LocalPosition();
  position.y = y;
  content->SetLocalPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
  _dragging = false;
}

void ScrollRect::Update(float dt) {
  Object* content = _content.Get();
  if (content == nullptr || dt <= 0) return;
  Vec3 position = content->LocalPosition();
  const float overshoot = OvershootAt(position.y);
  if (!_dragging && (overshoot != 0 || _velocity != 0)) {
    if (overshoot != 0) {
      position.y = SmoothDamp(position.y, position.y + overshoot, _velocity, elasticity, dt);
      if (std::fabs(_velocity) < 1) _velocity = 0;
      if (std::fabs(OvershootAt(position.y)) < 0.01f) position.y += OvershootAt(position.y);
    } else if (inertia) {
      _velocity *= std::pow(decelerationRate, dt);
      if (std::fabs(_velocity) < 1) _velocity = 0;
      position.y += _velocity * dt;
    } else {
      _velocity = 0;
    }
    content->SetLocalPosition(position);
  }
  if (_dragging && inertia) {
    const float measured = (position.y - _previousY) / dt;
    _velocity += (measured - _velocity) * std::min(1.0f, dt * 10);
  }
  _previousY = content->LocalPosition().y;
}

}  // namespace cw
