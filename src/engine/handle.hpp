#pragma once

#include <cstdint>

namespace cw {

// Anything a handle can point at: objects and components. Each one takes a slot in a table of
// live things; the slot's generation changes when the thing is deleted, so a handle kept from
// before reads as null even when the slot (or the memory) is reused by something new.
class Tracked {
 public:
  Tracked();
  virtual ~Tracked();
  Tracked(const Tracked&) = delete;
  Tracked& operator=(const Tracked&) = delete;

  std::uint32_t HandleSlot() const { return _slot; }
  std::uint32_t HandleGeneration() const { return _generation; }
  // True from the moment Destroy() is called until the thing is deleted at the end of the frame.
  bool IsBeingDestroyed() const { return _dying; }

 protected:
  void MarkDying() { _dying = true; }

 private:
  std::uint32_t _slot;
  std::uint32_t _generation;
  bool _dying = false;
};

namespace detail {
Tracked* LookUpTracked(std::uint32_t slot, std::uint32_t generation);
}

// A weak reference to an object or a component. Get() is null once the target has been deleted
// (at the end of the frame in which it was destroyed); Alive() is false already from Destroy().
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(T* target) {  // NOLINT: implicit on purpose, handles are taken from plain pointers
    if (target != nullptr) {
      _slot = target->HandleSlot();
      _generation = target->HandleGeneration();
    }
  }

  T* Get() const {
    Tracked* tracked = detail::LookUpTracked(_slot, _generation);
    return tracked == nullptr ? nullptr : static_cast<T*>(tracked);
  }
  bool Alive() const {
    const T* target = Get();
    return target != nullptr && !target->IsBeingDestroyed();
  }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  void Reset() { *this = Handle{}; }
  friend bool operator==(const Handle& l, const Handle& r) {
    return l._slot == r._slot && l._generation == r._generation;
  }

 private:
  std::uint32_t _slot = UINT32_MAX;
  std::uint32_t _generation = 0;
};

class Object;
using ObjectHandle = Handle<Object>;

}  // namespace cw
