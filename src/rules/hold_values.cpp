/*
 * Works out what each of the 32 ways to hold cards of a dealt hand pays in total over all draws,
 * without storing a row for every hand. The constructor precomputes the totals over the whole deck
 * and over the hands containing one card of each rank, which are the costliest to enumerate. Holds
 * then enumerates only the final hands containing two or more dealt cards, and turns these
 * overlapping sums into totals per hold by subtraction.
 */
#include "rules/hold_values.hpp"

#include <algorithm>
#include <bit>
#include <thread>

#include "rules/hand_table.hpp"
#include "rules/hold_sums.hpp"

namespace cw::rules {
namespace {

// RowOfKeys gives -1 to 14, so row + 1 always fits.
constexpr std::size_t kCounts = 16;  // no win, then up to 15 rows

// Adds to counts[row + 1] every hand made of the partial keys and `Need` more cards taken from
// rest[0..n), each subset once (the last card chosen is the highest of the subset).
template <int Need>
void CountCompletions(const FastEvaluator& evaluator, std::uint32_t rank, std::uint32_t suit,
                      const CardKey* rest, int n, std::uint32_t* counts) {
  // The test has to be made at compile time, or the template would go on instantiating itself
  // below zero.
  if constexpr (Need == 0) {
    ++counts[evaluator.RowOfKeys(rank, suit) + 1];
  } else {
    // Starts at Need - 1 because the cards still to come are taken from below i. With Need = 2 and
    // n = 3, i = 1 pairs with 0 and i = 2 with 0 and 1, which makes the C(3, 2) = 3 subsets.
    for (int i = Need - 1; i < n; ++i) {
      CountCompletions<Need - 1>(evaluator, rank + rest[i].rank, suit & rest[i].suit, rest, i,
                                 counts);
    }
  }
}

// Picks the template for a count known only at run time. The default case completes with four
// cards, so `need` must be 0 to 4.
void Complete(const FastEvaluator& evaluator, std::uint32_t rank, std::uint32_t suit, int need,
              const CardKey* rest, int n, std::uint32_t* counts) {
  switch (need) {
    case 0:
      CountCompletions<0>(evaluator, rank, suit, rest, n, counts);
      break;
    case 1:
      CountCompletions<1>(evaluator, rank, suit, rest, n, counts);
      break;
    case 2:
      CountCompletions<2>(evaluator, rank, suit, rest, n, counts);
      break;
    case 3:
      CountCompletions<3>(evaluator, rank, suit, rest, n, counts);
      break;
    default:
      CountCompletions<4>(evaluator, rank, suit, rest, n, counts);
      break;
  }
}

}  // namespace

HoldEvaluator::HoldEvaluator(const VariantFields& variant, int threads)
    : variant_(variant), evaluator_(variant), deck_(BuildDeck(variant.isJoker, variant.isDeuce)) {
  for (int code : deck_) {
    keys_.push_back(FastEvaluator::Key(code));
    rankOf_.push_back(Rank(code));
  }
  const int n = static_cast<int>(deck_.size());
  // One card of each rank stands for its suits: the hands holding it, completed from the rest.
  std::vector<int> representatives;
  for (int i = 0; i < n; ++i) {
    // A card represents its rank when it is the first of that rank in the deck. Swapping suits
    // throughout the deck changes no row, so the other cards of the rank have the same sums.
    const auto first =
        std::find(rankOf_.begin(), rankOf_.end(), rankOf_[static_cast<std::size_t>(i)]);
    if (first - rankOf_.begin() == i) representatives.push_back(i);
  }
  std::vector<std::array<std::uint32_t, kCounts>> counts(representatives.size());
  auto work = [&](std::size_t task) {
    const int card = representatives[task];
    std::vector<CardKey> rest;
    for (int i = 0; i < n; ++i) {
      if (i != card) rest.push_back(keys_[static_cast<std::size_t>(i)]);
    }
    // Each task writes only its own element of `counts`, so the threads need no lock.
    counts[task].fill(0);
    const CardKey key = keys_[static_cast<std::size_t>(card)];
    Complete(evaluator_, key.rank, key.suit, 4, rest.data(), n - 1, counts[task].data());
  };
  const std::size_t tasks = representatives.size();
  // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
  const auto wanted = static_cast<std::size_t>(
      threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  const std::size_t workers = std::min(tasks, wanted);
  std::vector<std::thread> pool;
  for (std::size_t w = 1; w < workers; ++w) {
    pool.emplace_back([&, w] {
      for (std::size_t t = w; t < tasks; t += workers) work(t);
    });
  }
  for (std::size_t t = 0; t < tasks; t += std::max<std::size_t>(workers, 1)) work(t);
  // All counts must be complete before they are summed below.
  for (std::thread& t : pool) t.join();

  // Every final hand holds five cards, so the single-card sums over the deck count it five times.
  Sums five;
  for (std::size_t t = 0; t < tasks; ++t) {
    const int rank = rankOf_[static_cast<std::size_t>(representatives[t])];
    const Sums sums = Pays(counts[t].data());
    one_[static_cast<std::size_t>(rank)] = sums;
    const auto copies = std::count(rankOf_.begin(), rankOf_.end(), rank);
    five.full += copies * sums.full;
    five.unit += copies * sums.unit;
  }
  // Both divisions are exact, since each hand went into the sum once for each of its five cards.
  all_ = {five.full / 5, five.unit / 5};
}

// Row r is read from counts[r + 1]; counts[0] holds the hands that win nothing and is left out.
HoldEvaluator::Sums HoldEvaluator::Pays(const std::uint32_t* counts) const {
  Sums sums;
  for (std::size_t r = 0; r < variant_.reward_type.size(); ++r) {
    sums.full += static_cast<std::int64_t>(counts[r + 1]) * variant_.reward_full[r];
    sums.unit += static_cast<std::int64_t>(counts[r + 1]) * variant_.reward_unit[r];
  }
  return sums;
}

bool HoldEvaluator::PositionIndexes(const Hand& codes, std::array<int, 5>& indexes) const {
  return DeckPositions(deck_, codes, indexes);
}

// Bit p of a mask stands for position p of `dealt`. When a code does not fit the deck, the result
// is false and `holds` is left as it was.
bool HoldEvaluator::Holds(const Hand& dealt, std::array<HoldValue, 32>& holds) const {
  std::array<int, 5> indexes{};
  if (!PositionIndexes(dealt, indexes)) return false;
  const int n = static_cast<int>(deck_.size());
  std::array<std::int64_t, 32> full{};
  std::array<std::int64_t, 32> unit{};
  std::vector<CardKey> rest(static_cast<std::size_t>(n));
  for (unsigned m = 0; m < 32; ++m) {
    const int size = std::popcount(m);
    Sums sums;
    if (size == 0) {
      sums = all_;
    } else if (size == 1) {
      const int card = indexes[static_cast<std::size_t>(std::countr_zero(m))];
      sums = one_[static_cast<std::size_t>(rankOf_[static_cast<std::size_t>(card)])];
    } else {
      // Every final hand holding these cards: the others come from the rest of the deck.
      std::uint32_t rank = 0;
      // All bits set, so the first and-ed mask passes through unchanged.
      std::uint32_t suit = ~0u;
      for (int p = 0; p < 5; ++p) {
        if ((m >> p) & 1u) {
          const CardKey key = keys_[static_cast<std::size_t>(indexes[static_cast<std::size_t>(p)])];
          rank += key.rank;
          suit &= key.suit;
        }
      }
      int left = 0;
      for (int i = 0; i < n; ++i) {
        bool held = false;
        for (int p = 0; p < 5; ++p) {
          held = held || (((m >> p) & 1u) != 0 && indexes[static_cast<std::size_t>(p)] == i);
        }
        // Dealt cards outside the mask stay in `rest` on purpose: SupersetMobius later takes out
        // the hands that contain them.
        if (!held) rest[static_cast<std::size_t>(left++)] = keys_[static_cast<std::size_t>(i)];
      }
      std::array<std::uint32_t, kCounts> counts{};
      Complete(evaluator_, rank, suit, 5 - size, rest.data(), left, counts.data());
      sums = Pays(counts.data());
    }
    full[m] = sums.full;
    unit[m] = sums.unit;
  }
  // Needs all 32 sums in place. With four cards held from a 52-card deck, the sum covers 48 final
  // hands; subtracting the dealt hand itself leaves the 47 real draws.
  SupersetMobius(full);
  SupersetMobius(unit);
  for (unsigned m = 0; m < 32; ++m) {
    // Draws come from the n - 5 cards not dealt: holding three of 52 gives C(47, 2) = 1081 draws.
    holds[m] = MakeHoldValue(m, full[m], unit[m], n - 5);
  }
  return true;
}

// Counts capacity and not size, as that is what the vectors have reserved.
std::size_t HoldEvaluator::MemoryBytes() const {
  return sizeof(*this) + evaluator_.MemoryBytes() + deck_.capacity() * sizeof(int) +
         keys_.capacity() * sizeof(CardKey) + rankOf_.capacity() * sizeof(int);
}

}  // namespace cw::rules
