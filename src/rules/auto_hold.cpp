#include "rules/auto_hold.hpp"

#include <algorithm>

#include "rules/evaluator.hpp"

namespace cw::rules {
namespace {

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
  const auto highest = std::max_element(v.ranks.begin(), v.ranks.end());
  hold.Add(static_cast<int>(highest - v.ranks.begin()));
}

void AddAll(HoldList& hold) {
  for (int p = 0; p < 5; ++p) hold.Add(p);
}

void FourOfAKind(HoldList& hold, const HandViews& v) {
  const int w = v.wild;
  if (w >= 4) {
    AddWild(hold, v);
  } else if (w == 3) {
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
  switch (reward_type[static_cast<std::size_t>(j)]) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 23:
    case 24:
    case 26:
    case 35:
    case 36:
    case 37:
      AddAll(hold);
      break;
    case 3:
      AddRanks(hold, v, kWildDeuceRank, kWildDeuceRank);
      break;
    case 17:
    case 20:
    case 22:
      AddRanks(hold, v, kAce, kAce);
      break;
    case 18:
      AddRanks(hold, v, 11, kAce);
      break;
    case 19:
    case 21:
    case 25:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
      AddFirstGroup(hold, v, [](int, int n) { return n >= 4; });
      break;
    case 34:
      FourOfAKind(hold, v);
      break;
    case 38:
      ThreeOfAKind(hold, v);
      break;
    case 39:
      for (int g = 0; g < v.groups; ++g) {
        if (GroupCount(v, g) >= 2) {
          const int rank = v.groupRank[static_cast<std::size_t>(g)];
          AddRanks(hold, v, rank, rank);
        }
      }
      break;
    case 40:
      HighPair(hold, v, 13);
      break;
    case 41:
      HighPair(hold, v, 11);
      break;
    case 42:
      HighPair(hold, v, 10);
      break;
    default:
      break;
  }
  return hold;
}

}  // namespace cw::rules
