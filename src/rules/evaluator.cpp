#include "rules/evaluator.hpp"

#include <algorithm>

#include "rules/hand_types.hpp"

namespace cw::rules {
namespace {

constexpr unsigned Bit(int rank) {
  return 1u << rank;
}
constexpr unsigned Span(int lo, int hi) {
  return ((1u << (hi + 1)) - 1u) & ~((1u << lo) - 1u);
}

constexpr unsigned kWildBoth = Bit(0) | Bit(1);
constexpr unsigned kJokerOnly = Bit(0);
constexpr unsigned kRoyalSet = Span(10, 14);
constexpr unsigned kWheelSet = Span(2, 5) | Bit(14);

// A pattern of distinct non-wild values fits when no rank outside it is present unless wild and
// no rank appears twice unless wild: exactly the values ArrayEqual leaves over.
constexpr bool FitsDistinct(const HandViews& v, unsigned patternSet, unsigned wildSet) {
  return (v.rankSet & ~patternSet & ~wildSet) == 0 && (v.dupSet & ~wildSet) == 0;
}

// The straight windows s..s+4 for s from 2 up to `lastStart`, and the ace-low wheel.
constexpr bool FitsStraight(const HandViews& v, int lastStart) {
  if ((v.dupSet & ~kWildBoth) != 0) return false;
  const unsigned natural = v.rankSet & ~kWildBoth;
  if ((natural & ~kWheelSet) == 0) return true;
  for (int s = 2; s <= lastStart; ++s) {
    if ((natural & ~Span(s, s + 4)) == 0) return true;
  }
  return false;
}

// A rank group of four (or more) cards whose rank lies in lo..hi.
constexpr bool FourIn(const HandViews& v, int lo, int hi) {
  for (int r = lo; r <= hi; ++r) {
    if (v.count[static_cast<std::size_t>(r)] >= 4) return true;
  }
  return false;
}

constexpr bool Four(const HandViews& v, int rank) {
  return v.count[static_cast<std::size_t>(rank)] >= 4;
}

constexpr bool Within(const HandViews& v, unsigned set) {
  return (v.rankSet & ~set) == 0;
}

// Every card has rank j or a wild rank, for some j in lo..hi.
constexpr bool FiveIn(const HandViews& v, int lo, int hi) {
  for (int j = lo; j <= hi; ++j) {
    if (Within(v, Bit(j) | kWildBoth)) return true;
  }
  return false;
}

int GroupsOfAtLeast(const HandViews& v, int n) {
  int found = 0;
  for (int g = 0; g < v.groups; ++g) {
    if (v.count[static_cast<std::size_t>(v.groupRank[static_cast<std::size_t>(g)])] >= n) ++found;
  }
  return found;
}

int GroupsOfExactly(const HandViews& v, int n) {
  int found = 0;
  for (int g = 0; g < v.groups; ++g) {
    if (v.count[static_cast<std::size_t>(v.groupRank[static_cast<std::size_t>(g)])] == n) ++found;
  }
  return found;
}

// The hand has a wild card and a card of a rank in lo..14, or a pair or more of such a rank.
constexpr bool HighPair(const HandViews& v, int lo) {
  const unsigned high = Span(lo, 14);
  return (v.wild > 0 && (v.rankSet & high) != 0) || (v.dupSet & high) != 0;
}

constexpr std::array<int, 5> kRoyal{10, 11, 12, 13, 14};
constexpr std::array<int, 5> kLowRoyal{2, 3, 4, 5, 6};
constexpr std::array<int, 5> kFourDeucesAce{1, 1, 1, 1, 14};
constexpr std::array<int, 5> kFourDeucesJoker{0, 1, 1, 1, 1};

bool SortedExactly(const HandViews& v, const std::array<int, 5>& pattern) {
  const std::array<int, 5> sorted = v.SortedRanks();
  return SequentialEqual(sorted, pattern);
}

}  // namespace

bool SequentialEqual(std::span<const int> a, std::span<const int> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool ArrayEqual(std::span<const int> a, std::span<const int> b, std::span<const int> wild) {
  if (a.size() != b.size()) return false;
  // Pairing equal values one by one leaves over the k-th copy of a value exactly when `b` holds
  // fewer than k copies of it, whatever the order of pairing; so count instead of removing.
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::size_t copiesSoFar = 0;
    for (std::size_t k = 0; k <= i; ++k) copiesSoFar += a[k] == a[i] ? 1 : 0;
    const auto inB = static_cast<std::size_t>(std::count(b.begin(), b.end(), a[i]));
    if (copiesSoFar > inB && std::find(wild.begin(), wild.end(), a[i]) == wild.end()) return false;
  }
  return true;
}

std::array<int, 5> HandViews::SortedRanks() const {
  std::array<int, 5> sorted = ranks;
  std::sort(sorted.begin(), sorted.end());
  return sorted;
}

HandViews BuildViews(const Hand& cards) {
  HandViews v;
  for (std::size_t i = 0; i < 5; ++i) {
    const int rank = Rank(cards[i]);
    v.ranks[i] = rank;
    const unsigned bit = Bit(rank);
    if ((v.rankSet & bit) == 0) {
      v.groupRank[static_cast<std::size_t>(v.groups++)] = rank;
    } else {
      v.dupSet |= bit;
    }
    v.rankSet |= bit;
    ++v.count[static_cast<std::size_t>(rank)];
    if (rank <= kWildDeuceRank) {
      ++v.wild;
    } else {
      v.naturalSuits |= 1u << Suit(cards[i]);
    }
  }
  return v;
}

bool MakesType(const HandViews& v, int t) {
  switch (static_cast<HandType>(t)) {
    case HandType::natural_royal_flush:
    case HandType::hi_royal_flush:
    case HandType::royal_flush:
      return v.Suited() && SortedExactly(v, kRoyal);
    case HandType::lo_royal_flush:
      return v.Suited() && SortedExactly(v, kLowRoyal);
    case HandType::royal_flush_with_wilds:
      return v.Suited() && FitsDistinct(v, kRoyalSet, kWildBoth) && v.wild > 0;
    case HandType::royal_flush_with_joker:
      return v.Suited() && FitsDistinct(v, kRoyalSet, kJokerOnly) && v.count[0] > 0;
    case HandType::four_deuces_with_ace:
      return SortedExactly(v, kFourDeucesAce);
    case HandType::four_deuces_with_joker:
      return SortedExactly(v, kFourDeucesJoker);
    case HandType::four_wild_deuces:
      return Four(v, 1);
    case HandType::five_of_a_kind_w_deuce:
      return v.count[1] > 0 && FourIn(v, 2, 14);
    case HandType::five_aces:
      return Within(v, Bit(14) | kWildBoth);
    case HandType::five_3_5:
      return FiveIn(v, 3, 5);
    case HandType::five_6_k:
      return FiveIn(v, 6, 13);
    case HandType::five_of_a_kind:
      return FiveIn(v, 2, 14);
    case HandType::straight_flush:
      return v.Suited() && FitsStraight(v, 9);
    case HandType::four_aces_plus_kqj:
      return Four(v, 14) && Within(v, Span(11, 14));
    case HandType::four_kqj_plus_akqj:
      return FourIn(v, 11, 13) && Within(v, Span(11, 14));
    case HandType::four_aces:
      return Four(v, 14);
    case HandType::four_kqj:
      return FourIn(v, 11, 13);
    case HandType::four_2_10:
      return FourIn(v, 2, 10);
    case HandType::four_aces_plus_2_4:
      return Four(v, 14) && Within(v, Span(2, 4) | Bit(14));
    case HandType::four_2_4_plus_a_2_4:
      return FourIn(v, 2, 4) && Within(v, Span(2, 4) | Bit(14));
    case HandType::four_aces_plus_5_k:
      return Four(v, 14) && (v.rankSet & Span(2, 4)) == 0;
    case HandType::four_aces_plus_deuce:
      return Four(v, 14) && Within(v, Bit(2) | Bit(14));
    case HandType::four_aces_plus_3_k:
      return Four(v, 14) && (v.rankSet & Bit(2)) == 0;
    case HandType::four_natural_deuces:
      return Four(v, 2);
    case HandType::four_deuces_plus_ace:
      return Four(v, 2) && Within(v, Bit(2) | Bit(14));
    case HandType::four_deuces_plus_3_k:
      return Four(v, 2) && (v.rankSet & Bit(14)) == 0;
    case HandType::four_3_k:
      return FourIn(v, 3, 13);
    case HandType::four_3_k_plus_a_2:
      for (int r = 3; r <= 13; ++r) {
        if (Four(v, r) && Within(v, Bit(r) | Bit(2) | Bit(14))) return true;
      }
      return false;
    case HandType::four_3_k_plus_3_k:
      return FourIn(v, 3, 13) && (v.rankSet & (Bit(1) | Bit(2) | Bit(14))) == 0;
    case HandType::four_2_4_plus_5_k:
      for (int r = 2; r <= 4; ++r) {
        if (Four(v, r) && Within(v, Bit(r) | Span(5, 13))) return true;
      }
      return false;
    case HandType::four_2_4:
      return FourIn(v, 2, 4);
    case HandType::four_5_k:
      return FourIn(v, 5, 13);
    case HandType::four_of_a_kind: {
      // With four or more wild cards the threshold is 0, yet a natural group must still exist.
      const int threshold = std::max(4 - v.wild, 1);
      for (int r = 2; r <= 14; ++r) {
        if (v.count[static_cast<std::size_t>(r)] >= threshold) return true;
      }
      return false;
    }
    case HandType::full_house:
      return (GroupsOfAtLeast(v, 2) >= 2 && v.wild > 0) ||
             (GroupsOfExactly(v, 2) == 1 && GroupsOfExactly(v, 3) == 1);
    case HandType::flush:
      return v.Suited();
    case HandType::straight:
      return FitsStraight(v, 10);
    case HandType::three_of_a_kind: {
      // Wild groups count too; some group always exists, so a threshold of 0 or 1 always holds.
      const int threshold = std::max(3 - v.wild, 0);
      return GroupsOfAtLeast(v, threshold) > 0;
    }
    case HandType::two_pair:
      return GroupsOfAtLeast(v, 2) >= 2;
    case HandType::kings_or_better:
      return HighPair(v, 13);
    case HandType::jacks_or_better:
      return HighPair(v, 11);
    case HandType::tens_or_better:
      return HighPair(v, 10);
    default:
      return false;
  }
}

int CheckHand(const Hand& cards, std::span<const int> reward_type) {
  const HandViews views = BuildViews(cards);
  for (std::size_t row = 0; row < reward_type.size(); ++row) {
    if (MakesType(views, reward_type[row])) return static_cast<int>(row);
  }
  return -1;
}

}  // namespace cw::rules
