#pragma once

#include "engine/object.hpp"

namespace cw {

// Puts a factory-made object into a screen: under `parent` (keeping its local values), then at
// (x, y) of the parent. Returns the child for chaining.
inline Object* Attach(Object* child, Object* parent, float x, float y) {
  child->SetParent(parent);
  child->SetLocalPosition(x, y);
  return child;
}

}  // namespace cw
