#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "rules/analyzer.hpp"
#include "rules/card.hpp"
#include "rules/hold_values.hpp"

namespace cw::rules {

// The pays a bet is judged by: the maximum bet has pays of its own (reward_full), a smaller bet
// is paid `bet` times reward_unit.
PayScale ScaleOfBet(int bet);

// An amount of credits as an exact fraction, denominator positive.
struct Credits {
  std::int64_t numerator = 0;
  std::int64_t denominator = 1;

  // To the nearest hundredth of a credit, halves away from zero.
  std::int64_t Hundredths() const;
  bool operator==(const Credits&) const = default;
};

// What the trainer makes of one chosen hold.
struct HoldVerdict {
  unsigned chosen = 0;  // position mask of the hold played
  unsigned best = 0;    // position mask of the best hold
  // Only a hold worth less than the best: one worth exactly as much (another suit of the same
  // cards, say) is no mistake, even when the tie rule ranks it second.
  bool mistake = false;
  Credits cost;                     // over the whole round: every hand, at the bet
  std::int64_t costHundredths = 0;  // cost.Hundredths()
};

// The expected value of all 32 holds of one dealt hand at one bet and hand count.
struct TrainerAdvice {
  static constexpr int kMaxHands = 100;

  Hand dealt{};
  int bet = 0;
  int hands = 0;
  std::array<HoldValue, 32> holds{};  // by position mask (bit p: position p held)
  // The best hold at this bet: the highest expected pay compared exactly, then the fewest cards,
  // then the one holding the lowest position where two differ (Analyzer::Better).
  unsigned best = 0;

  // What one hand is expected to pay with this hold, in credits at the bet.
  Credits HandValue(unsigned mask) const;
  // The same per credit bet, as `cardwright analyze --hand` prints it.
  double PerCredit(unsigned mask) const;
  // The whole round's expected loss against the best hold: (EV(best) - EV(mask)) x hands, with
  // EV in credits at the bet, so hands x bet x the per-credit difference.
  HoldVerdict Judge(unsigned mask) const;
  // The 32 masks, best first by the order above.
  std::array<unsigned, 32> Ranked() const;
};

// Every hold of `dealt` from the variant's tables; empty when the codes are not five cards of the
// deck, the bet is not 1 to MAXBET or the hands not 1 to kMaxHands.
[[nodiscard]] std::optional<TrainerAdvice> Advise(const HoldEvaluator& tables, const Hand& dealt,
                                                  int bet, int hands);

// The position mask of a hand's held flags.
unsigned HoldMask(const std::array<bool, 5>& held);

// "12.35", "-0.50": hundredths of a credit as credits with two decimals.
std::string CreditsText(std::int64_t hundredths);

// The trainer's figures over a session: rounds judged, mistakes among them and what those cost.
// Each mistake counts at its cost rounded to the hundredth (Credits::Hundredths), so the total
// is the sum of the costs as they were shown.
class TrainerTally {
 public:
  // Once a round, with the holds its draw went on with.
  void Add(const HoldVerdict& verdict);
  void Reset() { *this = TrainerTally(); }

  std::int64_t Rounds() const { return rounds_; }
  std::int64_t Mistakes() const { return mistakes_; }
  std::int64_t LostHundredths() const { return lostHundredths_; }
  // Rounds without a mistake, in tenths of a per cent rounded down, so 100.0% means none; empty
  // before the first round.
  std::optional<std::int64_t> AccuracyTenths() const;
  // "96.7%", or "-" before the first round.
  std::string AccuracyText() const;

 private:
  std::int64_t rounds_ = 0;
  std::int64_t mistakes_ = 0;
  std::int64_t lostHundredths_ = 0;
};

}  // namespace cw::rules
