/*
 * Turns the pay-table row a hand won into the card positions that make the win. CheckCardsToHold
 * looks up the row's hand type, has BuildViews work out the ranks and groups of the hand, and lets
 * one switch pick the helper that adds positions to a HoldList. WinningCards goes through the same
 * choice and packs the result into a bit mask, widening it to all five cards where the type names
 * a kicker or the hold comes back empty. Nothing is kept between calls.
 */
#include "rules/auto_hold.hpp"

#include <algorithm>

#include "rules/evaluator.hpp"
#include "rules/hand_types.hpp"

namespace cw::rules {
namespace {

// Both ends of the range count, and positions go in from left to right. Calls may overlap, since
// HoldList::Add passes over a position it already has.
void AddRanks(HoldList& hold, const HandViews& v, int lo, int hi) {
  for (int p = 0; p < 5; ++p) {
    const int rank = v.ranks[static_cast<std::size_t>(p)];
    if (rank >= lo && rank <= hi) hold.Add(p);
  }
}

void AddWild(HoldList& hold, const HandViews& v) {
  AddRanks(hold, v, 0, kWildDeuceRank);
}

int GroupCount(const HandViews& v, int g) {
  return v.count[static_cast<std::size_t>(v.groupRank[static_cast<std::size_t>(g)])];
}

bool IsWildRank(int rank) {
  return rank <= kWildDeuceRank;
}

// The positions of the first group (in order of first position) that passes `accept`.
template <class Accept>
void AddFirstGroup(HoldList& hold, const HandViews& v, Accept accept) {
  for (int g = 0; g < v.groups; ++g) {
    const int rank = v.groupRank[static_cast<std::size_t>(g)];
    if (accept(rank, GroupCount(v, g))) {
      AddRanks(hold, v, rank, rank);
      return;
    }
  }
}

// The first position (from 0) whose card has the highest rank of the hand.
void AddFirstHighest(HoldList& hold, const HandViews& v) {
  // max_element gives the first of equal maxima, so ranks 1, 9, 13, 13, 1 yield position 2.
  const auto highest = std::max_element(v.ranks.begin(), v.ranks.end());
  hold.Add(static_cast<int>(highest - v.ranks.begin()));
}

void AddAll(HoldList& hold) {
  for (int p = 0; p < 5; ++p) hold.Add(p);
}

// With w wild cards, 4 - w natural cards of one rank complete the four: two wilds look for a
// natural pair, one wild for three natural cards. When no such group exists, the wilds alone are
// held.
void FourOfAKind(HoldList& hold, const HandViews& v) {
  const int w = v.wild;
  if (w >= 4) {
    AddWild(hold, v);
  } else if (w == 3) {
    // Three wilds make four with any card, so the highest is added. Wild ranks 0 and 1 lie below
    // the natural ranks, so a wild is not picked again while a natural card is there.
    AddWild(hold, v);
    AddFirstHighest(hold, v);
  } else if (w == 2) {
    AddWild(hold, v);
    AddFirstGroup(hold, v, [](int rank, int n) { return n == 2 && !IsWildRank(rank); });
  } else if (w == 1) {
    AddWild(hold, v);
    AddFirstGroup(hold, v, [](int rank, int n) { return n == 3 && !IsWildRank(rank); });
  } else {
    AddFirstGroup(hold, v, [](int, int n) { return n >= 4; });
  }
}

void ThreeOfAKind(HoldList& hold, const HandViews& v) {
  const int w = v.wild;
  if (w >= 3) {
    AddWild(hold, v);
  } else if (w == 2) {
    AddWild(hold, v);
    AddFirstHighest(hold, v);
  } else if (w == 1) {
    AddWild(hold, v);
    AddFirstGroup(hold, v, [](int rank, int n) { return n == 2 && !IsWildRank(rank); });
  } else {
    AddFirstGroup(hold, v, [](int, int n) { return n >= 3; });
  }
}

// The KINGS / JACKS / TENS OR BETTER holds: with a wild card the wild and high cards, otherwise
// the first pair (or more) of a high rank.
void HighPair(HoldList& hold, const HandViews& v, int lo) {
  if (v.wild > 0) {
    for (int p = 0; p < 5; ++p) {
      const int rank = v.ranks[static_cast<std::size_t>(p)];
      // Every high card is held beside the wild, not just one: wild, K, J, 5, 3 with lo = 11 holds
      // three cards.
      if (IsWildRank(rank) || rank >= lo) hold.Add(p);
    }
  } else {
    AddFirstGroup(hold, v, [lo](int rank, int n) { return n >= 2 && rank >= lo; });
  }
}

}  // namespace

HoldList CheckCardsToHold(const Hand& cards, std::span<const int> reward_type, int j) {
  HoldList hold;
  if (j < 0 || static_cast<std::size_t>(j) >= reward_type.size()) return hold;
  const HandViews v = BuildViews(cards);
  switch (static_cast<HandType>(reward_type[static_cast<std::size_t>(j)])) {
    case HandType::natural_royal_flush:
    case HandType::four_deuces_with_ace:
    case HandType::four_deuces_with_joker:
    case HandType::five_of_a_kind_w_deuce:
    case HandType::hi_royal_flush:
    case HandType::lo_royal_flush:
    case HandType::royal_flush:
    case HandType::royal_flush_with_wilds:
    case HandType::royal_flush_with_joker:
    case HandType::five_aces:
    case HandType::five_3_5:
    case HandType::five_6_k:
    case HandType::five_of_a_kind:
    case HandType::straight_flush:
    case HandType::four_aces_plus_kqj:
    case HandType::four_kqj_plus_akqj:
    case HandType::four_aces_plus_deuce:
    case HandType::four_aces_plus_3_k:
    case HandType::four_deuces_plus_ace:
    case HandType::full_house:
    case HandType::flush:
    case HandType::straight:
      AddAll(hold);
      break;
    case HandType::four_wild_deuces:
      // Rank 1 alone, so a joker (rank 0) beside the deuces is left out.
      AddRanks(hold, v, kWildDeuceRank, kWildDeuceRank);
      break;
    case HandType::four_aces:
    case HandType::four_aces_plus_2_4:
    case HandType::four_aces_plus_5_k:
      AddRanks(hold, v, kAce, kAce);
      break;
    case HandType::four_kqj:
      AddRanks(hold, v, 11, kAce);
      break;
    case HandType::four_2_10:
    case HandType::four_2_4_plus_a_2_4:
    case HandType::four_natural_deuces:
    case HandType::four_deuces_plus_3_k:
    case HandType::four_3_k:
    case HandType::four_3_k_plus_a_2:
    case HandType::four_3_k_plus_3_k:
    case HandType::four_2_4_plus_5_k:
    case HandType::four_2_4:
    case HandType::four_5_k:
      AddFirstGroup(hold, v, [](int, int n) { return n >= 4; });
      break;
    case HandType::four_of_a_kind:
      FourOfAKind(hold, v);
      break;
    case HandType::three_of_a_kind:
      ThreeOfAKind(hold, v);
      break;
    case HandType::two_pair:
      for (int g = 0; g < v.groups; ++g) {
        // Each group of two or more is taken, which leaves out the odd fifth card.
        if (GroupCount(v, g) >= 2) {
          const int rank = v.groupRank[static_cast<std::size_t>(g)];
          AddRanks(hold, v, rank, rank);
        }
      }
      break;
    case HandType::kings_or_better:
      HighPair(hold, v, 13);
      break;
    case HandType::jacks_or_better:
      HighPair(hold, v, 11);
      break;
    case HandType::tens_or_better:
      HighPair(hold, v, 10);
      break;
    // A type without a case leaves the list empty, which WinningCards reads as all five cards.
    default:
      break;
  }
  return hold;
}

unsigned WinningCards(const Hand& cards, std::span<const int> reward_type, int j) {
  constexpr unsigned kAllFive = 0x1f;
  if (j < 0 || static_cast<std::size_t>(j) >= reward_type.size()) return 0;
  const int type = reward_type[static_cast<std::size_t>(j)];
  // This must come before the lookup in TYPES, which is indexed by the value.
  if (type < 0 || type >= kHandTypes) return 0;
  if (TYPES[static_cast<std::size_t>(type)].find("PLUS") != std::string_view::npos) return kAllFive;
  const HoldList hold = CheckCardsToHold(cards, reward_type, j);
  if (hold.empty()) return kAllFive;
  unsigned mask = 0;
  // Positions 0, 2 and 3 give 1 + 4 + 8 = 13.
  for (const int p : hold) mask |= 1u << static_cast<unsigned>(p);
  return mask;
}

}  // namespace cw::rules
