// CheckHand over every 5-card hand of a variant's deck.
#include <benchmark/benchmark.h>

#include <vector>

#include "all_hands.hpp"
#include "rules/auto_hold.hpp"
#include "rules/evaluator.hpp"
#include "rules/variants.hpp"

namespace {

using cw::rules::GAME;
using cw::rules::Hand;

using cw::bench::AllHands;

void CheckEveryHand(benchmark::State& state) {
  // Benchmark arguments are plain integers, so the game travels as its enum value and is cast back
  // here.
  const auto game = static_cast<GAME>(state.range(0));
  const cw::rules::VariantFields v = cw::rules::LoadVariant(game);
  // Built before the timed loop, so that only the CheckHand calls are measured.
  const std::vector<Hand> hands = AllHands(v);
  for (auto _ : state) {
    int sum = 0;
    for (const Hand& hand : hands) sum += cw::rules::CheckHand(hand, v.reward_type);
    // The sum gives every result a use; otherwise the compiler could drop the calls.
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands.size()));
  state.SetLabel(std::string(cw::rules::GameName(game)));
}

// Times the choice of cards to hold over the whole jacks or better deck. No hand is filtered out
// by its row, so those with any CheckHand result are in the count.
void HoldEveryPayingHand(benchmark::State& state) {
  const cw::rules::VariantFields v = cw::rules::LoadVariant(GAME::jacks_or_better);
  std::vector<Hand> hands = AllHands(v);
  std::vector<int> rows;
  // rows[i] belongs to hands[i], so the two must stay in the same order. Working the rows out here
  // keeps CheckHand's cost out of the timing.
  for (const Hand& hand : hands) rows.push_back(cw::rules::CheckHand(hand, v.reward_type));
  for (auto _ : state) {
    int sum = 0;
    for (std::size_t i = 0; i < hands.size(); ++i) {
      sum += cw::rules::CheckCardsToHold(hands[i], v.reward_type, rows[i]).size();
    }
    benchmark::DoNotOptimize(sum);
  }
  // One item is one hand, which makes the reported rate hands per second.
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(hands.size()));
}

BENCHMARK(CheckEveryHand)
    ->Arg(static_cast<int>(GAME::jacks_or_better))
    ->Arg(static_cast<int>(GAME::deuces_wild))
    ->Arg(static_cast<int>(GAME::joker_poker))
    ->Arg(static_cast<int>(GAME::double_joker_poker))
    ->Arg(static_cast<int>(GAME::ace_n_deuce_bonus_poker))
    ->Arg(static_cast<int>(GAME::deuces_n_joker_poker))
    ->Unit(benchmark::kMillisecond);
BENCHMARK(HoldEveryPayingHand)->Unit(benchmark::kMillisecond);

}  // namespace
