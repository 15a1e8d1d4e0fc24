#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "rules/hand_table.hpp"
#include "rules/variants.hpp"

namespace cw::rules {

// Which pays a hold is judged by: the maximum bet's (reward_full / 5 per credit) or one credit's.
enum class PayScale { maxBet, oneCredit };

// One way to hold a dealt hand and what it is worth over every possible draw.
struct HoldValue {
  unsigned mask = 0;           // bit p: position p of the dealt hand is held
  int held = 0;                // cards held
  std::int64_t draws = 0;      // equally likely draws: C(cards left, 5 - held)
  std::int64_t totalFull = 0;  // sum over the draws of reward_full
  std::int64_t totalUnit = 0;  // sum over the draws of reward_unit

  // Expected pay per credit bet.
  double PerCredit(PayScale scale) const {
    return scale == PayScale::maxBet
               ? static_cast<double>(totalFull) / (5.0 * static_cast<double>(draws))
               : static_cast<double>(totalUnit) / static_cast<double>(draws);
  }
};

// The return of a variant under perfect play at one pay scale.
struct ScaleReturn {
  double perCredit = 0;              // expected pay per credit bet (1.0 is an even game)
  std::vector<double> rowFrequency;  // chance of ending in each row; no win last
};

struct VariantReturn {
  ScaleReturn maxBet;
  ScaleReturn oneCredit;
  std::int64_t dealtClasses = 0;  // dealt hands analysed, one per suit pattern
};

// Exact expected pays of every hold, from the sums of the pays of all final hands that contain
// each subset of up to four cards, taken once per variant; each hold's total then comes from the
// subsets of the dealt hand by inclusion and exclusion over the discarded cards.
class Analyzer {
 public:
  // Builds the tables on up to `threads` threads; the same tables for any number.
  explicit Analyzer(const VariantFields& variant, int threads = 1);

  const VariantFields& variant() const { return variant_; }
  const HandTable& table() const { return table_; }
  int rows() const { return rows_; }

  // All 32 holds of a dealt hand (five distinct cards of this deck), indexed by mask.
  // False when the codes are not five cards of the deck.
  bool Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const;

  // Whether hold `a` ranks before `b`: the higher expected pay (compared exactly), then fewer
  // cards, then the lower positions.
  static bool Better(const HoldValue& a, const HoldValue& b, PayScale scale);

  // The best of the 32 holds by that order.
  static HoldValue Best(const std::array<HoldValue, 32>& holds, PayScale scale);

  // For a hold, how many of its draws end in each row (no win last).
  bool RowCounts(const Hand& dealt, unsigned mask, std::vector<std::int64_t>& counts) const;

  // Every dealt hand, up to suit symmetry, played perfectly, on up to `threads` threads sharing
  // these tables. Equal for any number of threads.
  VariantReturn Return(int threads = 1) const;

  // The bytes of the tables.
  std::size_t MemoryBytes() const;

 private:
  struct Pays {
    std::int64_t full = 0;
    std::int64_t unit = 0;
  };
  struct Dealt;
  // Final hands holding the subset `index` of `size` cards, per row, added times `sign`.
  void AddCounts(int size, std::int64_t index, std::int64_t sign, std::int64_t* to) const;
  void SubsetSums(const std::array<std::int64_t, 32>& index, const std::array<int, 32>& size,
                  std::array<std::int64_t, 32>& full, std::array<std::int64_t, 32>& unit) const;

  VariantFields variant_;
  HandTable table_;
  int rows_ = 0;
  int cards_ = 0;
  // Per subset of 0..4 cards, the final hands holding it in each row: a 4-card subset is in at
  // most 50 of them, a 3-card one in at most 1,275, so those take one and two bytes a row.
  std::vector<std::uint8_t> counts4_;
  std::vector<std::uint16_t> counts3_;
  std::array<std::vector<std::uint32_t>, 3> countsSmall_;
  // Per subset of 0..4 cards, the pays summed over those final hands.
  std::array<std::vector<Pays>, 5> pays_;
};

}  // namespace cw::rules
