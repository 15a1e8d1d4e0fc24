#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "rules/fast_evaluator.hpp"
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
  // The deck in BuildDeck's order: the cards' deck indexes.
  const std::vector<int>& deck() const { return deck_; }
  int deckSize() const { return cards_; }
  // The row of every five-card hand; the analyzer itself does without, so it is built (on the
  // threads given at construction) only when first asked for.
  const HandTable& table() const;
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
  // Final hands holding the subset `index` of `size` cards, per row, added times `sign`; for
  // the five dealt cards themselves, their row `row5`.
  void AddCounts(int size, std::int64_t index, int row5, std::int64_t sign, std::int64_t* to) const;
  void SubsetSums(const std::array<std::int64_t, 32>& index, const std::array<int, 32>& size,
                  int row5, std::array<std::int64_t, 32>& full,
                  std::array<std::int64_t, 32>& unit) const;
  // The row of five distinct deck indexes.
  int RowOf(const std::array<int, 5>& cards) const {
    return evaluator_.RowOfKey(
        keys_[static_cast<std::size_t>(cards[0])] + keys_[static_cast<std::size_t>(cards[1])] +
        keys_[static_cast<std::size_t>(cards[2])] + keys_[static_cast<std::size_t>(cards[3])] +
        keys_[static_cast<std::size_t>(cards[4])]);
  }

  VariantFields variant_;
  std::vector<int> deck_;
  FastEvaluator evaluator_;
  std::array<CardKey, 64> keys_{};  // by deck index
  int threads_ = 1;
  mutable std::once_flag tableBuilt_;
  mutable std::unique_ptr<HandTable> table_;
  int rows_ = 0;
  int cards_ = 0;
  // Per subset of 0..4 cards, the pays summed over the final hands holding it and, beside them,
  // those hands per row: a 4-card subset is in at most 50 of them, a 3-card one in at most 1,275,
  // so those count in one and two bytes. Sixteen places a subset, so that an entry is copied or
  // summed in one fixed-size step, and each is made and copied in one piece; the counts of a
  // 4-card subset come in the cache line of its pays.
  template <class Count>
  struct Entry {
    Pays pays;
    std::array<Count, 16> counts{};
  };
  std::vector<Entry<std::uint8_t>> entries4_;
  std::vector<Entry<std::uint16_t>> entries3_;
  std::array<std::vector<Entry<std::uint32_t>>, 3> entriesSmall_;
  // Where each size's entries start and how far apart they are, for the pays of any subset.
  std::array<const unsigned char*, 5> entryBase_{};
  std::array<std::size_t, 5> entryStride_{};
  const Pays& PaysAt(int size, std::int64_t index) const {
    const auto s = static_cast<std::size_t>(size);
    return *reinterpret_cast<const Pays*>(entryBase_[s] +
                                          static_cast<std::size_t>(index) * entryStride_[s]);
  }
};

}  // namespace cw::rules
