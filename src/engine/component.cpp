/*
 * Ties a component to the object under construction through a shared static slot, and splits
 * destruction into an immediate mark and a queued deletion.
 */
#include "engine/component.hpp"

#include "engine/engine.hpp"
#include "engine/object.hpp"

namespace cw {

Object*& detail::ConstructingObject() {
  static Object* constructing = nullptr;
  return constructing;
}

Component::Component() : _object(detail::ConstructingObject()) {}

Component::~Component() = default;

Engine& Component::GetEngine() const {
  return _object->GetEngine();
}

void Component::Destroy() {
  if (IsBeingDestroyed()) return;
  MarkDying();
  _object->GetEngine().QueueDestroy(this);
}

}  // namespace cw
