#include "engine/handle.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace cw {
namespace {

struct Thing : Tracked {};

using Pair = std::pair<std::uint32_t, std::uint32_t>;

TEST(SlotTable, ASlotAtItsLastGenerationIsRetiredNotReused) {
  detail::SlotTable table(3);
  Thing a, b;
  std::vector<Pair> stale;
  for (std::uint32_t generation = 1; generation <= 3; ++generation) {
    const auto taken = table.Take(&a);
    EXPECT_EQ(taken.slot, 0u);
    EXPECT_EQ(taken.generation, generation);
    EXPECT_EQ(table.LookUp(taken.slot, taken.generation), &a);
    table.Release(taken.slot);
    stale.emplace_back(taken.slot, taken.generation);
  }
  EXPECT_EQ(table.RetiredCount(), 1u);
  // Going round would give slot 0 generation 1 again; a fresh slot is taken instead.
  const auto next = table.Take(&b);
  EXPECT_EQ(next.slot, 1u);
  EXPECT_EQ(next.generation, 1u);
  for (const auto& [slot, generation] : stale) {
    EXPECT_EQ(table.LookUp(slot, generation), nullptr) << slot << "/" << generation;
  }
  // An empty handle's generation finds nothing in the retired slot either.
  EXPECT_EQ(table.LookUp(0, 0), nullptr);
  EXPECT_EQ(table.LookUp(next.slot, next.generation), &b);
}

TEST(SlotTable, NoSlotAndGenerationIsEverHandedOutTwice) {
  // Many short lives over a few slots with a tiny generation range: every pair is new, and only
  // the pairs of things still alive find anything.
  detail::SlotTable table(4);
  std::vector<Thing> things(3);
  std::set<Pair> seen;
  std::vector<Pair> live;
  // 48 rounds of three lives use each slot to its last generation.
  for (int round = 0; round < 48; ++round) {
    for (Thing& thing : things) {
      const auto taken = table.Take(&thing);
      EXPECT_TRUE(seen.emplace(taken.slot, taken.generation).second)
          << "slot " << taken.slot << " generation " << taken.generation << " round " << round;
      live.emplace_back(taken.slot, taken.generation);
    }
    for (const auto& [slot, generation] : seen) {
      const bool alive = std::find(live.begin(), live.end(), Pair{slot, generation}) != live.end();
      EXPECT_EQ(table.LookUp(slot, generation) != nullptr, alive) << slot << "/" << generation;
    }
    for (const auto& [slot, generation] : live) table.Release(slot);
    live.clear();
  }
  EXPECT_EQ(table.SlotCount() * 4, seen.size());
  EXPECT_EQ(table.RetiredCount(), table.SlotCount());
}

TEST(SlotTable, TheProcessTableHandsOutNonZeroGenerations) {
  Thing thing;
  EXPECT_NE(thing.HandleGeneration(), 0u);
  EXPECT_EQ(detail::LookUpTracked(thing.HandleSlot(), thing.HandleGeneration()), &thing);
  EXPECT_EQ(detail::LookUpTracked(thing.HandleSlot(), 0), nullptr);
}

#ifndef NDEBUG
TEST(SlotTableDeathTest, ReleasingAFreeSlotIsAProgrammerError) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  detail::SlotTable table;
  Thing thing;
  const auto taken = table.Take(&thing);
  table.Release(taken.slot);
  EXPECT_DEATH(table.Release(taken.slot), "assertion failed: .*target != nullptr");
  EXPECT_DEATH(table.Release(7), "assertion failed: index < _slots.size");
}
#endif

}  // namespace
}  // namespace cw
