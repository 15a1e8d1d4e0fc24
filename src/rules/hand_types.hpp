/*
 * Numbers the kinds of paying hand and holds the tables that turn such a number into a display
 * name, a short name and an achievement class. A pay table lists these numbers row by row, so a
 * row found by CheckHand leads to a number, and that number indexes all three arrays. The arrays
 * carry their indexes only as trailing comments, so their order must follow the enumerators
 * exactly. Inserting or moving a hand type shifts the meaning of the numbers after it, in the
 * arrays and in the pay tables alike.
 */
#pragma once

#include <array>
#include <string_view>

namespace cw::rules {

// Achievement class of a hand type; classes up to three_of_a_kind are reported to the game
// services, trivial and none never are.
enum class ACHIEVEMENT : int {
  royal_flush = 0,
  four_deuces = 1,
  five_aces = 2,
  five_of_a_kind = 3,
  straight_flush = 4,
  four_aces = 5,
  four_of_a_kind = 6,
  full_house = 7,
  flush = 8,
  straight = 9,
  three_of_a_kind = 10,
  // The class of two pair and the paying high pairs, types 39 to 42 in TYPE_ACHIEVEMENT. It stands
  // just after three_of_a_kind, so one comparison with that value separates the reported classes
  // from the rest.
  trivial = 11,
  // No entry of TYPE_ACHIEVEMENT holds this value; each hand type has one of the classes above it.
  none = 12,
};

// A hand type; its value is the index the pay tables store and TYPES names.
enum class HandType : int {
  natural_royal_flush = 0,
  four_deuces_with_ace = 1,
  four_deuces_with_joker = 2,
  // Values 1 to 3 are classed as four_deuces, while the natural deuces of 25 to 27 count as an
  // ordinary four of a kind.
  four_wild_deuces = 3,
  five_of_a_kind_w_deuce = 4,
  hi_royal_flush = 5,
  lo_royal_flush = 6,
  royal_flush = 7,
  royal_flush_with_wilds = 8,
  royal_flush_with_joker = 9,
  five_aces = 10,
  five_3_5 = 11,
  five_6_k = 12,
  five_of_a_kind = 13,
  straight_flush = 14,
  // First of an unbroken run, 15 to 34, of four-of-a-kind types. The hold texts recognise a four
  // by a range check on the two ends, so a new four belongs inside the run and nothing else does.
  four_aces_plus_kqj = 15,
  four_kqj_plus_akqj = 16,
  four_aces = 17,
  four_kqj = 18,
  four_2_10 = 19,
  four_aces_plus_2_4 = 20,
  four_2_4_plus_a_2_4 = 21,
  four_aces_plus_5_k = 22,
  four_aces_plus_deuce = 23,
  four_aces_plus_3_k = 24,
  four_natural_deuces = 25,
  four_deuces_plus_ace = 26,
  four_deuces_plus_3_k = 27,
  four_3_k = 28,
  four_3_k_plus_a_2 = 29,
  four_3_k_plus_3_k = 30,
  four_2_4_plus_5_k = 31,
  four_2_4 = 32,
  four_5_k = 33,
  four_of_a_kind = 34,
  full_house = 35,
  flush = 36,
  straight = 37,
  three_of_a_kind = 38,
  two_pair = 39,
  // The last three types differ in the lowest pair that pays; the hold patterns read them as ranks
  // 13, 11 and 10.
  kings_or_better = 40,
  jacks_or_better = 41,
  tens_or_better = 42,
};

inline constexpr int kHandTypes = 43;
// Ties the count to the last enumerator, 42 + 1 = 43. A type appended after it is noticed only if
// this line names the new last one, so the two change together with kHandTypes.
static_assert(static_cast<int>(HandType::tens_or_better) + 1 == kHandTypes);

// Display name of every hand-type index. "FOUR DEUCES" stands twice: 3 is four wild deuces,
// 25 four natural deuces.
inline constexpr std::array<std::string_view, kHandTypes> TYPES{
    "NATURAL ROYAL FLUSH",      // 0
    "FOUR DEUCES WITH ACE",     // 1
    "FOUR DEUCES WITH JOKER",   // 2
    "FOUR DEUCES",              // 3
    "FIVE OF A KIND W DEUCE",   // 4
    "HI ROYAL FLUSH",           // 5
    "LO ROYAL FLUSH",           // 6
    "ROYAL FLUSH",              // 7
    "ROYAL FLUSH WITH WILDS",   // 8
    "ROYAL FLUSH WITH JOKER",   // 9
    "FIVE ACES",                // 10
    "FIVE 3-5",                 // 11
    "FIVE 6-K",                 // 12
    "FIVE OF A KIND",           // 13
    "STRAIGHT FLUSH",           // 14
    "FOUR ACES PLUS K,Q,J",     // 15
    "FOUR K,Q,J PLUS A,K,Q,J",  // 16
    "FOUR ACES",                // 17
    "FOUR K,Q,J",               // 18
    "FOUR 2-10",                // 19
    "FOUR ACES PLUS 2-4",       // 20
    "FOUR 2-4 PLUS A,2-4",      // 21
    "FOUR ACES PLUS 5-K",       // 22
    "FOUR ACES PLUS DEUCE",     // 23
    "FOUR ACES PLUS 3-K",       // 24
    "FOUR DEUCES",              // 25
    "FOUR DEUCES PLUS ACE",     // 26
    "FOUR DEUCES PLUS 3-K",     // 27
    "FOUR 3-K",                 // 28
    "FOUR 3-K PLUS A,2",        // 29
    "FOUR 3-K PLUS 3-K",        // 30
    "FOUR 2-4 PLUS 5-K",        // 31
    "FOUR 2-4",                 // 32
    "FOUR 5-K",                 // 33
    "FOUR OF A KIND",           // 34
    "FULL HOUSE",               // 35
    "FLUSH",                    // 36
    "STRAIGHT",                 // 37
    "THREE OF A KIND",          // 38
    "TWO PAIR",                 // 39
    "KINGS OR BETTER",          // 40
    "JACKS OR BETTER",          // 41
    "TENS OR BETTER",           // 42
};

// Each hand type in a few characters, for the result boards of rounds of many hands, where a hand
// is a few card widths across.
inline constexpr std::array<std::string_view, kHandTypes> SHORT_TYPES{
    "ROYAL",      // 0
    "4 2s+ACE",   // 1
    "4 2s+JKR",   // 2
    "4 DEUCES",   // 3
    "5 KIND+2",   // 4
    "HI ROYAL",   // 5
    "LO ROYAL",   // 6
    "ROYAL",      // 7
    "W ROYAL",    // 8
    "J ROYAL",    // 9
    "5 ACES",     // 10
    "FIVE 3-5",   // 11
    "FIVE 6-K",   // 12
    "5 KIND",     // 13
    "ST FLUSH",   // 14
    "4 A+J-K",    // 15
    "4 J-K+A-J",  // 16
    "4 ACES",     // 17
    "4 J-K",      // 18
    "4 2-10",     // 19
    "4 A+2-4",    // 20
    "4 2-4+A-4",  // 21
    "4 A+5-K",    // 22
    "4 ACES+2",   // 23
    "4 A+3-K",    // 24
    "4 DEUCES",   // 25
    "4 2s+ACE",   // 26
    "4 2s+3-K",   // 27
    "4 3-K",      // 28
    "4 3-K+A-2",  // 29
    "4 3-K+3-K",  // 30
    "4 2-4+5-K",  // 31
    "4 2-4",      // 32
    "4 5-K",      // 33
    "4 KIND",     // 34
    "FULL HSE",   // 35
    "FLUSH",      // 36
    "STRGHT",     // 37
    "3 KIND",     // 38
    "2 PAIR",     // 39
    "KINGS+",     // 40
    "JACKS+",     // 41
    "TENS+",      // 42
};

// Several types fold into one class: four aces with whatever kicker (15, 17, 20, 22, 23, 24) are
// four_aces, and the royals 0 and 5 to 9 are royal_flush. An array given too few entries is filled
// up with the value 0, which here is royal_flush, so an entry left off the end would still compile
// and class the last type as a royal.
inline constexpr std::array<ACHIEVEMENT, kHandTypes> TYPE_ACHIEVEMENT{
    ACHIEVEMENT::royal_flush,      // 0
    ACHIEVEMENT::four_deuces,      // 1
    ACHIEVEMENT::four_deuces,      // 2
    ACHIEVEMENT::four_deuces,      // 3
    ACHIEVEMENT::five_of_a_kind,   // 4
    ACHIEVEMENT::royal_flush,      // 5
    ACHIEVEMENT::royal_flush,      // 6
    ACHIEVEMENT::royal_flush,      // 7
    ACHIEVEMENT::royal_flush,      // 8
    ACHIEVEMENT::royal_flush,      // 9
    ACHIEVEMENT::five_aces,        // 10
    ACHIEVEMENT::five_of_a_kind,   // 11
    ACHIEVEMENT::five_of_a_kind,   // 12
    ACHIEVEMENT::five_of_a_kind,   // 13
    ACHIEVEMENT::straight_flush,   // 14
    ACHIEVEMENT::four_aces,        // 15
    ACHIEVEMENT::four_of_a_kind,   // 16
    ACHIEVEMENT::four_aces,        // 17
    ACHIEVEMENT::four_of_a_kind,   // 18
    ACHIEVEMENT::four_of_a_kind,   // 19
    ACHIEVEMENT::four_aces,        // 20
    ACHIEVEMENT::four_of_a_kind,   // 21
    ACHIEVEMENT::four_aces,        // 22
    ACHIEVEMENT::four_aces,        // 23
    ACHIEVEMENT::four_aces,        // 24
    ACHIEVEMENT::four_of_a_kind,   // 25
    ACHIEVEMENT::four_of_a_kind,   // 26
    ACHIEVEMENT::four_of_a_kind,   // 27
    ACHIEVEMENT::four_of_a_kind,   // 28
    ACHIEVEMENT::four_of_a_kind,   // 29
    ACHIEVEMENT::four_of_a_kind,   // 30
    ACHIEVEMENT::four_of_a_kind,   // 31
    ACHIEVEMENT::four_of_a_kind,   // 32
    ACHIEVEMENT::four_of_a_kind,   // 33
    ACHIEVEMENT::four_of_a_kind,   // 34
    ACHIEVEMENT::full_house,       // 35
    ACHIEVEMENT::flush,            // 36
    ACHIEVEMENT::straight,         // 37
    ACHIEVEMENT::three_of_a_kind,  // 38
    ACHIEVEMENT::trivial,          // 39
    ACHIEVEMENT::trivial,          // 40
    ACHIEVEMENT::trivial,          // 41
    ACHIEVEMENT::trivial,          // 42
};

}  // namespace cw::rules
