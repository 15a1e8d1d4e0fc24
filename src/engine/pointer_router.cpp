/*
 * Finds the object under a pointer and turns queued reports into component calls. Dispatch hands
 * each report to Handle, which hit-tests it, updates the state kept for that pointer id and
 * delivers events through Send. Separate states let several fingers press and drag independently.
 * Objects are remembered between reports as handles, not raw pointers, because a handler may
 * destroy them.
 */
#include "engine/pointer_router.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/engine.hpp"

namespace cw {
namespace {

// Enabled() is not asked here, while HandlesPointerItself does ask it: an object can stop a hit
// without reacting to it.
bool HasTouchTarget(const Object& object) {
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    const Component* component = object.ComponentAt(i);
    if (!component->IsBeingDestroyed() && component->IsTouchTarget()) return true;
  }
  return false;
}

// The first live clipping component decides, as long as it is enabled.
bool ClipsTouches(const Object& object) {
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    const Component* component = object.ComponentAt(i);
    if (!component->IsBeingDestroyed() && component->ClipsTouches()) return component->Enabled();
  }
  return false;
}

// Depth first, last child first, the reverse of drawing order. A child sticking out of its parent
// can still be hit unless the parent clips, which is why being outside does not end the search by
// itself.
Object* HitIn(Object& object, Vec2 world) {
  if (!object.ActiveSelf() || object.IsBeingDestroyed()) return nullptr;
  const bool inside = object.LocalRect().Contains(object.WorldToLocal(world));
  if (!inside && ClipsTouches(object)) return nullptr;
  for (std::size_t i = object.ChildCount(); i-- > 0;) {
    if (Object* hit = HitIn(*object.Child(i), world)) return hit;
  }
  return inside && HasTouchTarget(object) ? &object : nullptr;
}

// Returns the object holding the first matching component, starting with `from` itself; a null
// `from` gives null.
template <class Predicate>
Object* FindUp(Object* from, Predicate wants) {
  for (Object* at = from; at != nullptr; at = at->Parent()) {
    for (std::size_t i = 0; i < at->ComponentCount(); ++i) {
      const Component* component = at->ComponentAt(i);
      if (!component->IsBeingDestroyed() && component->Enabled() && wants(*component)) return at;
    }
  }
  return nullptr;
}

// Calls every live, enabled component of the object; stops if the object gets destroyed.
template <class Call>
void Send(Object* object, Call call) {
  if (object == nullptr || object->IsBeingDestroyed() || !object->ActiveInHierarchy()) return;
  // A snapshot of handles, because a handler may add or remove components and shift the indices.
  // Components added during the event do not receive it.
  std::vector<Handle<Component>> components;
  for (std::size_t i = 0; i < object->ComponentCount(); ++i)
    components.emplace_back(object->ComponentAt(i));
  for (const Handle<Component>& handle : components) {
    Component* component = handle.Get();
    if (component == nullptr || component->IsBeingDestroyed() || !component->Enabled()) continue;
    call(*component);
    if (object->IsBeingDestroyed()) return;
  }
}

bool HandlesPointerItself(const Object& object) {
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    const Component* component = object.ComponentAt(i);
    if (!component->IsBeingDestroyed() && component->Enabled() && component->HandlesPointer()) {
      return true;
    }
  }
  return false;
}

// In drawing order, the nearest target taking pointer events drawn after `exact` (over it, or
// its descendants; all of them when `exact` is null) whose rectangle, grown to `minimum` each
// way, holds the point. Clipping keeps its own rectangle.
struct Reach {
  const Object* exact = nullptr;
  Vec2 world;
  float minimum = 0;
  // Turns true when the walk arrives at `exact` and stays true, so objects drawn earlier are
  // passed over.
  bool open = false;
  Object* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
};

// Visits parents before children and siblings in order, which is drawing order; `open` depends on
// that.
void NearestReaching(Object& object, Reach& reach) {
  if (!object.ActiveSelf() || object.IsBeingDestroyed()) return;
  if (ClipsTouches(object) && !object.LocalRect().Contains(object.WorldToLocal(reach.world))) {
    return;
  }
  if (&object == reach.exact) reach.open = true;
  if (reach.open && HasTouchTarget(object) && HandlesPointerItself(object)) {
    const Rect r = object.LocalRect();
    const Affine2 toWorld = object.WorldTransform();
    const Vec2 a = toWorld.Apply({r.x, r.y});
    const Vec2 b = toWorld.Apply({r.x + r.w, r.y + r.h});
    const Vec2 centre = toWorld.Apply({r.x + r.w / 2, r.y + r.h / 2});
    // The reach is a box along the world axes around the centre. A target 20 wide with a minimum
    // of 44 gets a half width of 22, so it is reached up to 12 units beyond its edge. A target
    // already larger than the minimum keeps its size.
    const float halfW = std::max(std::abs(b.x - a.x), reach.minimum) / 2;
    const float halfH = std::max(std::abs(b.y - a.y), reach.minimum) / 2;
    const Vec2 off = reach.world - centre;
    const float distance = std::hypot(off.x, off.y);
    // The strict comparison leaves a tie with the target drawn first.
    if (std::abs(off.x) <= halfW && std::abs(off.y) <= halfH && distance < reach.bestDistance) {
      reach.best = &object;
      reach.bestDistance = distance;
    }
  }
  for (std::size_t i = 0; i < object.ChildCount(); ++i) NearestReaching(*object.Child(i), reach);
}

}  // namespace

Object* HitTest(const Engine& engine, Vec2 world) {
  for (std::size_t i = engine.RootCount(); i-- > 0;) {
    if (Object* hit = HitIn(*engine.Root(i), world)) return hit;
  }
  return nullptr;
}

Object* HitTestReaching(const Engine& engine, Vec2 world, float minimumSize) {
  Object* exact = HitTest(engine, world);
  if (!(minimumSize > 0)) return exact;
  // An ancestor that handles pointer events counts as well, so a label on a button keeps the press
  // from going to a neighbour.
  if (FindUp(exact, [](const Component& c) { return c.HandlesPointer(); }) != nullptr) return exact;
  Reach reach;
  reach.exact = exact;
  reach.world = world;
  reach.minimum = minimumSize;
  // With nothing hit there is no object to wait for, so the whole tree is eligible.
  reach.open = exact == nullptr;
  for (std::size_t i = 0; i < engine.RootCount(); ++i) NearestReaching(*engine.Root(i), reach);
  return reach.best != nullptr ? reach.best : exact;
}

void PointerRouter::Dispatch(Engine& engine) {
  // Events queued by the handlers themselves wait for the next frame.
  std::vector<PointerInput> inputs = std::exchange(_queue, {});
  for (const PointerInput& input : inputs) Handle(engine, input);
}

void PointerRouter::UpdateHover(PointerState& state, Object* hit, const PointerInput& input) {
  std::vector<ObjectHandle> now;
  for (Object* at = hit; at != nullptr; at = at->Parent()) now.emplace_back(at);
  PointerEvent event{input.pointerId, input.position, input.position - state.lastPosition,
                     state.pressPosition, state.press.Get()};
  // Going from [icon, button, panel] to [panel] sends exit to icon, then button. Send ignores
  // handles whose object is gone.
  for (const ObjectHandle& was : state.hovered) {
    if (std::find(now.begin(), now.end(), was) == now.end()) {
      Send(was.Get(), [&](Component& c) { c.OnPointerExit(event); });
    }
  }
  state.hovered = std::move(now);
}

void PointerRouter::Handle(Engine& engine, const PointerInput& input) {
  // Creates the state on a pointer's first report. References into a std::map survive later
  // insertions, so nested calls may add other pointers.
  PointerState& state = _pointers[input.pointerId];
  Object* hit = HitTestReaching(engine, input.position, _minimumTarget);
  PointerEvent event{input.pointerId, input.position, input.position - state.lastPosition,
                     state.pressPosition, state.press.Get()};

  switch (input.type) {
    case PointerInput::Type::Down: {
      UpdateHover(state, hit, input);
      // Press and drag targets are looked up separately, so a button can take the press while a
      // parent takes the drag. If nothing handles pointer events, the hit object itself becomes
      // the press target.
      Object* press = FindUp(hit, [](const Component& c) { return c.HandlesPointer(); });
      if (press == nullptr) press = hit;
      // Starts a fresh press but carries the hover list over, since UpdateHover has just brought
      // it up to date.
      state = PointerState{true,
                           false,
                           true,
                           press,
                           FindUp(hit, [](const Component& c) { return c.HandlesDrag(); }),
                           std::move(state.hovered),
                           input.position,
                           input.position};
      // The event was built from the state before this press, so its press fields and delta are
      // replaced.
      event.pressPosition = input.position;
      event.pressed = press;
      event.delta = {};
      Send(press, [&](Component& c) { c.OnPointerDown(event); });
      break;
    }
    case PointerInput::Type::Move: {
      UpdateHover(state, hit, input);
      if (state.down) {
        const Vec2 moved = input.position - state.pressPosition;
        // Measured from the press, not from the last move, so slow movement adds up. With a
        // threshold of 10, a move by (6, 8) has length 10 and starts the drag; the same report
        // then also sends OnDrag.
        if (!state.dragging && std::hypot(moved.x, moved.y) >= _dragThreshold) {
          state.dragging = true;
          state.eligibleForClick = false;
          Send(state.drag.Get(), [&](Component& c) { c.OnBeginDrag(event); });
        }
        if (state.dragging) Send(state.drag.Get(), [&](Component& c) { c.OnDrag(event); });
      }
      // Updated even while the pointer is up, so the next delta covers only the latest step.
      state.lastPosition = input.position;
      break;
    }
    case PointerInput::Type::Up: {
      // An Up without a preceding Down has no press to finish.
      if (!state.down) break;
      // A release at a new position is first played as a Move, so hover and the drag threshold see
      // the final point. That Move already reported the distance, hence the zero delta afterwards.
      if (input.position != state.lastPosition) {
        Handle(engine, {PointerInput::Type::Move, input.pointerId, input.position, input.touch});
        event.delta = {};
      }
      PointerState& current = _pointers[input.pointerId];
      Object* press = current.press.Get();
      Send(press, [&](Component& c) { c.OnPointerUp(event); });
      Object* releasedOn = FindUp(hit, [](const Component& c) { return c.HandlesPointer(); });
      if (releasedOn == nullptr) releasedOn = hit;
      // Eligibility is read after the replayed Move, so a last jump beyond the threshold cancels
      // the click. The order is Up, then Click, then EndDrag.
      if (current.eligibleForClick && press != nullptr && releasedOn == press) {
        Send(press, [&](Component& c) { c.OnPointerClick(event); });
      }
      if (current.dragging) Send(current.drag.Get(), [&](Component& c) { c.OnEndDrag(event); });
      current.down = false;
      current.dragging = false;
      current.press.Reset();
      current.drag.Reset();
      // A lifted finger is over nothing, so a null hit sends exit to the whole hover list; a mouse
      // keeps its hover.
      if (input.touch) UpdateHover(current, nullptr, input);
      break;
    }
  }
}

}  // namespace cw
