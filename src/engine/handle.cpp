#include "engine/handle.hpp"

#include "engine/assert.hpp"

namespace cw {
namespace {

// Process-wide so that a handle stays answerable even after the engine that made its target is
// gone.
detail::SlotTable& Table() {
  static detail::SlotTable table;
  return table;
}

}  // namespace

detail::SlotTable::Taken detail::SlotTable::Take(Tracked* target) {
  std::uint32_t index;
  if (_free.empty()) {
    index = static_cast<std::uint32_t>(_slots.size());
    _slots.push_back({});
  } else {
    // Most recently freed first: reuse happens soon, which is what the generation guards against.
    index = _free.back();
    _free.pop_back();
  }
  Slot& slot = _slots[index];
  slot.target = target;
  return {index, slot.generation};
}

void detail::SlotTable::Release(std::uint32_t index) {
  CW_ASSERT(index < _slots.size() && _slots[index].target != nullptr);
  Slot& slot = _slots[index];
  slot.target = nullptr;
  if (slot.generation >= _last) {
    // Generation 0 is what an empty handle holds, so it is never handed out either.
    slot.generation = 0;
    ++_retired;
    return;
  }
  ++slot.generation;
  _free.push_back(index);
}

Tracked* detail::SlotTable::LookUp(std::uint32_t index, std::uint32_t generation) const {
  if (index >= _slots.size()) return nullptr;
  const Slot& slot = _slots[index];
  return slot.generation == generation ? slot.target : nullptr;
}

Tracked::Tracked() {
  const detail::SlotTable::Taken taken = Table().Take(this);
  _slot = taken.slot;
  _generation = taken.generation;
}

Tracked::~Tracked() {
  Table().Release(_slot);
}

Tracked* detail::LookUpTracked(std::uint32_t slot, std::uint32_t generation) {
  return Table().LookUp(slot, generation);
}

}  // namespace cw
