#pragma once

#include "engine/geometry.hpp"

namespace cw {

class Object;

// One pointer event as a component receives it. Positions are in world (layout) units.
struct PointerEvent {
  int pointerId = 0;          // 0 for the mouse, the finger's id for touches
  Vec2 position;              // where the pointer is now
  Vec2 delta;                 // movement since the previous event of this pointer
  Vec2 pressPosition;         // where the pointer went down
  Object* pressed = nullptr;  // the object that took the press (valid during the call only)
};

}  // namespace cw
