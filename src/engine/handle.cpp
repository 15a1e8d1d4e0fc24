#include "engine/handle.hpp"

#include <vector>

namespace cw {
namespace {

struct Slot {
  Tracked* target = nullptr;
  std::uint32_t generation = 1;
};

// The table of live things. Process-wide so that a handle stays answerable even after the engine
// that made its target is gone; main thread only.
struct SlotTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> free;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Tracked::Tracked() {
  SlotTable& table = Table();
  if (table.free.empty()) {
    _slot = static_cast<std::uint32_t>(table.slots.size());
    table.slots.push_back({});
  } else {
    // Most recently freed first: reuse happens soon, which is what the generation guards against.
    _slot = table.free.back();
    table.free.pop_back();
  }
  Slot& slot = table.slots[_slot];
  slot.target = this;
  _generation = slot.generation;
}

Tracked::~Tracked() {
  SlotTable& table = Table();
  Slot& slot = table.slots[_slot];
  slot.target = nullptr;
  ++slot.generation;
  if (slot.generation == 0) slot.generation = 1;
  table.free.push_back(_slot);
}

Tracked* detail::LookUpTracked(std::uint32_t slot, std::uint32_t generation) {
  const SlotTable& table = Table();
  if (slot >= table.slots.size()) return nullptr;
  const Slot& entry = table.slots[slot];
  return entry.generation == generation ? entry.target : nullptr;
}

}  // namespace cw
