#pragma once

#include <map>
#include <vector>

#include "engine/geometry.hpp"
#include "engine/handle.hpp"

namespace cw {

class Engine;
class Object;

// A raw pointer report from the window or the script driver, in world units.
struct PointerInput {
  enum class Type { Down, Move, Up };
  Type type = Type::Down;
  int pointerId = 0;
  Vec2 position;
  bool touch = true;  // a finger: lifting it also leaves whatever it was over
};

// The topmost active touch target under a point, in reverse draw order (children over their
// parent, later siblings over earlier ones, later roots over earlier ones). Children of a mask
// can only be hit inside the mask's rectangle. Null when nothing takes the point.
Object* HitTest(const Engine& engine, Vec2 world);
// As HitTest, but a finger also reaches a small target near the point: when the point hits
// nothing that takes pointer events, the nearest target that does and is drawn over what was
// hit (so nothing under a popup's cover is reached), whose rectangle grown to at least
// `minimumSize` world units each way (centred) holds the point. A target actually under the
// point always wins over a neighbour's grown reach.
Object* HitTestReaching(const Engine& engine, Vec2 world, float minimumSize);

// Turns pointer reports into component events during the input phase of a frame.
// - Down goes to the nearest object, from the one hit upwards, with a component that handles
//   pointer events (buttons, toggles); Up goes to that same object.
// - Click follows Up when the pointer is released over the same target and has not dragged.
// - Moving further than the drag threshold from the press starts a drag: the nearest object from
//   the hit one upwards that handles drags gets begin/drag/end, and no click follows.
// - Exit goes to every object the pointer stops being over (the hit object and its parents).
class PointerRouter {
 public:
  void Queue(const PointerInput& input) { _queue.push_back(input); }
  bool HasQueued() const { return !_queue.empty(); }
  // Runs at the start of a frame: delivers what was queued since the last one.
  void Dispatch(Engine& engine);
  void SetDragThreshold(float units) { _dragThreshold = units; }
  float DragThreshold() const { return _dragThreshold; }
  // The least size a target is reached at, in world units (see HitTestReaching); 0: exact.
  void SetMinimumTargetSize(float units) { _minimumTarget = units; }
  float MinimumTargetSize() const { return _minimumTarget; }

 private:
  struct PointerState {
    bool down = false;
    bool dragging = false;
    bool eligibleForClick = false;
    ObjectHandle press;
    ObjectHandle drag;
    std::vector<ObjectHandle> hovered;  // hit object, then its parents
    Vec2 pressPosition;
    Vec2 lastPosition;
  };
  void Handle(Engine& engine, const PointerInput& input);
  void UpdateHover(PointerState& state, Object* hit, const PointerInput& input);

  std::vector<PointerInput> _queue;
  std::map<int, PointerState> _pointers;
  float _dragThreshold = 10;
  float _minimumTarget = 0;
};

}  // namespace cw
