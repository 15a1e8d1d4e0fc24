#pragma once

#include <cstdint>
#include <vector>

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

// Slots of live things, each with a generation that changes whenever its thing is deleted. A
// slot whose generation has run through every value up to `lastGeneration` is retired rather
// than reused: going round again would make some handle kept from long ago match a new thing.
// The process keeps one table (main thread only); tests make small ones to reach the end.
class SlotTable {
 public:
  explicit SlotTable(std::uint32_t lastGeneration = UINT32_MAX) : _last(lastGeneration) {}

  struct Taken {
    std::uint32_t slot;
    std::uint32_t generation;
  };
  [[nodiscard]] Taken Take(Tracked* target);
  void Release(std::uint32_t slot);
  Tracked* LookUp(std::uint32_t slot, std::uint32_t generation) const;
  std::size_t SlotCount() const { return _slots.size(); }
  std::size_t RetiredCount() const { return _retired; }

 private:
  struct Slot {
    Tracked* target = nullptr;
    std::uint32_t generation = 1;
  };
  std::vector<Slot> _slots;
  std::vector<std::uint32_t> _free;
  std::size_t _retired = 0;
  std::uint32_t _last;
};

Tracked* LookUpTracked(std::uint32_t slot, std::uint32_t generation);

}  // namespace detail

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
