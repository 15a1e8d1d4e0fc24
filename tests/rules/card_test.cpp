/*
 * Checks how decks are built, drawn from and searched. BuildDeck makes an ordered list of card
 * codes, DealFirstHand takes five of them out, and DrawEveryHand fills many hands from what is
 * left without changing it. DeckPositions goes the other way, from a hand back to indexes in a
 * deck. Jokers share the code 0, so several checks count copies rather than assume each code is
 * unique.
 */
#include "rules/card.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "rules_test_support.hpp"

namespace cw::rules {
namespace {

using testing::SeededRandom;

// Returns the indexes it is given, to pick exact cards.
struct ScriptedRandom {
  // Needs one entry for each draw, since Range takes the front without testing for an empty queue.
  std::deque<int> picks;
  int Range(int lo, int hi) {
    const int pick = picks.front();
    picks.pop_front();
    EXPECT_GE(pick, lo);
    EXPECT_LT(pick, hi);
    return pick;
  }
};

TEST(Deck, BuildsEveryVariantDeckInOrder) {
  struct Case {
    int isJoker;
    bool isDeuce;
  };
  for (const Case c :
       {Case{0, false}, Case{1, false}, Case{2, false}, Case{0, true}, Case{1, true}}) {
    SCOPED_TRACE(::testing::Message() << "jokers " << c.isJoker << " deuces " << c.isDeuce);
    const std::vector<int> deck = BuildDeck(c.isJoker, c.isDeuce);
    ASSERT_EQ(deck.size(), static_cast<std::size_t>(52 + c.isJoker));
    EXPECT_EQ(std::count(deck.begin(), deck.end(), 0), c.isJoker);
    for (int j = 0; j < c.isJoker; ++j) EXPECT_EQ(deck[static_cast<std::size_t>(j)], 0);
    // Jokers fill the first isJoker places, so this index is the first suited card: suit 1's
    // deuce, coded 101 when wild and 102 otherwise.
    EXPECT_EQ(deck[static_cast<std::size_t>(c.isJoker)], c.isDeuce ? 101 : 102);
    EXPECT_EQ(deck.back(), 414);
    for (int suit = 1; suit <= 4; ++suit) {
      const int deuce = suit * 100 + 2;
      const int wild = suit * 100 + 1;
      // A wild deuce replaces the natural one instead of joining it, which is why the deck size
      // depends on the jokers alone.
      EXPECT_EQ(std::count(deck.begin(), deck.end(), deuce), c.isDeuce ? 0 : 1);
      EXPECT_EQ(std::count(deck.begin(), deck.end(), wild), c.isDeuce ? 1 : 0);
      for (int rank = 3; rank <= 14; ++rank) {
        EXPECT_EQ(std::count(deck.begin(), deck.end(), suit * 100 + rank), 1);
      }
    }
  }
  EXPECT_EQ(BuildPlainDeck(), BuildDeck(0, false));
}

TEST(Deck, DrawTakesTheCodeAtTheIndexAndRemovesItsFirstCopy) {
  // Index 2 holds the second 5, but the copy removed is the one at index 0, leaving 7, 5, 9.
  // Removal by index would leave 5, 7, 9.
  std::vector<int> list{5, 7, 5, 9};
  ScriptedRandom random{{2}};
  EXPECT_EQ(DrawCard(list, random), 5);
  EXPECT_EQ(list, (std::vector<int>{7, 5, 9}));

  std::vector<int> deck = BuildDeck(2, false);
  ScriptedRandom jokerPick{{1}};
  EXPECT_EQ(DrawCard(deck, jokerPick), 0);
  EXPECT_EQ(deck.size(), 53u);
  EXPECT_EQ(std::count(deck.begin(), deck.end(), 0), 1);
}

TEST(Deck, FirstHandLeavesTheRestInTheDeck) {
  for (int isJoker = 0; isJoker <= 2; ++isJoker) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SeededRandom random(seed);
      std::vector<int> deck = BuildDeck(isJoker, false);
      const Hand first = DealFirstHand(deck, random);
      // Five cards are gone from 52 + isJoker.
      ASSERT_EQ(deck.size(), static_cast<std::size_t>(47 + isJoker));
      std::vector<int> all(deck);
      all.insert(all.end(), first.begin(), first.end());
      std::sort(all.begin(), all.end());
      std::vector<int> full = BuildDeck(isJoker, false);
      std::sort(full.begin(), full.end());
      EXPECT_EQ(all, full);  // nothing lost, nothing duplicated
      for (int card : first) {
        // A joker in the hand may have its twin still in the deck under the same code, so only
        // suited cards must be absent.
        if (card != 0) {
          EXPECT_EQ(std::count(deck.begin(), deck.end(), card), 0);
        }
      }
    }
  }
}

TEST(Deck, EveryHandDrawsFromItsOwnCopy) {
  SeededRandom random(7);
  std::vector<int> deck = BuildDeck(2, false);
  // One dealt hand goes in; DrawEveryHand grows the vector to the size of the held list.
  std::vector<Hand> cards{DealFirstHand(deck, random)};
  const std::vector<int> remaining = deck;
  constexpr std::size_t kHands = 50;

  // No card held: replacements are independent, so two hands may share cards.
  std::vector<std::array<bool, 5>> held(kHands, std::array<bool, 5>{});
  DrawEveryHand(deck, cards, held, random);
  ASSERT_EQ(cards.size(), kHands);
  EXPECT_EQ(deck, remaining);
  bool shared = false;
  for (std::size_t h = 0; h < kHands; ++h) {
    // Each hand gets a fresh pool, and every match is erased from it. A card drawn twice within a
    // hand therefore fails, while another hand may still use it.
    std::vector<int> pool = remaining;
    for (int card : cards[h]) {
      const auto it = std::find(pool.begin(), pool.end(), card);
      ASSERT_NE(it, pool.end()) << "hand " << h << " drew " << card << " twice or off the deck";
      pool.erase(it);
    }
    for (std::size_t k = 0; k < h; ++k) {
      for (int card : cards[h]) {
        shared = shared || std::find(cards[k].begin(), cards[k].end(), card) != cards[k].end();
      }
    }
  }
  // Sharing is certain here: 54 - 5 leaves 49 cards, enough for at most 9 hands with none in
  // common, and there are 50.
  EXPECT_TRUE(shared);

  // Held positions keep the dealt card on every hand.
  cards.resize(1);
  // Taken as a copy because the next draw rewrites the vector, element 0 included.
  const Hand first = cards[0];
  std::vector<std::array<bool, 5>> someHeld(kHands,
                                            std::array<bool, 5>{true, false, true, false, false});
  DrawEveryHand(deck, cards, someHeld, random);
  for (const Hand& hand : cards) {
    EXPECT_EQ(hand[0], first[0]);
    EXPECT_EQ(hand[2], first[2]);
    for (std::size_t p : {1u, 3u, 4u}) {
      EXPECT_NE(std::find(remaining.begin(), remaining.end(), hand[p]), remaining.end());
    }
  }
}

TEST(Deck, PositionsOfAHandTakeEachDeckCardOnce) {
  const std::vector<int> jokerDeck = BuildDeck(2, false);  // two jokers at positions 0 and 1
  struct Case {
    const char* what;
    // A reference, so the decks must be locals that outlive the table.
    const std::vector<int>& deck;
    Hand hand;
    bool found;
    std::array<int, 5> positions;
  };
  const std::vector<int> plain = BuildPlainDeck();
  // In the plain deck a position is (suit - 1) * 13 + rank - 2, so 303 sits at 26 + 1 = 27. Two
  // jokers shift everything by 2, which puts 103 at 3, and the jokers in the hand take 0 and then
  // 1.
  const Case cases[] = {
      {"natural cards",
       plain,
       {CardCode(1, 2), CardCode(1, 14), CardCode(2, 2), 402, 303},
       true,
       {0, 12, 13, 39, 27}},
      {"both jokers", jokerDeck, {kJoker, CardCode(1, 3), kJoker, 104, 105}, true, {0, 3, 1, 4, 5}},
      {"a third joker", jokerDeck, {kJoker, kJoker, kJoker, 104, 105}, false, {}},
      {"a card twice", plain, {CardCode(1, 5), CardCode(1, 5), 106, 107, 108}, false, {}},
      {"a wild deuce in a plain deck",
       plain,
       {CardCode(1, kWildDeuceRank), 103, 104, 105, 106},
       false,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::array<int, 5> positions{};
    ASSERT_EQ(DeckPositions(c.deck, c.hand, positions), c.found);
    // Positions are compared only after a successful search; the empty arrays in the failing cases
    // are not an expected output.
    if (c.found) {
      EXPECT_EQ(positions, c.positions);
    }
  }
}

}  // namespace
}  // namespace cw::rules
