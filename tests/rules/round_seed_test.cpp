/*
 * Checks that a round is fixed by its seed, from the published commitment down to the stored
 * record. The seed keys a stream of 32-bit words, SeedStream reduces the words to ranges, and
 * RoundDealer turns the ranges into cards. Deal, draws and picks share one stream, so a replay
 * must ask for them in the same order to get the same cards.
 */
#include "rules/round_seed.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "rules/round_dealer.hpp"

namespace cw::rules {
namespace {

// Each byte equals its index, so a swapped, dropped or reversed byte shows up in the hex text.
RoundSeed CountingSeed() {
  RoundSeed seed{};
  for (std::size_t i = 0; i < seed.size(); ++i) seed[i] = static_cast<std::uint8_t>(i);
  return seed;
}

// The hash covers the 64 lower-case digits as text, not the 32 raw bytes, so a change in the
// digits' case would change the commitment.
TEST(RoundSeed, CommitmentIsTheSha256OfTheSeedsHexTextAsAnyToolComputesIt) {
  // From sha256sum on the 64 hex digits (no newline).
  EXPECT_EQ(CommitmentHex(RoundSeed{}),
            "60e05bd1b195af2f94112fa7197a5c88289058840ce7c6df9693756bc6250f55");
  EXPECT_EQ(SeedHex(CountingSeed()),
            "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f");
  EXPECT_EQ(CommitmentHex(CountingSeed()),
            "6c86c6aac5fb24bcf5d9939cb7d7d5645ce39418f449e03b262dd4fa14b4b92b");
}

TEST(RoundSeed, HexTextReadsBackAndRefusesAnythingElse) {
  const RoundSeed seed = CountingSeed();
  EXPECT_EQ(SeedFromHex(SeedHex(seed)), seed);
  // Upper-case digits are read too, though SeedHex writes lower case.
  EXPECT_EQ(SeedFromHex("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"), seed);
  // The refusals cover 62 digits, 66 digits, and the right length with one character that is not a
  // hex digit.
  EXPECT_FALSE(SeedFromHex(SeedHex(seed).substr(2)));
  EXPECT_FALSE(SeedFromHex(SeedHex(seed) + "00"));
  EXPECT_FALSE(SeedFromHex("g" + SeedHex(seed).substr(1)));
}

// The words of ChaCha20 keyed by the seed (nonce "LibsodiumDRG", counter 0), from
// `openssl enc -chacha20 -K <seed> -iv 000000004c6962736f6469756d445247` on zero bytes.
TEST(SeedStream, CardsFollowTheDocumentedWordsOfTheKeyStream) {
  constexpr std::array<std::uint8_t, 16> kStream{0x0d, 0x8e, 0x6c, 0xc6, 0x87, 0x15, 0x64, 0x89,
                                                 0x26, 0x73, 0x2e, 0x7e, 0xa7, 0x32, 0x50, 0xcf};
  SeedStream stream(CountingSeed());
  for (std::size_t w = 0; w < 4; ++w) {
    // Bytes join lowest first: 0d 8e 6c c6 is 0xc66c8e0d, and modulo 52 that gives 45. The top
    // byte is cast before its shift because a value such as 0xc6 moved 24 places does not fit a
    // signed int.
    const std::uint32_t word = kStream[4 * w] | kStream[4 * w + 1] << 8 | kStream[4 * w + 2] << 16 |
                               static_cast<std::uint32_t>(kStream[4 * w + 3]) << 24;
    // The counts 52, 51, 50 and 49 are those of a deck losing one card per draw.
    const int count = 52 - static_cast<int>(w);
    EXPECT_EQ(stream.Range(0, count), static_cast<int>(word % static_cast<std::uint32_t>(count)))
        << "word " << w;
  }
  // Four draws used four words, so none of them was skipped.
  EXPECT_EQ(stream.WordsUsed(), 4u);
}

TEST(SeedStream, ALongRoundReadsOnPastTheFirstBlockWithoutRepeating) {
  // Two streams of one seed agree however far they run; another seed differs.
  SeedStream a(CountingSeed());
  SeedStream b(CountingSeed());
  SeedStream other(RoundSeed{});
  int same = 0;
  for (int i = 0; i < 3000; ++i) {
    // The upper bound is exclusive, and 2^30 divides 2^32 evenly, so no word has to be skipped for
    // fairness.
    const int x = a.Range(0, 1 << 30);
    ASSERT_EQ(x, b.Range(0, 1 << 30)) << i;
    same += x == other.Range(0, 1 << 30) ? 1 : 0;
  }
  EXPECT_EQ(same, 0);
  // The buffer is regrown past 2048 bytes; the words before stay as they were.
  SeedStream c(CountingSeed());
  std::vector<int> firstRun;
  // 600 draws take at least 2400 bytes of stream, enough to pass the 2048 mark.
  for (int i = 0; i < 600; ++i) firstRun.push_back(c.Range(0, 1 << 30));
  SeedStream d(CountingSeed());
  for (int i = 0; i < 600; ++i)
    EXPECT_EQ(d.Range(0, 1 << 30), firstRun[static_cast<std::size_t>(i)]);
}

TEST(SeedStream, SkipsTheWordsThatWouldFavourLowCards) {
  // A range of 2^31 + 1 rejects almost half the words: whatever comes out is in range, and it
  // takes more words than draws.
  SeedStream stream(CountingSeed());
  // Three whole copies of 2^30 + 1 fit in 2^32, which leaves about a quarter of the words to be
  // skipped.
  const int high = (1 << 30) + 1;
  for (int i = 0; i < 200; ++i) {
    const int x = stream.Range(0, high);
    ASSERT_GE(x, 0);
    ASSERT_LT(x, high);
  }
  EXPECT_GT(stream.WordsUsed(), 200u);
  // An empty range gives back its lower bound.
  EXPECT_EQ(stream.Range(7, 7), 7);
}

TEST(RoundDealer, ARoundReplaysFromItsSeedCardForCard) {
  const RoundSeed seed = CountingSeed();
  const DeckKind kind{1, false};
  RoundDealer dealer(seed);
  std::vector<int> deck;
  const Hand dealt = dealer.DealFirst(kind, deck);
  // 52 cards and one joker, less the five dealt.
  EXPECT_EQ(deck.size(), 48u);
  std::vector<Hand> cards(1, dealt);
  const std::array<bool, 5> held{true, false, false, true, false};
  const std::vector<std::array<bool, 5>> heldByHand(10, held);
  dealer.DrawAll(deck, cards, heldByHand);
  const Hand pick = dealer.DealPick(deck);
  // Thirty cards were drawn for the hands, yet the deck is just one short of 48: the draws leave
  // it whole and the pick takes a card out.
  EXPECT_EQ(deck.size(), 47u);
  const DeckRound round = RecordDeckRound(kind, dealt, cards, heldByHand);
  // Ten hands each replace positions 1, 2 and 4, so draws[3] opens the second hand at position 1.
  ASSERT_EQ(round.draws.size(), 30u);
  EXPECT_EQ(round.draws[0].left, 48);
  EXPECT_EQ(round.draws[2].left, 46);
  EXPECT_EQ(round.draws[3].hand, 1);
  EXPECT_EQ(round.draws[3].position, 1);
  EXPECT_EQ(HeldOf(round), held);

  // The last argument is the number of picks to deal after the draws.
  const ReplayedRound replayed = ReplayRound(seed, kind, 10, held, 1);
  EXPECT_EQ(replayed.round, round);
  ASSERT_EQ(replayed.picks.size(), 1u);
  EXPECT_EQ(replayed.picks[0], pick);
  EXPECT_NE(ReplayRound(RoundSeed{}, kind, 10, held, 0).round, round);
}

TEST(RoundDealer, RecordsPackToTwoBytesACardAndReadBack) {
  for (const DeckKind kind : {DeckKind{0, false}, DeckKind{2, false}, DeckKind{1, true}}) {
    const DeckRound round =
        ReplayRound(CountingSeed(), kind, 50, {false, false, true, false, false}, 0).round;
    const std::vector<std::uint8_t> bytes = PackDeckRound(kind, round);
    // Six bytes precede the draws; 50 hands drawing four cards each make 6 + 2 * 200 = 406.
    EXPECT_EQ(bytes.size(), 6 + 2 * round.draws.size());
    EXPECT_EQ(UnpackDeckRound(kind, bytes), round);
  }
  // A byte that names no card of the deck, or a broken length, is refused.
  const DeckKind plain{0, false};
  std::vector<std::uint8_t> bytes =
      PackDeckRound(plain, ReplayRound(CountingSeed(), plain, 3, {}, 0).round);
  std::vector<std::uint8_t> bad = bytes;
  // Cards of a 52-card deck are numbered 0 to 51, so 52 is the first value out of range.
  bad[2] = 52;
  EXPECT_FALSE(UnpackDeckRound(plain, bad));
  // Starting again from the good bytes makes the missing last byte the only fault in this record.
  bad = bytes;
  bad.pop_back();
  EXPECT_FALSE(UnpackDeckRound(plain, bad));
}

}  // namespace
}  // namespace cw::rules
