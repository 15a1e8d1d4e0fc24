/*
 * Sorts the 32 ways of holding cards from a dealt hand into patterns that can be matched, stored
 * as a number and put into words. PatternContext::Of first reads from the pay table which ranks
 * count as high and which are paid alike; Describe then measures one hold against that context.
 * PatternsOf turns the measured features into patterns from coarse to fine, where a negative field
 * means any value. PatternHold goes the other way and finds the hold of a hand that fits a
 * pattern. Context and variant must belong together, because class numbers and high cards mean
 * something only for their own pay table.
 */
#include "rules/hold_pattern.hpp"

#include <algorithm>
#include <bit>
#include <map>
#include <set>

#include "rules/evaluator.hpp"
#include "rules/hand_types.hpp"

namespace cw::rules {
namespace {

// Bits 10 to 14, the same value as the last straight window, 0x7C shifted left by 8.
constexpr unsigned kRoyalRanks = 0x7C00u;  // ten to ace

// The ten straights as rank bits, the wheel with the ace.
constexpr std::array<unsigned, 10> kWindows{
    (1u << 14) | 0x3Cu, 0x7Cu << 0, 0x7Cu << 1, 0x7Cu << 2, 0x7Cu << 3,
    0x7Cu << 4,         0x7Cu << 5, 0x7Cu << 6, 0x7Cu << 7, 0x7Cu << 8,
};

// How many straights hold the ranks. With wild deuces no natural two can be drawn, so the two
// straights that need one are no draw of their own (a deuce completes any straight).
int Ways(unsigned ranks, bool deucesWild) {
  // A straight counts when no held rank lies outside its window. 9-10-J-Q fits 8-Q and 9-K, so 2;
  // J-Q-K-A fits only 10-A, so 1. Repeated ranks vanish in the bit set, so the caller must sort
  // out pairs first.
  int ways = 0;
  for (unsigned window : kWindows) {
    if (deucesWild && (window & (1u << 2)) != 0) continue;
    ways += (ranks & ~window) == 0 ? 1 : 0;
  }
  return ways;
}

std::string RankLetter(int rank) {
  switch (rank) {
    case 14:
      return "A";
    case 13:
      return "K";
    case 12:
      return "Q";
    case 11:
      return "J";
    default:
      return std::to_string(rank);
  }
}

// Indexed by rank. Ranks 0 and 1 are wild cards and have no name here.
constexpr std::array<std::string_view, 15> kPlural{"",      "",      "TWOS",   "THREES", "FOURS",
                                                   "FIVES", "SIXES", "SEVENS", "EIGHTS", "NINES",
                                                   "TENS",  "JACKS", "QUEENS", "KINGS",  "ACES"};
constexpr std::array<std::string_view, 15> kSingle{"",     "",     "TWO",   "THREE", "FOUR",
                                                   "FIVE", "SIX",  "SEVEN", "EIGHT", "NINE",
                                                   "TEN",  "JACK", "QUEEN", "KING",  "ACE"};

// Ranks from the highest down, "KQJ", "Q10".
std::string RankLetters(unsigned ranks) {
  std::string text;
  for (int r = 14; r >= 2; --r) {
    if ((ranks >> r) & 1u) text += RankLetter(r);
  }
  return text;
}

// "ACES", "2-4", "K,Q,J".
std::string ClassName(unsigned ranks) {
  if (std::popcount(ranks) == 1)
    return std::string(kPlural[static_cast<std::size_t>(std::countr_zero(ranks))]);
  // An unbroken run has as many ranks as its ends span: 2, 3 and 4 give 3 == 4 - 2 + 1 and read
  // "2-4". Ranks with a gap are listed one by one from the highest.
  const int low = std::countr_zero(ranks);
  const int high = std::bit_width(ranks) - 1;
  if (std::popcount(ranks) == high - low + 1) return RankLetter(low) + "-" + RankLetter(high);
  std::string text;
  for (int r = 14; r >= 2; --r) {
    if ((ranks >> r) & 1u) text += (text.empty() ? "" : ",") + RankLetter(r);
  }
  return text;
}

std::string Count(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// Empty when the deck has no wild cards or the pattern leaves their number open. A count of zero
// is still spoken, since "NO DEUCE" is a condition of the pattern.
std::string WildPrefix(const PatternContext& context, int wild) {
  if (context.wildKind == 0 || wild < 0) return "";
  if (context.wildKind == 1)
    return (wild == 0 ? std::string("NO DEUCE") : Count(wild, "DEUCE", "DEUCES")) + ": ";
  if (context.wildKind == 2) {
    return std::string(wild == 0 ? "NO JOKER" : wild == 1 ? "JOKER" : "2 JOKERS") + ": ";
  }
  return (wild == 0 ? std::string("NO WILD CARD") : Count(wild, "WILD CARD", "WILD CARDS")) + ": ";
}

// Relies on the four-of-a-kind types being numbered without a gap; the four wild deuces, 1 to 3,
// fall outside.
bool IsFourType(int type) {
  return type >= static_cast<int>(HandType::four_aces_plus_kqj) &&
         type <= static_cast<int>(HandType::four_of_a_kind);
}

}  // namespace

// Derives from the pay table what the patterns need: the lowest paying pair, the kind of wild
// cards, and groups of ranks whose fours are paid alike.
PatternContext PatternContext::Of(const VariantFields& variant) {
  PatternContext context;
  for (int type : variant.reward_type) {
    int rank = 0;
    if (type == static_cast<int>(HandType::kings_or_better)) rank = 13;
    if (type == static_cast<int>(HandType::jacks_or_better)) rank = 11;
    if (type == static_cast<int>(HandType::tens_or_better)) rank = 10;
    if (rank != 0) {
      context.pairPays = true;
      // The lowest paying pair wins if a table has several such rows; 0 stays as the sign that no
      // pair pays by rank.
      context.highRank = context.highRank == 0 ? rank : std::min(context.highRank, rank);
    }
  }
  // Two bits: 1 for wild deuces, 2 for jokers, so 3 means that both are in the deck.
  context.wildKind = (variant.isDeuce ? 1 : 0) + (variant.isJoker > 0 ? 2 : 0);
  // A rank's class is the set of rows four of it can end in, with each kicker and a wild card.
  std::map<std::set<int>, int> classOf;
  for (int r = 14; r >= 2; --r) {
    // With wild deuces the deck has no natural two, neither as the four nor as the kicker below.
    if (r == 2 && variant.isDeuce) continue;
    std::set<int> rows;
    for (int k = 2; k <= 14; ++k) {
      if (k == r || (k == 2 && variant.isDeuce)) continue;
      rows.insert(CheckHand(
          {CardCode(1, r), CardCode(2, r), CardCode(3, r), CardCode(4, r), CardCode(1, k)},
          variant.reward_type));
    }
    if (context.wildKind != 0) {
      const int wild = variant.isDeuce ? CardCode(1, kWildDeuceRank) : kJoker;
      rows.insert(CheckHand({CardCode(1, r), CardCode(2, r), CardCode(3, r), CardCode(4, r), wild},
                            variant.reward_type));
    }
    // The size is taken before the insertion, so a new set of rows gets the next number, starting
    // at 0 with the aces, and a known set keeps its old one. If each four lands in the same row,
    // all ranks share class 0.
    const auto [at, added] = classOf.try_emplace(rows, static_cast<int>(classOf.size()));
    context.rankClass[static_cast<std::size_t>(r)] = at->second;
    context.classRanks[static_cast<std::size_t>(at->second)] |= 1u << r;
  }
  context.classes = static_cast<int>(classOf.size());
  return context;
}

// Sums up the hold in which bit p of the mask keeps position p. The tests run from special to
// general and the first that fits decides. The meaning of detail and klass depends on the kind:
// klass is a high-pair flag, a rank class, a kicker's rank or a number of high cards.
HoldFeatures Describe(const PatternContext& context, const VariantFields& variant,
                      const Hand& dealt, unsigned mask) {
  HoldFeatures f;
  f.cards = std::popcount(mask & 31u);
  if (f.cards == 0) {
    f.kind = HoldKind::discard;
    return f;
  }
  std::array<int, 15> count{};
  unsigned suits = 0;
  int naturals = 0;
  for (std::size_t p = 0; p < 5; ++p) {
    if (((mask >> p) & 1u) == 0) continue;
    if (IsWild(dealt[p])) {
      ++f.wild;
      continue;
    }
    ++naturals;
    ++count[static_cast<std::size_t>(Rank(dealt[p]))];
    suits |= 1u << Suit(dealt[p]);
    f.ranks |= 1u << Rank(dealt[p]);
  }
  // Comes before the test for five cards, so a hold of nothing but wild cards gets this kind
  // whatever its size.
  if (naturals == 0) {
    f.kind = HoldKind::wilds;
    return f;
  }
  if (f.cards == 5) {
    const int row = CheckHand(dealt, variant.reward_type);
    if (row < 0) return f;
    f.kind = HoldKind::pat;
    // Stores the hand type and not the row, so the text can look it up in TYPES.
    f.detail = variant.reward_type[static_cast<std::size_t>(row)];
    return f;
  }
  int groups = 0;
  int singles = 0;
  int groupRank = 0;
  int groupSize = 0;
  for (int r = 2; r <= 14; ++r) {
    const int n = count[static_cast<std::size_t>(r)];
    if (n >= 2) {
      ++groups;
      // Ranks rise through the loop, so with two groups the higher one is remembered.
      groupRank = r;
      groupSize = n;
    } else if (n == 1) {
      ++singles;
    }
  }
  if (groups > 0) {
    f.kind = HoldKind::group;
    if (groups == 1 && singles == 0) {
      // Wild cards join the group: two kings and a deuce are a three. A detail of 2 therefore
      // means a natural pair, and only then is klass the flag for a paying rank.
      f.detail = std::min(5, groupSize + f.wild);
      f.klass = f.detail == 2 ? (context.pairPays && groupRank >= context.highRank ? 1 : 0)
                              : context.rankClass[static_cast<std::size_t>(groupRank)];
    } else if (groups == 1 && singles == 1) {
      // A kind and one kicker: the kicker's rank stands in the class.
      f.detail = kKickerDetail + std::min(5, groupSize + f.wild);
      // Without the group's bit only the kicker's is left: K-K-7 gives klass 7, and ranks then
      // keeps the king alone.
      f.klass = std::countr_zero(f.ranks & ~(1u << groupRank));
      f.ranks = 1u << groupRank;
    } else if (groups == 2 && groupSize == 2 && f.wild == 0 && naturals == 4) {
      f.detail = kTwoPairDetail;
    } else {
      f.kind = HoldKind::none;
    }
    return f;
  }
  const bool suited = std::popcount(suits) == 1;
  // The mask clears the bits below the lowest high rank. With jacks, K-J-9 keeps bits 13 and 11,
  // so 2.
  const int high =
      context.highRank > 0 ? std::popcount(f.ranks & ~((1u << context.highRank) - 1u)) : 0;
  const int ways = Ways(f.ranks, variant.isDeuce);
  // Royal draws also fit a straight window and so must be tested first. Asking for two cards
  // leaves a lone high card to the highCards branch below.
  if (suited && (f.ranks & ~kRoyalRanks) == 0 && f.cards >= 2) {
    f.kind = HoldKind::royal;
  } else if (suited && ways > 0 && f.cards >= 2) {
    f.kind = HoldKind::straightFlush;
    f.detail = ways;
  } else if (suited && naturals >= 3) {
    // From here on the cards fit no common straight, or are of mixed suits. High cards go before
    // straights, so unsuited K-Q-J counts as high cards, while J-Q-K-A has four naturals and
    // becomes a straight draw.
    f.kind = HoldKind::flush;
  } else if (context.highRank > 0 && high == naturals && naturals <= 3) {
    f.kind = HoldKind::highCards;
  } else if (ways > 0 && f.cards >= 3) {
    f.kind = HoldKind::straight;
    f.detail = ways;
  } else {
    return f;
  }
  f.klass = high;
  const bool flushDraw =
      f.kind == HoldKind::royal || f.kind == HoldKind::straightFlush || f.kind == HoldKind::flush;
  const bool straightDraw = f.kind != HoldKind::flush;
  // Used only for flush draws, which have exactly one suit, so the lowest set bit is that suit.
  const int heldSuit = std::countr_zero(suits);
  // A discarded card is a penalty when it could have served the draw and is now gone from the
  // deck. Holding K-Q and throwing a 9 is a straight penalty, as all three fit 9-K; a 9 of the
  // held suit is a flush penalty too.
  for (std::size_t p = 0; p < 5; ++p) {
    if (((mask >> p) & 1u) != 0 || IsWild(dealt[p])) continue;
    const int rank = Rank(dealt[p]);
    if (flushDraw && Suit(dealt[p]) == heldSuit) f.penalty |= kFlushPenalty;
    if (straightDraw && ((f.ranks >> rank) & 1u) == 0 &&
        Ways(f.ranks | (1u << rank), variant.isDeuce) > 0) {
      f.penalty |= kStraightPenalty;
    }
  }
  return f;
}

// The kind must always agree; each other field is skipped when negative. Ranks are compared as a
// whole set, so a pattern for K-Q does not fit K-Q-J.
bool HoldPattern::Fits(const HoldFeatures& f) const {
  return kind == f.kind && (cards < 0 || cards == f.cards) && (wild < 0 || wild == f.wild) &&
         (detail < 0 || detail == f.detail) && (klass < 0 || klass == f.klass) &&
         (ranks < 0 || static_cast<unsigned>(ranks) == f.ranks) &&
         (penalty < 0 || penalty == f.penalty);
}

// Each field is stored plus one, so that -1 becomes 0 and no sign bit spills into its neighbours.
// The widths must match those in FromKey, and changing them alters the meaning of keys already
// stored.
std::uint64_t HoldPattern::Key() const {
  std::uint64_t key = static_cast<std::uint64_t>(kind);
  key = (key << 4) | static_cast<std::uint64_t>(cards + 1);
  key = (key << 4) | static_cast<std::uint64_t>(wild + 1);
  key = (key << 7) | static_cast<std::uint64_t>(detail + 1);
  key = (key << 5) | static_cast<std::uint64_t>(klass + 1);
  key = (key << 17) | static_cast<std::uint64_t>(ranks + 1);
  key = (key << 3) | static_cast<std::uint64_t>(penalty + 1);
  return key;
}

HoldPattern HoldPattern::FromKey(std::uint64_t key) {
  HoldPattern p;
  auto take = [&key](int bits) {
    const int value = static_cast<int>(key & ((1u << bits) - 1u)) - 1;
    key >>= bits;
    return value;
  };
  // The field packed last lies in the lowest bits, so the fields come out in the reverse order of
  // Key. Each take shifts the key, which makes the order of these calls binding.
  p.penalty = take(3);
  p.ranks = take(17);
  p.klass = take(5);
  p.detail = take(7);
  p.wild = take(4);
  p.cards = take(4);
  p.kind = static_cast<HoldKind>(key & 15u);
  return p;
}

// Lists the patterns a hold fits, coarsest first. A pair yields two, a three or a kicker hold
// more, and a draw five.
std::vector<HoldPattern> PatternsOf(const HoldFeatures& f) {
  std::vector<HoldPattern> out;
  if (f.kind == HoldKind::none) return out;
  HoldPattern coarse;
  coarse.kind = f.kind;
  coarse.cards = f.cards;
  coarse.wild = f.wild;
  switch (f.kind) {
    case HoldKind::discard:
    case HoldKind::wilds:
      out.push_back(coarse);
      return out;
    case HoldKind::pat:
      coarse.detail = f.detail;
      out.push_back(coarse);
      return out;
    case HoldKind::group: {
      coarse.detail = f.detail;
      // High and low pairs are kept apart even at the coarsest level, which makes the class step
      // below a duplicate that the comparison drops.
      if (f.detail == 2) coarse.klass = f.klass;
      out.push_back(coarse);
      if (f.detail == kTwoPairDetail) return out;
      HoldPattern byClass = coarse;
      byClass.klass = f.klass;
      if (!(byClass == coarse)) out.push_back(byClass);
      HoldPattern byRank = coarse;
      byRank.ranks = static_cast<int>(f.ranks);
      out.push_back(byRank);
      // a kicker's rank stands in the class
      if (f.detail > kKickerDetail) {
        byRank.klass = f.klass;
        out.push_back(byRank);
      }
      return out;
    }
    default:
      break;
  }
  if (f.kind == HoldKind::straight || f.kind == HoldKind::straightFlush) coarse.detail = f.detail;
  out.push_back(coarse);
  HoldPattern byHigh = coarse;
  byHigh.klass = f.klass;
  out.push_back(byHigh);
  // Penalties are added to the class pattern and again to the exact ranks, so both can be had with
  // and without them.
  HoldPattern byPenalty = byHigh;
  byPenalty.penalty = f.penalty;
  out.push_back(byPenalty);
  HoldPattern byRank = byHigh;
  byRank.ranks = static_cast<int>(f.ranks);
  out.push_back(byRank);
  byRank.penalty = f.penalty;
  out.push_back(byRank);
  return out;
}

std::string PatternText(const HoldPattern& p, const PatternContext& context) {
  const std::string prefix = WildPrefix(context, p.wild);
  // Stays -1 while the pattern leaves either number open.
  const int naturals = p.cards >= 0 && p.wild >= 0 ? p.cards - p.wild : -1;
  const bool ranked = p.ranks >= 0;
  const auto ranks = static_cast<unsigned>(p.ranks);
  std::string text;
  switch (p.kind) {
    case HoldKind::none:
      return "NOTHING";
    case HoldKind::discard:
      return "DISCARD EVERYTHING";
    case HoldKind::wilds: {
      const int n = p.wild;
      if (context.wildKind == 1) return Count(n, "DEUCE", "DEUCES") + " ALONE";
      if (context.wildKind == 2) return n == 1 ? "JOKER ALONE" : "2 JOKERS ALONE";
      return Count(n, "WILD CARD", "WILD CARDS") + " ALONE";
    }
    case HoldKind::pat:
      text = std::string(TYPES[static_cast<std::size_t>(std::clamp(p.detail, 0, kHandTypes - 1))]);
      // Four of a kind needs only four cards, so the text says that the fifth is held as well.
      if (IsFourType(p.detail)) text += ", ALL FIVE";
      return prefix + text;
    case HoldKind::group: {
      if (p.detail == kTwoPairDetail) return prefix + "TWO PAIR";
      if (p.detail > kKickerDetail) {
        // Words the group by itself, then adds the kicker. The class must be cleared first,
        // because it holds the kicker's rank and would be read as a pair flag or rank class. The
        // wild prefix comes from the inner call, so it is not added again.
        HoldPattern kind = p;
        kind.detail -= kKickerDetail;
        kind.klass = -1;
        const std::string held = PatternText(kind, context);
        if (p.klass >= 2 && p.klass <= 14) {
          const std::string_view name = kSingle[static_cast<std::size_t>(p.klass)];
          return held + (name == "ACE" || name == "EIGHT" ? " AND AN " : " AND A ") +
                 std::string(name);
        }
        return held + " AND A KICKER";
      }
      if (p.detail == 2) {
        if (ranked) return prefix + "PAIR OF " + ClassName(ranks);
        if (p.klass == 1) return prefix + "HIGH PAIR";
        return prefix + (context.pairPays ? "LOW PAIR" : "PAIR");
      }
      static constexpr std::array<std::string_view, 6> kSize{"",      "",     "PAIR",
                                                             "THREE", "FOUR", "FIVE"};
      const std::string size(kSize[static_cast<std::size_t>(std::clamp(p.detail, 2, 5))]);
      if (ranked) return prefix + size + " " + ClassName(ranks);
      // With a single class the pay table treats the ranks alike, and "OF A KIND" says enough.
      if (p.klass >= 0 && context.classes > 1) {
        return prefix + size + " " +
               ClassName(context.classRanks[static_cast<std::size_t>(p.klass)]);
      }
      return prefix + size + " OF A KIND";
    }
    default:
      break;
  }
  const std::string n = std::to_string(p.cards);
  // Two or more straights complete an outside draw: 9-10-J-Q has two, but A-2-3-4 only one and is
  // called inside.
  const bool outside = p.detail >= 2;
  switch (p.kind) {
    case HoldKind::royal:
      if (ranked && naturals == p.cards) {
        text = RankLetters(ranks) + " SUITED";
      } else if (p.cards == 2 && p.wild == 0 && p.klass == 2) {
        text = "2 SUITED HIGH CARDS";
      } else {
        text = n + " TO A ROYAL FLUSH";
        if (ranked) text += " (" + RankLetters(ranks) + ")";
      }
      break;
    case HoldKind::straightFlush:
      if (p.cards == 4 && p.detail >= 0) {
        text = std::string("4 TO AN ") + (outside ? "OUTSIDE" : "INSIDE") + " STRAIGHT FLUSH";
      } else {
        text = n + " TO A STRAIGHT FLUSH";
        if (p.detail >= 0) text += ", " + Count(p.detail, "WAY", "WAYS");
      }
      if (ranked) text += " (" + RankLetters(ranks) + ")";
      break;
    case HoldKind::flush:
      text = n + " TO A FLUSH";
      if (ranked) text += " (" + RankLetters(ranks) + ")";
      break;
    case HoldKind::straight:
      // Four cards such as A-K-Q-J, all of them high, are named by their letters; the check after
      // this chain keeps the ranks from appearing twice.
      if (ranked && naturals == p.cards && naturals <= 4 && p.klass == naturals) {
        text = RankLetters(ranks) + " UNSUITED";
      } else if (p.cards == 4 && p.detail >= 0) {
        text = std::string("4 TO AN ") + (outside ? "OUTSIDE" : "INSIDE") + " STRAIGHT";
      } else {
        text = n + " TO A STRAIGHT";
        if (p.detail >= 0) text += ", " + Count(p.detail, "WAY", "WAYS");
      }
      if (ranked && !(naturals == p.cards && p.klass == naturals)) {
        text += " (" + RankLetters(ranks) + ")";
      }
      break;
    case HoldKind::highCards:
      if (ranked) {
        text =
            naturals == 1 || std::popcount(ranks) == 1
                ? std::string(kSingle[static_cast<std::size_t>(std::countr_zero(ranks))]) + " ALONE"
                : RankLetters(ranks) + " UNSUITED";
        // With a wild card held, neither "ALONE" nor "UNSUITED" suits, so a king with a joker
        // reads "JOKER: K".
        if (p.wild > 0) text = RankLetters(ranks);
      } else if (naturals == 1) {
        text = "1 HIGH CARD";
      } else {
        text = (naturals >= 0 ? std::to_string(naturals) : n) + " UNSUITED HIGH CARDS";
      }
      break;
    default:
      break;
  }
  // These texts already tell how many high cards there are, by number or by rank.
  const bool highCountSaid =
      p.kind == HoldKind::highCards ||
      (p.kind == HoldKind::royal && (ranked || (p.cards == 2 && p.wild == 0 && p.klass == 2))) ||
      (p.kind == HoldKind::straight && ranked && p.klass == naturals);
  if (p.klass >= 0 && context.highRank > 0 && !ranked && !highCountSaid) {
    text += p.klass == 0 ? ", NO HIGH CARD" : ", " + Count(p.klass, "HIGH CARD", "HIGH CARDS");
  }
  // A negative penalty adds nothing, while 0 is a condition of its own and is spoken.
  if (p.penalty == 0) text += ", NO PENALTY CARD";
  if (p.penalty == kFlushPenalty) text += ", FLUSH PENALTY";
  if (p.penalty == kStraightPenalty) text += ", STRAIGHT PENALTY";
  if (p.penalty == (kFlushPenalty | kStraightPenalty)) text += ", FLUSH AND STRAIGHT PENALTIES";
  return prefix + text;
}

// Orders holds by their natural ranks from the highest down, with zeros filling the unused places:
// K-7 is below K-9, and K alone below K-7. Wild cards do not count.
bool LowerHold(const Hand& dealt, unsigned a, unsigned b) {
  auto ranksOf = [&dealt](unsigned mask) {
    std::array<int, 5> ranks{};
    int n = 0;
    for (std::size_t p = 0; p < 5; ++p) {
      if (((mask >> p) & 1u) != 0 && !IsWild(dealt[p]))
        ranks[static_cast<std::size_t>(n++)] = Rank(dealt[p]);
    }
    std::sort(ranks.begin(), ranks.end(), std::greater<>());
    return ranks;
  };
  const std::array<int, 5> ra = ranksOf(a);
  const std::array<int, 5> rb = ranksOf(b);
  if (ra != rb) return ra < rb;
  // With equal ranks, the lowest position in which the holds differ decides, and the hold that
  // keeps it is the lower. For 00101 and 00110 that is bit 0, so the first is lower. Equal masks
  // give false, as a strict order needs.
  const unsigned differ = a ^ b;
  return (a & differ & (~differ + 1)) != 0;
}

// Tries each hold and keeps the lowest that fits, so the answer does not depend on the order of
// the masks. Empty when the hand offers no such hold.
std::optional<unsigned> PatternHold(const HoldPattern& pattern, const PatternContext& context,
                                    const VariantFields& variant, const Hand& dealt) {
  std::optional<unsigned> best;
  for (unsigned mask = 0; mask < 32; ++mask) {
    if (!pattern.Fits(Describe(context, variant, dealt, mask))) continue;
    if (!best || LowerHold(dealt, mask, *best)) best = mask;
  }
  return best;
}

}  // namespace cw::rules
