#pragma once

#include "engine/handle.hpp"
#include "engine/pointer_event.hpp"

namespace cw {

class Engine;
class Object;

// Behaviour attached to an object. The object owns its components; keep a Handle<T> to refer to
// one across calls. A component may use GetObject() already in its constructor.
class Component : public Tracked {
 public:
  Component();
  ~Component() override;

  Object& GetObject() const { return *_object; }
  Engine& GetEngine() const;

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled) { _enabled = enabled; }
  // Removes this component at the end of the frame; from now on it gets no calls.
  void Destroy();

  // Once, just before the first Update this component receives.
  virtual void Start() {}
  // Every frame while the object is active in the hierarchy; dt is the frame's duration.
  virtual void Update(float /*dt*/) {}
  // On every fixed step (0.005 s of engine time), before the frame's Update.
  virtual void FixedUpdate(float /*step*/) {}

  // Pointer events, delivered at the start of a frame to the topmost touch target under the
  // pointer (down/up/click/exit) or to the nearest object handling drags (the drag events).
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnPointerExit(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}

  // Whether this component wants the drag events; a drag goes to the nearest object, from the
  // pressed one upwards, that has such a component.
  virtual bool HandlesDrag() const { return false; }
  // Whether this component wants down/up/click; they go to the nearest such object from the one
  // under the pointer upwards (or to that object itself when none wants them).
  virtual bool HandlesPointer() const { return false; }
  // Whether the pointer can hit the object because of this component (images, by default).
  virtual bool IsTouchTarget() const { return false; }
  // Whether this component keeps the pointer off the parts of the object's children that lie
  // outside the object's rectangle (a mask does).
  virtual bool ClipsTouches() const { return false; }

 private:
  friend class Object;
  friend class Engine;
  Object* _object;
  bool _enabled = true;
  bool _started = false;
};

namespace detail {
// The object whose AddComponent is running, read by Component's constructor.
Object*& ConstructingObject();
}  // namespace detail

}  // namespace cw
