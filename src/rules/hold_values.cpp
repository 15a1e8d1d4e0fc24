#include "rules/hold_values.hpp"

#include <algorithm>
#include <bit>
#include <thread>

#include "rules/hand_table.hpp"
#include "rules/hold_sums.hpp"

namespace cw::rules {
namespace {

// Adds to counts[row + 1] every hand made of the partial keys and `Need` more cards taken from
// rest[0..n), each subset once (the last card chosen is the highest of the subset).
template <int Need>
void CountCompletions(const FastEvaluator& evaluator, std::uint32_t rank, std::uint32_t suit,
                      const CardKey* rest, int n, std::uint32_t* counts) {
  if constexpr (Need == 0) {
    ++counts[evaluator.RowOfKeys(rank, suit) + 1];
  } else {
    for (int i = Need - 1; i < n; ++i) {
      CountCompletions<Need - 1>(evaluator, rank + rest[i].rank, suit & rest[i].suit, rest, i,
                                 counts);
    }
  }
}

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

HoldEvaluator::HoldEvaluator(const VariantFields& variant, DeckOnly)
    : variant_(variant), evaluator_(variant), deck_(BuildDeck(variant.isJoker, variant.isDeuce)) {
  for (int code : deck_) {
    keys_.push_back(FastEvaluator::Key(code));
    rankOf_.push_back(Rank(code));
  }
}

std::vector<int> HoldEvaluator::Representatives() const {
  std::vector<int> representatives;
  const int n = static_cast<int>(deck_.size());
  for (int i = 0; i < n; ++i) {
    const auto first =
        std::find(rankOf_.begin(), rankOf_.end(), rankOf_[static_cast<std::size_t>(i)]);
    if (first - rankOf_.begin() == i) representatives.push_back(i);
  }
  return representatives;
}

void HoldEvaluator::CountHolding(int card, int highest, std::uint32_t* counts) const {
  const int n = static_cast<int>(deck_.size());
  std::vector<CardKey> rest;
  rest.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    if (i != card) rest.push_back(keys_[static_cast<std::size_t>(i)]);
  }
  const CardKey key = keys_[static_cast<std::size_t>(card)];
  const CardKey top = rest[static_cast<std::size_t>(highest)];
  Complete(evaluator_, key.rank + top.rank, key.suit & top.suit, 3, rest.data(), highest, counts);
}

void HoldEvaluator::SetSums(const std::vector<int>& representatives,
                            const std::vector<Counts>& counts) {
  // Every final hand holds five cards, so the single-card sums over the deck count it five times.
  Sums five;
  for (std::size_t t = 0; t < representatives.size(); ++t) {
    const int rank = rankOf_[static_cast<std::size_t>(representatives[t])];
    const Sums sums = Pays(counts[t].data());
    one_[static_cast<std::size_t>(rank)] = sums;
    const auto copies = std::count(rankOf_.begin(), rankOf_.end(), rank);
    five.full += copies * sums.full;
    five.unit += copies * sums.unit;
  }
  all_ = {five.full / 5, five.unit / 5};
}

HoldEvaluator::HoldEvaluator(const VariantFields& variant, int threads)
    : HoldEvaluator(variant, DeckOnly{}) {
  const int n = static_cast<int>(deck_.size());
  // One card of each rank stands for its suits: the hands holding it, completed from the rest.
  const std::vector<int> representatives = Representatives();
  std::vector<Counts> counts(representatives.size());
  auto work = [&](std::size_t task) {
    counts[task].fill(0);
    for (int highest = 3; highest < n - 1; ++highest)
      CountHolding(representatives[task], highest, counts[task].data());
  };
  const std::size_t tasks = representatives.size();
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
  for (std::thread& t : pool) t.join();
  SetSums(representatives, counts);
}

HoldEvaluatorBuild::HoldEvaluatorBuild(const VariantFields& variant)
    : tables_(new HoldEvaluator(variant, HoldEvaluator::DeckOnly{})),
      representatives_(tables_->Representatives()),
      counts_(representatives_.size()) {
  for (HoldEvaluator::Counts& c : counts_) c.fill(0);
}

bool HoldEvaluatorBuild::Step() {
  if (Done()) return true;
  const int n = static_cast<int>(tables_->deck_.size());
  tables_->CountHolding(representatives_[task_], highest_, counts_[task_].data());
  // The four other cards come from the n - 1 left: the highest of them is at 3 to n - 2.
  if (++highest_ >= n - 1) {
    highest_ = 3;
    ++task_;
  }
  if (Done()) tables_->SetSums(representatives_, counts_);
  return Done();
}

std::unique_ptr<HoldEvaluator> HoldEvaluatorBuild::Take() {
  if (!Done()) return nullptr;
  return std::move(tables_);
}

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
        if (!held) rest[static_cast<std::size_t>(left++)] = keys_[static_cast<std::size_t>(i)];
      }
      Counts counts{};
      Complete(evaluator_, rank, suit, 5 - size, rest.data(), left, counts.data());
      sums = Pays(counts.data());
    }
    full[m] = sums.full;
    unit[m] = sums.unit;
  }
  SupersetMobius(full);
  SupersetMobius(unit);
  for (unsigned m = 0; m < 32; ++m) {
    holds[m] = MakeHoldValue(m, full[m], unit[m], n - 5);
  }
  return true;
}

std::size_t HoldEvaluator::MemoryBytes() const {
  return sizeof(*this) + evaluator_.MemoryBytes() + deck_.capacity() * sizeof(int) +
         keys_.capacity() * sizeof(CardKey) + rankOf_.capacity() * sizeof(int);
}

}  // namespace cw::rules
