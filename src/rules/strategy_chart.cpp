/*
 * Builds a strategy chart, an ordered list of hold patterns in which the first line that fits a
 * hand decides its hold, and measures what the chart returns against perfect play. MakeChart lets
 * Search order, thin and coarsen the lines while their loss stays within a bound, working in
 * floating point; CheckChart then plays the finished lines in whole numbers for the figures the
 * chart keeps. Search and ChartHold both go through holds in LowerFirst order, and must agree on
 * it, or the search would value holds the chart does not take. ChartVerdict and KeptChartsSource
 * turn charts into text.
 */
#include "rules/strategy_chart.hpp"

#include <algorithm>
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <limits>
#include <numeric>
#include <unordered_map>

#include "rules/hand_table.hpp"

namespace cw::rules {
namespace {

// A 128-bit integer, in which CheckChart adds its weighted returns without rounding.
__extension__ typedef __int128 Exact;

// Steps c, an increasing set of indexes below n, to the next set: the lowest index with room moves
// up and those under it fall back to 0, 1, 2 and so on. From {0,1,2,3,4} it goes to {0,1,2,3,5},
// then {0,1,2,4,5}. False means that c was the last set and is unchanged.
bool NextSubset(int* c, int size, int n) {
  for (int i = 0; i < size; ++i) {
    const int limit = i + 1 < size ? c[i + 1] : n;
    if (c[i] + 1 < limit) {
      ++c[i];
      for (int k = 0; k < i; ++k) c[k] = k;
      return true;
    }
  }
  return false;
}

// The 32 holds of a hand in the order a line picks among them: the lower cards first.
std::array<unsigned, 32> LowerFirst(const Hand& dealt) {
  std::array<unsigned, 32> order{};
  std::iota(order.begin(), order.end(), 0u);
  std::sort(order.begin(), order.end(),
            [&dealt](unsigned a, unsigned b) { return LowerHold(dealt, a, b); });
  return order;
}

bool HasWilds(const VariantFields& variant) {
  return variant.isDeuce || variant.isJoker > 0;
}

// The chart's search: each dealt hand class with the lines that can decide it, and for each the
// value of the hold it would take. A hand goes to the first of its lines in the chart's order.
class Search {
 public:
  // Lays all hands' choices end to end: the entries of hand h run from start_[h] up to start_[h +
  // 1], each pairing a pattern id with the value of the hold that pattern would take. Ids are
  // given in the order patterns are first met.
  Search(const Analyzer& analyzer, const PatternContext& context) {
    const VariantFields& variant = analyzer.variant();
    std::unordered_map<std::uint64_t, int>& ids = ids_;
    std::vector<int> seen;
    ForEachDealtClass(analyzer, [&](const Hand& dealt, std::int64_t weight) {
      std::array<HoldValue, 32> holds{};
      // A class the analyzer gives no holds for is left out of the weights as well, so the loss
      // and the total stay over the same hands.
      if (!analyzer.Holds(dealt, holds)) return;
      const HoldValue best = Analyzer::Best(holds, PayScale::maxBet);
      weight_.push_back(static_cast<double>(weight));
      best_.push_back(best.PerCredit(PayScale::maxBet));
      start_.push_back(static_cast<std::uint32_t>(pattern_.size()));
      seen.clear();
      for (unsigned mask : LowerFirst(dealt)) {
        const HoldFeatures features = Describe(context, variant, dealt, mask);
        for (const HoldPattern& p : PatternsOf(features)) {
          const auto [at, added] = ids.try_emplace(p.Key(), static_cast<int>(keys_.size()));
          if (added) keys_.push_back(p.Key());
          // Several holds of a hand can fit one pattern. The first in LowerFirst order stands,
          // being the one ChartHold would play for that line, even if a later one is worth more.
          if (std::find(seen.begin(), seen.end(), at->second) != seen.end()) continue;
          seen.push_back(at->second);
          pattern_.push_back(at->second);
          value_.push_back(static_cast<float>(holds[mask].PerCredit(PayScale::maxBet)));
        }
      }
    });
    // One closing entry, so that the last hand also has an end to read.
    start_.push_back(static_cast<std::uint32_t>(pattern_.size()));
    const std::size_t patterns = keys_.size();
    // The way back from a pattern to the hands it fits, so that moving one line need not rank all
    // hands again.
    uses_.assign(patterns, {});
    for (std::size_t h = 0; h + 1 < start_.size(); ++h) {
      for (std::uint32_t e = start_[h]; e < start_[h + 1]; ++e) {
        uses_[static_cast<std::size_t>(pattern_[e])].push_back({static_cast<std::uint32_t>(h), e});
      }
    }
    totalWeight_ = std::accumulate(weight_.begin(), weight_.end(), 0.0);
    // Throws if no hand offered the discard pattern, which the search treats as the chart's
    // closing line.
    discard_ = ids.at(HoldPattern{HoldKind::discard, 0, 0, -1, -1, -1, -1}.Key());
  }

  double totalWeight() const { return totalWeight_; }

  // Every pattern in the chart, first ordered by how they compare two by two: over the hands
  // where both fit, how much more one's hold is worth than the other's. The order that agrees
  // with most of that weight starts the search.
  void StartAll() {
    const std::size_t n = keys_.size();
    // Row a, column b adds up weight times (a's value less b's) over the hands both fit; above
    // zero, a should stand before b.
    std::vector<float> versus(n * n, 0.0f);
    for (std::size_t h = 0; h + 1 < start_.size(); ++h) {
      for (std::uint32_t a = start_[h]; a < start_[h + 1]; ++a) {
        float* row = &versus[static_cast<std::size_t>(pattern_[a]) * n];
        for (std::uint32_t b = start_[h]; b < start_[h + 1]; ++b) {
          row[pattern_[b]] += static_cast<float>(weight_[h] * (value_[a] - value_[b]));
        }
      }
    }
    std::vector<double> net(n, 0);
    for (std::size_t a = 0; a < n; ++a) {
      // Counts how many other lines each one beats, whatever the margin; the stable sort leaves
      // equal counts in id order.
      for (std::size_t b = 0; b < n; ++b) net[a] += versus[a * n + b] > 0 ? 1 : 0;
    }
    order_.resize(n);
    std::iota(order_.begin(), order_.end(), 0);
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
      return net[static_cast<std::size_t>(a)] > net[static_cast<std::size_t>(b)];
    });
    // Insertion moves on the two-by-two weight until none gains.
    for (int sweep = 0; sweep < 20; ++sweep) {
      bool moved = false;
      for (std::size_t i = 0; i < n; ++i) {
        const std::size_t line = static_cast<std::size_t>(order_[i]);
        // gain of putting `line` at slot j instead of i
        double best = 0;
        std::size_t slot = i;
        double gain = 0;
        // Moving up, the line passes one neighbour per step and the gain runs on. Margins of 3 and
        // then -1 give gains of 6 and 4, since both directions of a pair count, so the line stops
        // after the first.
        for (std::size_t j = i; j-- > 0;) {
          gain += versus[line * n + static_cast<std::size_t>(order_[j])] -
                  versus[static_cast<std::size_t>(order_[j]) * n + line];
          if (gain > best) {
            best = gain;
            slot = j;
          }
        }
        gain = 0;
        for (std::size_t j = i + 1; j < n; ++j) {
          gain += versus[static_cast<std::size_t>(order_[j]) * n + line] -
                  versus[line * n + static_cast<std::size_t>(order_[j])];
          if (gain > best) {
            best = gain;
            slot = j;
          }
        }
        // The threshold keeps rounding noise in the float sums from causing moves.
        if (slot != i && best > 1e-6 * totalWeight_) {
          // Erasing first is right both ways: moving up, the slot is unaffected; moving down, the
          // lines behind shift up by one, so the line lands just after the one it passed last.
          order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(i));
          order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(slot), static_cast<int>(line));
          moved = true;
        }
      }
      if (!moved) break;
    }
    // The moves above changed order_ alone, and Rank reads pos_, so the positions must be rebuilt
    // first.
    Reposition();
    first_.assign(weight_.size(), -1);
    second_.assign(weight_.size(), -1);
    for (std::size_t h = 0; h < weight_.size(); ++h) Rank(h);
  }

  // Weight times the shortfall from the best hold, summed over the hands; divided by totalWeight_
  // it is the return given up per credit. It indexes with first_, so each hand must still have a
  // line in the order. Thin sees to that by never dropping the discard line, nor a line that is
  // some hand's last.
  double Loss() const {
    double loss = 0;
    for (std::size_t h = 0; h < weight_.size(); ++h) {
      loss += weight_[h] * (best_[h] - value_[static_cast<std::size_t>(first_[h])]);
    }
    return loss;
  }

  // Moves each line to the place where it loses least, until a sweep gains nothing.
  void Reorder(int sweeps) {
    for (int s = 0; s < sweeps; ++s) {
      double gained = 0;
      // A copy, because MoveBest rearranges order_ during the loop.
      const std::vector<int> lines = order_;
      for (int line : lines) gained += MoveBest(line);
      if (gained <= 1e-9 * totalWeight_) break;
    }
  }

  // Drops lines while the loss stays within `target`, the cheapest first, reordering between.
  void Thin(double target) {
    // Each pass drops what it can and then reorders. A better order can lower the loss and make
    // room for another drop, so the loop ends when a pass neither drops a line nor gains by
    // reordering.
    for (;;) {
      bool dropped = false;
      for (;;) {
        // What dropping a line would add to the loss: its hands fall to their second line. A hand
        // of weight 24 going from 0.80 to 0.75 adds 1.2. The cost is negative where the second
        // line's hold is worth more.
        std::vector<double> cost(keys_.size(), 0);
        std::vector<bool> decides(keys_.size(), false);
        for (std::size_t h = 0; h < weight_.size(); ++h) {
          const auto f = static_cast<std::size_t>(first_[h]);
          const auto p = static_cast<std::size_t>(pattern_[f]);
          decides[p] = true;
          // With no second line the hand would be left without a hold, so an infinite cost keeps
          // this line in.
          cost[p] += second_[h] < 0
                         ? std::numeric_limits<double>::infinity()
                         : weight_[h] * (value_[f] - value_[static_cast<std::size_t>(second_[h])]);
        }
        // Lines that decide nothing go at once.
        std::vector<int> idle;
        for (int line : order_) {
          if (line != discard_ && !decides[static_cast<std::size_t>(line)]) idle.push_back(line);
        }
        if (!idle.empty()) {
          for (int line : idle) Remove(line);
          // Removing idle lines changes no hand's first line but may change its second, so the
          // costs are worked out afresh.
          continue;
        }
        const double loss = Loss();
        int cheapest = -1;
        for (int line : order_) {
          if (line == discard_) continue;
          if (cheapest < 0 ||
              cost[static_cast<std::size_t>(line)] < cost[static_cast<std::size_t>(cheapest)]) {
            cheapest = line;
          }
        }
        if (cheapest < 0 || loss + cost[static_cast<std::size_t>(cheapest)] > target) break;
        Remove(cheapest);
        dropped = true;
      }
      const double before = Loss();
      Reorder(4);
      if (!dropped && Loss() >= before - 1e-12 * totalWeight_) break;
    }
  }

  // Replaces lines by coarser patterns ("4 TO A FLUSH" for "4 TO A FLUSH WITH 2 HIGH CARDS")
  // wherever the loss stays within `target`; true when one was replaced.
  bool Generalize(double target) {
    bool changed = false;
    for (std::size_t i = 0; i < order_.size(); ++i) {
      const int line = order_[i];
      if (line == discard_) break;
      // Parents come coarsest first, and the first one within the target is taken.
      for (const HoldPattern& parent :
           Parents(HoldPattern::FromKey(keys_[static_cast<std::size_t>(line)]))) {
        const auto found = ids_.find(parent.Key());
        // A pattern that no hand showed has no id and no values to judge it by.
        if (found == ids_.end()) continue;
        const int coarse = found->second;
        const int coarseAt = pos_[static_cast<std::size_t>(coarse)];
        // A coarser line already above is left where it is. One further down moves up to this
        // slot, and one not in the order, at kAbsent, passes this test too.
        if (coarseAt < static_cast<int>(i)) continue;
        const std::vector<int> saved = order_;
        // The erased line stands after i, so order_[i] is still the line being replaced.
        if (coarseAt != kAbsent) order_.erase(order_.begin() + coarseAt);
        order_[i] = coarse;
        RankAll();
        if (Loss() <= target) {
          changed = true;
          break;
        }
        // Both the order and the ranks go back, so the next parent is tried against the chart as
        // it stood.
        order_ = saved;
        RankAll();
      }
    }
    return changed;
  }

  std::vector<HoldPattern> Lines() const {
    std::vector<HoldPattern> lines;
    for (int line : order_) {
      lines.push_back(HoldPattern::FromKey(keys_[static_cast<std::size_t>(line)]));
      // The chart ends at the discard line; lines the search left behind it are not given out.
      if (line == discard_) break;
    }
    return lines;
  }

 private:
  // One hand a pattern fits, with the index of that pairing in pattern_ and value_.
  struct Use {
    std::uint32_t hand;
    std::uint32_t entry;
  };
  // The position of a line not in the order; as the largest int it compares as behind all real
  // positions.
  static constexpr int kAbsent = std::numeric_limits<int>::max();

  void RankAll() {
    Reposition();
    for (std::size_t h = 0; h < weight_.size(); ++h) Rank(h);
  }

  // The patterns one named feature coarser, the coarsest first.
  static std::vector<HoldPattern> Parents(const HoldPattern& p) {
    std::vector<HoldPattern> out;
    auto without = [&out, &p](int HoldPattern::*field) {
      // A negative field is already left open, so there is nothing to drop.
      if (p.*field < 0) return;
      HoldPattern q = p;
      q.*field = -1;
      out.push_back(q);
    };
    // The coarsest parent drops all three fields at once. If just one was set, the same parent
    // appears again below, which only costs a second try.
    HoldPattern bare = p;
    bare.klass = bare.ranks = bare.penalty = -1;
    if (!(bare == p)) out.push_back(bare);
    without(&HoldPattern::ranks);
    without(&HoldPattern::penalty);
    without(&HoldPattern::klass);
    return out;
  }

  // Makes pos_ the inverse of order_. It has to run after each change to order_ and before any
  // ranking.
  void Reposition() {
    pos_.assign(keys_.size(), kAbsent);
    for (std::size_t i = 0; i < order_.size(); ++i) {
      pos_[static_cast<std::size_t>(order_[i])] = static_cast<int>(i);
    }
  }

  // Takes an entry index, not a pattern id; it must not be -1.
  int PosOfEntry(int e) const {
    return pos_[static_cast<std::size_t>(pattern_[static_cast<std::size_t>(e)])];
  }

  // The hand's first two lines in the current order.
  void Rank(std::size_t h) {
    int a = -1;
    int b = -1;
    // One pass keeps the two entries whose lines stand highest. They are kept as entry indexes, so
    // they stay right when other lines shift the positions; -1 means there is none.
    for (std::uint32_t e = start_[h]; e < start_[h + 1]; ++e) {
      const int p = pos_[static_cast<std::size_t>(pattern_[e])];
      if (p == kAbsent) continue;
      if (a < 0 || p < PosOfEntry(a)) {
        b = a;
        a = static_cast<int>(e);
      } else if (b < 0 || p < PosOfEntry(b)) {
        b = static_cast<int>(e);
      }
    }
    first_[h] = a;
    second_[h] = b;
  }

  // Enough after a single line moves or goes: hands it does not fit see their own lines in the
  // same relative order as before.
  void RerankUses(int line) {
    for (const Use& use : uses_[static_cast<std::size_t>(line)]) Rank(use.hand);
  }

  void Remove(int line) {
    // The line must be in the order, since erasing at end() is undefined.
    order_.erase(std::find(order_.begin(), order_.end(), line));
    Reposition();
    RerankUses(line);
  }

  // Puts `line` where the hands it fits lose least; returns the gain.
  double MoveBest(int line) {
    const int at = pos_[static_cast<std::size_t>(line)];
    const std::size_t others = order_.size() - 1;
    std::vector<double>& diff = diff_;
    // Slots are counted with the line itself taken out, so there is one more slot than there are
    // other lines, the last being the end of the chart.
    diff.assign(others + 1, 0);
    for (const Use& use : uses_[static_cast<std::size_t>(line)]) {
      // The line this hand would follow if `line` were not there.
      const int f =
          first_[use.hand] == static_cast<int>(use.entry) ? second_[use.hand] : first_[use.hand];
      if (f < 0) continue;  // the line decides this hand wherever it stands
      int rp = PosOfEntry(f);
      // Lines below the old place move up by one once `line` is taken out.
      if (rp > at) --rp;
      // The hand goes to `line` if it is put at this slot or higher, and stays with f if it is put
      // lower.
      diff[static_cast<std::size_t>(rp)] +=
          weight_[use.hand] * (value_[use.entry] - value_[static_cast<std::size_t>(f)]);
    }
    // gain(q) = sum of diff over reduced positions at or after q.
    double suffix = 0;
    double bestGain = -std::numeric_limits<double>::infinity();
    std::size_t bestSlot = 0;
    double currentGain = 0;
    // Summing from the end gives each slot's gain in one pass: diffs of 5, -2, 3, 0 give 6, 1, 3,
    // 0 for slots 0 to 3, so slot 0 wins. On equal gains the higher slot is taken.
    for (std::size_t q = others + 1; q-- > 0;) {
      suffix += diff[q];
      if (q == static_cast<std::size_t>(at)) currentGain = suffix;
      if (suffix >= bestGain) {
        bestGain = suffix;
        bestSlot = q;
      }
    }
    // Without a real gain the line stays, so rounding cannot keep a sweep moving lines about.
    if (bestGain <= currentGain + 1e-12 * totalWeight_) return 0;
    order_.erase(order_.begin() + at);
    order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(bestSlot), line);
    Reposition();
    RerankUses(line);
    return bestGain - currentGain;
  }

  // Gives a pattern key its id; keys_ leads back from the id to the key.
  std::unordered_map<std::uint64_t, int> ids_;
  std::vector<std::uint64_t> keys_;
  std::vector<double> weight_;
  std::vector<double> best_;
  std::vector<std::uint32_t> start_;
  std::vector<int> pattern_;
  std::vector<float> value_;
  std::vector<std::vector<Use>> uses_;
  // Pattern ids from the top of the chart down.
  std::vector<int> order_;
  std::vector<int> pos_;
  // For each hand, the entry of the line that decides it; second_ has the one next in turn.
  std::vector<int> first_;
  std::vector<int> second_;
  // Working space for MoveBest, kept between calls so its memory is reused.
  std::vector<double> diff_;
  double totalWeight_ = 0;
  int discard_ = 0;
};

}  // namespace

// The most return per credit a chart may give up: 0.05 per cent with wild cards, 0.02 without.
double ChartBound(const VariantFields& variant) {
  return HasWilds(variant) ? 0.0005 : 0.0002;
}

std::optional<ChartPick> ChartHold(std::span<const ChartLine> lines, const PatternContext& context,
                                   const VariantFields& variant, const Hand& dealt) {
  std::array<HoldFeatures, 32> features{};
  for (unsigned mask = 0; mask < 32; ++mask)
    features[mask] = Describe(context, variant, dealt, mask);
  const std::array<unsigned, 32> order = LowerFirst(dealt);
  // Lines are the outer loop, so an earlier line wins whatever hold it leads to; the hold order
  // only settles which hold that line takes. Nothing comes back when no line fits.
  for (std::size_t line = 0; line < lines.size(); ++line) {
    for (unsigned mask : order) {
      if (lines[line].pattern.Fits(features[mask])) return ChartPick{static_cast<int>(line), mask};
    }
  }
  return std::nullopt;
}

// Visits one hand for each group that differs only by exchanging suits, with the number of deals
// it stands for. The deck must begin with its jokers, followed by the suits in blocks of 13,
// because suit and rank are read from the index.
void ForEachDealtClass(const Analyzer& analyzer,
                       const std::function<void(const Hand&, std::int64_t)>& visit) {
  const std::vector<int>& deck = analyzer.deck();
  const int cards = static_cast<int>(deck.size());
  const int jokers = analyzer.variant().isJoker;
  int c[5] = {0, 1, 2, 3, 4};
  do {
    // One hand per suit pattern: the suits' rank sets in non-increasing order; with two jokers
    // a hand holding one stands for both.
    std::array<unsigned, 4> suits{};
    int jokersHeld = 0;
    for (int i = 0; i < 5; ++i) {
      if (c[i] < jokers) {
        ++jokersHeld;
        continue;
      }
      const int natural = c[i] - jokers;
      // Without jokers, index 15 is suit 1, rank 2.
      suits[static_cast<std::size_t>(natural / 13)] |= 1u << (natural % 13);
    }
    // The hand with the other joker is visited instead, at double weight. Here `continue` goes to
    // the loop's condition, so the next subset is still taken.
    if (jokers == 2 && jokersHeld == 1 && c[0] == 1) continue;
    if (suits[0] < suits[1] || suits[1] < suits[2] || suits[2] < suits[3]) continue;
    // Four suits can be exchanged in 24 ways, less those that swap equal rank sets. A flush leaves
    // three suits empty, so 24 is divided by 2 and 3, giving its 4 suits. Equal sets are
    // neighbours because of the order required above.
    std::int64_t weight = 24;
    for (std::size_t i = 0; i < 4;) {
      std::size_t run = 1;
      while (i + run < 4 && suits[i + run] == suits[i]) ++run;
      for (std::size_t f = 2; f <= run; ++f) weight /= static_cast<std::int64_t>(f);
      i += run;
    }
    if (jokers == 2 && jokersHeld == 1) weight *= 2;
    Hand hand{};
    for (std::size_t i = 0; i < 5; ++i) hand[i] = deck[static_cast<std::size_t>(c[i])];
    visit(hand, weight);
  } while (NextSubset(c, 5, cards));
}

ChartCheck CheckChart(const Analyzer& analyzer, std::span<const ChartLine> lines) {
  const VariantFields& variant = analyzer.variant();
  const PatternContext context = PatternContext::Of(variant);
  const int left = analyzer.deckSize() - 5;
  // A common multiple of the numbers of possible draws, so that each hold's average can be added
  // as a whole number. With 47 cards left, filling two places has 1081 draws, and common / 1081
  // leaves no remainder.
  std::int64_t common = 1;
  for (int k = 0; k <= 5; ++k) common = std::lcm(common, Choose(left, k));
  Exact chart = 0;
  Exact perfect = 0;
  ChartCheck check;
  check.hands.assign(lines.size(), 0);
  ForEachDealtClass(analyzer, [&](const Hand& dealt, std::int64_t weight) {
    std::array<HoldValue, 32> holds{};
    if (!analyzer.Holds(dealt, holds)) return;
    const std::optional<ChartPick> pick = ChartHold(lines, context, variant, dealt);
    // A hand no line fits is played as mask 0, holding nothing, and counts towards no line.
    const HoldValue& played = holds[pick ? pick->mask : 0u];
    const HoldValue best = Analyzer::Best(holds, PayScale::maxBet);
    chart += static_cast<Exact>(weight) * (common / played.draws) * played.totalFull;
    perfect += static_cast<Exact>(weight) * (common / best.draws) * best.totalFull;
    if (pick) check.hands[static_cast<std::size_t>(pick->line)] += weight;
  });
  // All deals, times the common multiple, times the bet: dividing by it turns the sums into a
  // return per credit, and rounding enters only here.
  const long double denominator = static_cast<long double>(Choose(left + 5, 5)) *
                                  static_cast<long double>(common) *
                                  static_cast<long double>(MAXBET);
  check.chartReturn = static_cast<double>(static_cast<long double>(chart) / denominator);
  check.perfectReturn = static_cast<double>(static_cast<long double>(perfect) / denominator);
  return check;
}

StrategyChart MakeChart(GAME game, const Analyzer& analyzer) {
  const VariantFields& variant = analyzer.variant();
  const PatternContext context = PatternContext::Of(variant);
  Search search(analyzer, context);
  search.StartAll();
  search.Reorder(12);
  // A little room is kept below the bound for the search's rounding.
  const double target = 0.97 * ChartBound(variant) * search.totalWeight();
  // Thinning first leaves a fifth of the room to coarser lines, each of which can stand for
  // several fine ones; then both until neither changes the chart.
  search.Thin(0.8 * target);
  // A coarser line can leave others idle, so thinning follows each change; six rounds are the
  // limit.
  for (int round = 0; round < 6 && search.Generalize(target); ++round) search.Thin(target);
  StrategyChart chart;
  chart.game = game;
  for (const HoldPattern& p : search.Lines()) chart.lines.push_back({p, 0});
  // The returns and hand counts kept come from this exact check, not from the search's own loss.
  const ChartCheck check = CheckChart(analyzer, chart.lines);
  chart.chartReturn = check.chartReturn;
  chart.perfectReturn = check.perfectReturn;
  for (std::size_t i = 0; i < chart.lines.size(); ++i) chart.lines[i].hands = check.hands[i];
  return chart;
}

// Tells why the chart would not make the chosen hold: the line it plays, and the next line below
// that the choice fits, if there is one. Empty when the chart agrees or has no line for the hand.
std::string ChartVerdict(GAME game, const Hand& dealt, unsigned chosen) {
  const VariantFields variant = LoadVariant(game);
  const PatternContext context = PatternContext::Of(variant);
  const std::vector<ChartLine>& lines = KeptChart(game).lines;
  const std::optional<ChartPick> pick = ChartHold(lines, context, variant, dealt);
  if (!pick || pick->mask == (chosen & 31u)) return "";
  const auto at = static_cast<std::size_t>(pick->line);
  std::string text =
      "LINE " + std::to_string(pick->line + 1) + ": " + PatternText(lines[at].pattern, context);
  const HoldFeatures held = Describe(context, variant, dealt, chosen & 31u);
  // Looking below is enough: had a line above fitted any hold of this hand, ChartHold would have
  // stopped there.
  for (std::size_t line = at + 1; line < lines.size(); ++line) {
    if (lines[line].pattern.Fits(held)) {
      return text + " BEATS " + PatternText(lines[line].pattern, context);
    }
  }
  return text;
}

// Writes the charts as C++ initializer rows, with each pattern as its key in hex, ready to be
// compiled in as a table.
std::string KeptChartsSource(std::span<const StrategyChart> charts) {
  std::string out;
  char buffer[160];
  for (const StrategyChart& chart : charts) {
    // The temporary string lasts until snprintf returns, so the pointer stays valid; a row longer
    // than the buffer would be cut, not overrun it.
    std::snprintf(buffer, sizeof buffer, "// %s\n{%d, %.12f, %.12f, {\n",
                  std::string(GameName(chart.game)).c_str(), static_cast<int>(chart.game),
                  chart.chartReturn, chart.perfectReturn);
    out += buffer;
    for (const ChartLine& line : chart.lines) {
      std::snprintf(buffer, sizeof buffer, "  {0x%" PRIx64 "u, %" PRId64 "},\n", line.pattern.Key(),
                    line.hands);
      out += buffer;
    }
    out += "}},\n";
  }
  return out;
}

}  // namespace cw::rules
