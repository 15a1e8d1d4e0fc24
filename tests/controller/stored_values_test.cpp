// Values in the preference store that the game itself could never have written: each start
// takes the key's default, says so in the log, and plays a normal round.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "support/table_fixture.hpp"

namespace cw {
namespace {

class StoredValuesTest : public test::TableFixture {};

TEST_F(StoredValuesTest, OutOfRangeSettingsStartWithTheDefaultAndALogLine) {
  struct Case {
    const char* what;
    std::function<void(MemoryPreferences&)> store;
    const char* logged;  // the key, as the log line names it
  };
  // Being in range is not enough: 4 hands and a denomination of 3 are refused because they are not
  // among the choices offered. Bet 0 and 6 lie just outside 1 to 5, Speed 0 and 5 just outside 1
  // to 4.
  const Case cases[] = {
      {"Hand=-1", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Hand", -1)); },
       "\"Hand\" holds -1"},
      {"Hand=0", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Hand", 0)); },
       "\"Hand\" holds 0"},
      {"Hand=4", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Hand", 4)); },
       "\"Hand\" holds 4"},
      {"Hand=51", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Hand", 51)); },
       "\"Hand\" holds 51"},
      {"Hand=INT32_MAX", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Hand", INT32_MAX)); },
       "\"Hand\" holds 2147483647"},
      {"Bet=-5", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Bet", -5)); },
       "\"Bet\" holds -5"},
      {"Bet=0", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Bet", 0)); }, "\"Bet\" holds 0"},
      {"Bet=6", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Bet", 6)); }, "\"Bet\" holds 6"},
      {"Denom=3", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetLong("Denom", 3)); },
       "\"Denom\" holds 3"},
      {"Denom=0", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetLong("Denom", 0)); },
       "\"Denom\" holds 0"},
      {"Denom=-25", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetLong("Denom", -25)); },
       "\"Denom\" holds -25"},
      {"Denom=INT64_MAX", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetLong("Denom", INT64_MAX)); },
       "\"Denom\" holds 9223372036854775807"},
      {"Speed=0", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Speed", 0)); },
       "\"Speed\" holds 0"},
      {"Speed=5", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("Speed", 5)); },
       "\"Speed\" holds 5"},
      {"isAutoHold=maybe",
       [](MemoryPreferences& p) { EXPECT_TRUE(p.SetString("isAutoHold", "maybe")); },
       "\"isAutoHold\" holds \"maybe\""},
      {"OpenCount=-7", [](MemoryPreferences& p) { EXPECT_TRUE(p.SetInt("OpenCount", -7)); },
       "\"OpenCount\" holds -7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new store for each row, so the value under test is the only odd one.
    Prefs() = MemoryPreferences();
    // Otherwise the cash left by the previous row's round would be read instead of the default
    // 30000. The result is ignored, as the first row has no file to remove.
    static_cast<void>(platform.Files().Remove(Folder::Data, "playerinfolong.dat"));
    platform.Log().Clear();
    // Must come before the row's own value: the isAutoHold row overwrites this one.
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    c.store(Prefs());
    Game& g = Start();
    EXPECT_EQ(g.Seat().Hand(), 7);
    EXPECT_EQ(g.Seat().Bet(), 5);
    EXPECT_EQ(g.Money().Denom(), 5);
    EXPECT_EQ(g.Round().Speed(), 4);
    EXPECT_EQ(g.Money().Credit(), 6000);
    EXPECT_EQ(platform.Log().Count(c.logged), 1u);
    // A stored -7 counts as the default, so counting this start gives at least 1 and not -6.
    EXPECT_GE(ReadPreference(Prefs(), kOpenCount), 1);
    // The round is bet and dealt at the defaults: 7 hands of 5 credits of 5 coins.
    DealAndWait();
    // 7 * 5 * 5 = 175 coins are staked, which leaves 29825.
    EXPECT_EQ(g.Money().Cash(), 30000 - 7 * 5 * 5);
    DrawAndWait();
    // The draw can only add winnings to that, and they come in whole credits of 5 coins, so the
    // cash stays a multiple of 5.
    EXPECT_GE(g.Money().Cash(), 30000 - 7 * 5 * 5);
    EXPECT_EQ(g.Money().Cash() % 5, 0);
  }
}

// Every value the pickers offer is read as it is, without a word in the log.
TEST_F(StoredValuesTest, EveryOfferedValueIsKept) {
  for (const int hand : kHandCounts) {
    // The remainder picks a valid denomination that varies with the hand count; the loop below
    // goes through all of them.
    Settings(hand, 1, kDenomChoices[static_cast<std::size_t>(hand) % kDenomChoices.size()], 1);
    platform.Log().Clear();
    const Game& g = Start();
    EXPECT_EQ(g.Seat().Hand(), hand);
    EXPECT_EQ(g.Seat().Bet(), 1);
    EXPECT_EQ(g.Round().Speed(), 1);
    // Searches for the shared prefix, so a complaint about any setting fails the row, not just one
    // about the hand count.
    EXPECT_EQ(platform.Log().Count("preferences:"), 0u) << hand;
  }
  for (const std::int64_t denom : kDenomChoices) {
    // Pairs each denomination with bet 5 and speed 4, the upper ends, where the loop above used 1
    // for both.
    Settings(3, 5, denom, 4);
    platform.Log().Clear();
    EXPECT_EQ(Start().Money().Denom(), denom);
    EXPECT_EQ(platform.Log().Count("preferences:"), 0u) << denom;
  }
}

}  // namespace
}  // namespace cw
