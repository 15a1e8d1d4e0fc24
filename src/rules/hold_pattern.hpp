#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/card.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// What a hold is, in the words of a strategy chart. Every hold of a dealt hand has one
// description (its features); a chart line is a pattern that names some of those features and
// leaves the rest open, so "4 TO A FLUSH" fits every four-card flush draw and "4 TO A FLUSH WITH
// 2 HIGH CARDS" only some of them.
enum class HoldKind : std::int8_t {
  none,           // a hold no line names (a stray kicker, three cards of nothing)
  discard,        // hold nothing
  wilds,          // the wild cards alone
  pat,            // all five cards of a dealt paying hand
  group,          // n of a kind or two pair, with the wild cards held
  royal,          // cards to a royal flush
  straightFlush,  // cards to a straight flush that is no royal
  flush,          // three or four cards of one suit
  straight,       // cards to a straight, not all of one suit
  highCards,      // one to three high cards, not all of one suit
};

// A group's detail: two pair, or a kind held with one kicker (10 + the kind's size).
inline constexpr int kTwoPairDetail = 22;
inline constexpr int kKickerDetail = 10;

// Penalty bits: a discarded card that would have helped the draw.
inline constexpr int kFlushPenalty = 1;     // a discard of the held suit
inline constexpr int kStraightPenalty = 2;  // a discard that fits a straight with the held cards

struct HoldFeatures {
  HoldKind kind = HoldKind::none;
  int cards = 0;  // held, wild cards included
  int wild = 0;   // wild cards held
  // pat: the hand type made; group: the size of the kind with the wild cards (2..5), that plus
  // kKickerDetail with a kicker, or kTwoPairDetail; straight and straight flush: how many
  // five-rank windows hold the natural ranks.
  int detail = 0;
  // group: the rank class of the kind (see PatternContext), a pair 1 when it pays, the kicker's
  // rank with a kicker; draws and high cards: high cards held.
  int klass = 0;
  unsigned ranks = 0;  // bit r: a natural card of rank r is held (ace 14); a kicker's is not
  int penalty = 0;     // kFlushPenalty | kStraightPenalty
};

// The facts of a table that patterns are read against.
struct PatternContext {
  int highRank = 0;  // lowest rank whose pair pays; 0 when no single pair pays
  bool pairPays = false;
  int wildKind = 0;  // 0 none, 1 deuces, 2 jokers, 3 deuces and a joker
  // Ranks grouped by what four of them (with any kicker or wild card) can be paid as: bonus
  // tables split aces, 2-4 and 5-K; a flat table has one class.
  std::array<int, 15> rankClass{};
  int classes = 1;
  std::array<unsigned, 15> classRanks{};  // by class: its ranks as bits

  static PatternContext Of(const VariantFields& variant);
};

// The features of holding `mask` of `dealt` (five cards of the variant's deck).
HoldFeatures Describe(const PatternContext& context, const VariantFields& variant,
                      const Hand& dealt, unsigned mask);

// A chart line's pattern: the features it names, the others open.
struct HoldPattern {
  HoldKind kind = HoldKind::none;
  int cards = -1;
  int wild = -1;
  int detail = -1;
  int klass = -1;
  int ranks = -1;  // bit set of ranks, -1 open
  int penalty = -1;

  bool Fits(const HoldFeatures& f) const;
  // One number per pattern, for keeping them in maps and files.
  std::uint64_t Key() const;
  static HoldPattern FromKey(std::uint64_t key);
  bool operator==(const HoldPattern&) const = default;
};

// The patterns a hold can be named by, from the coarsest ("LOW PAIR") to the finest (the ranks
// and penalty cards); empty for a hold of kind none.
std::vector<HoldPattern> PatternsOf(const HoldFeatures& features);

// "4 TO A FLUSH WITH 2 HIGH CARDS", "1 DEUCE: FOUR OF A KIND", "KQJ UNSUITED".
std::string PatternText(const HoldPattern& pattern, const PatternContext& context);

// When a line fits more than one hold of a hand, the one with the lower cards is held (compared
// from the highest natural card down), then the lower positions: "hold the lower cards".
bool LowerHold(const Hand& dealt, unsigned a, unsigned b);

// The hold a pattern picks in a dealt hand: the fitting hold by LowerHold; empty when none fits.
std::optional<unsigned> PatternHold(const HoldPattern& pattern, const PatternContext& context,
                                    const VariantFields& variant, const Hand& dealt);

}  // namespace cw::rules
