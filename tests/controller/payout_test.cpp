#include <gtest/gtest.h>

#include "cw_config.hpp"

#include <string>
#include <vector>

#include "backends/headless/recording_audio.hpp"
#include "controller/cash_file.hpp"
#include "money/money.hpp"
#include "money/number_format.hpp"
#include "support/stacked_hands.hpp"
#include "support/table_fixture.hpp"
#include "ui/number.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

using test::C;
using Hand = rules::Hand;
using test::kDealt;
using test::kNothing;
using test::kRoyal;
using test::kTwoPair;
using Kind = FakeGameServices::Call::Kind;

const Hand kFlush{C(2, 2), C(2, 5), C(2, 8), C(2, 10), C(2, 13)};
const Hand kTrips{C(1, 8), C(2, 8), C(3, 8), C(4, 2), C(1, 13)};
const Hand kStraight{C(1, 5), C(2, 6), C(3, 7), C(4, 8), C(1, 9)};

// Rounds whose draw ends in chosen hands: the cards are put in place while the draw is being
// revealed, so the end of the draw evaluates them.
class PayoutTest : public test::TableFixture {
 protected:
  void PlayRound(const std::vector<Hand>& hands) {
    StackDeal();
    DealAndWait();
    StackDraw(hands);
    Tap("DealButton");
    ASSERT_EQ(game->Seat().State(), rules::RoundState::kDrawing);
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  }
  void StackDeal() { test::StackDeal(*stacked); }
  void StackDraw(const std::vector<Hand>& hands) { test::StackDraw(*stacked, hands); }
  std::vector<Hand> Hands(int count, Hand fill = kNothing) {
    return std::vector<Hand>(static_cast<std::size_t>(count), fill);
  }
  std::vector<std::string> Clips(AudioCall call) {
    std::vector<std::string> clips;
    for (const AudioRecord& r : platform.Audio().Records()) {
      if (r.source == "audioSource" && r.call == call) clips.push_back(r.clip);
    }
    return clips;
  }
  bool Played(AudioCall call, const std::string& clip) {
    const std::vector<std::string> clips = Clips(call);
    return std::find(clips.begin(), clips.end(), clip) != clips.end();
  }
  Color PanelColor(std::size_t hand) { return game->table.winPanel[hand]->Board()->GetColor(); }
  // A failed save tells the player at the next frame; the alert is modal, so it is closed first.
  void CloseSaveAlert() {
    driver->Step();
    Object* ok = engine->FindByPath("GameView/BG#1/Popup/Ok");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(GameHarness::Tap(ok));
  }
};

TEST_F(PayoutTest, FiftyHandsWithThreeTwoPairsAndAFlushPaySixty) {
  Settings(50, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  std::vector<Hand> hands = Hands(50);
  hands[1] = kTwoPair;
  hands[7] = kTwoPair;
  hands[49] = kTwoPair;
  hands[20] = kFlush;
  PlayRound(hands);
  EXPECT_EQ(game->Money().Win(), 60);
  EXPECT_EQ(game->Money().Credit(), 6000 - 250 + 60);
  EXPECT_EQ(game->Money().Cash(), 30000 - 1250 + 300);
  EXPECT_EQ(FileCash(), 30000 - 1250 + 300);
  EXPECT_EQ(Text("Table/Table7/Result7/Result"), "3x");
  EXPECT_EQ(Text("Table/Table4/Result4/Result"), "1x");
  for (const int row : {0, 1, 2, 3, 5, 6, 8})
    EXPECT_EQ(
        Text("Table/Table" + std::to_string(row) + "/Result" + std::to_string(row) + "/Result"),
        "");
  // Only the first hand's panel has a name; the others change colour.
  EXPECT_EQ(Text("Cards0 Panel/WinPanel/WinPanel"), "NOT A WINNING HAND");
  EXPECT_EQ(PanelColor(0), (Color{0, 0, 0, 0.5f}));
  Color twoPair = game->table.colors[7];
  twoPair.a = 0.7f;
  Color flush = game->table.colors[4];
  flush.a = 0.7f;
  EXPECT_EQ(PanelColor(1), twoPair);
  EXPECT_EQ(PanelColor(49), twoPair);
  EXPECT_EQ(PanelColor(20), flush);
  EXPECT_EQ(PanelColor(2), (Color{0, 0, 0, 0.5f}));
  for (std::size_t h = 1; h < 50; ++h)
    EXPECT_TRUE(game->table.winPanel[h]->GetObject().ActiveInHierarchy());
  // The winning further hands name their hands in short; the others say nothing.
  const auto further = [this](int h) {
    return Text("Cards Panel/Hand" + std::to_string(h) + "/WinPanel/WinPanel");
  };
  EXPECT_EQ(further(1), "2 PAIR");
  EXPECT_EQ(further(49), "2 PAIR");
  EXPECT_EQ(further(20), "FLUSH");
  EXPECT_EQ(further(2), "");
  // The rows the round made are lit, the rest are not.
  for (int row = 0; row < 9; ++row)
    EXPECT_EQ(game->table.rowLights[static_cast<std::size_t>(row)]->ActiveSelf(),
              row == 7 || row == 4)
        << row;
  EXPECT_TRUE(Shown("DoubleButton"));
}

TEST_F(PayoutTest, RoyalFlushPaysMoreAtTheMaximumBet) {
  struct Case {
    int bet;
    int win;
  };
  for (const Case c : {Case{4, 1000}, Case{5, 4000}}) {
    SCOPED_TRACE(c.bet);
    Settings(3, c.bet);
    Start();
    std::vector<Hand> hands = Hands(3);
    hands[0] = kRoyal;
    PlayRound(hands);
    EXPECT_EQ(game->Money().Win(), c.win);
    EXPECT_EQ(Text("Cards0 Panel/WinPanel/WinPanel"), "ROYAL FLUSH");
    EXPECT_EQ(Text("Cards Panel/Hand1/WinPanel/WinPanel"), "NOT A WINNING HAND");
    EXPECT_EQ(Text("Table/Table0/Result0/Result"), "1x");
  }
}

TEST_F(PayoutTest, ARoundWithoutAWinStillCounts) {
  Settings(5, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kPlayCount, 3));
  Start();
  PlayRound(Hands(5));
  EXPECT_EQ(game->Money().Win(), 0);
  EXPECT_EQ(ReadPreference(Prefs(), kPlayCount), 4);
  EXPECT_EQ(DecodeGamePlayed(ReadPreference(Prefs(), kGamePlayed), 22)[0], 1);
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), 0);
  EXPECT_FALSE(Shown("DoubleButton"));
  EXPECT_TRUE(Shown("PlusButton"));
  EXPECT_FALSE(Played(AudioCall::PlayOneShot, "Sounds/win1"));
  EXPECT_FALSE(Played(AudioCall::SetClip, "Sounds/win2"));
  EXPECT_EQ(Text("Cards Panel/Hand4/WinPanel/WinPanel"), "NOT A WINNING HAND");
  EXPECT_EQ(FileCash(), 30000 - 125);
}

// A store that refuses the round's values does not stop the payout: the cash file still takes it
// and the loss is logged.
TEST_F(PayoutTest, ARoundWhoseValuesAreNotStoredStillPaysAndSaysSo) {
  Settings(3, 5);
  Start();
  Prefs().SetFailWrites(true);
  std::vector<Hand> hands = Hands(3);
  hands[0] = kTwoPair;
  // The deal's own save fails first: the player is told, closes the alert and draws.
  StackDeal();
  DealAndWait();
  CloseSaveAlert();
  StackDraw(hands);
  Tap("DealButton");
  ASSERT_EQ(game->Seat().State(), rules::RoundState::kDrawing);
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  EXPECT_EQ(game->Money().Win(), 10);
  EXPECT_EQ(game->Money().Cash(), 30000 - 75 + 50);
  // The file never runs ahead of the values stored with it: it keeps the last stored cash, and
  // the next save that is stored brings both up to date.
  EXPECT_EQ(FileCash(), 30000);
  EXPECT_EQ(platform.Log().Count("round's values were not stored"), 1u);
  Prefs().SetFailWrites(false);
  PlayRound(Hands(3));
  EXPECT_EQ(FileCash(), 30000 - 75 + 50 - 75);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 30000 - 75 + 50 - 75);
}

TEST_F(PayoutTest, SmallWinsChimeOnceBigWinsLoopUntilCounted) {
  // Bet 1: three of a kind pays 3, a straight 4.
  Settings(3, 1);
  Start();
  std::vector<Hand> hands = Hands(3);
  hands[2] = kTrips;
  PlayRound(hands);
  EXPECT_EQ(game->Money().Win(), 3);
  EXPECT_EQ(Clips(AudioCall::PlayOneShot).back(), "Sounds/win1");
  EXPECT_FALSE(Played(AudioCall::SetClip, "Sounds/win2"));

  platform.Audio().ClearRecords();
  hands[2] = kStraight;
  PlayRound(hands);
  EXPECT_EQ(game->Money().Win(), 4);
  EXPECT_FALSE(Played(AudioCall::PlayOneShot, "Sounds/win1"));
  EXPECT_TRUE(Played(AudioCall::SetClip, "Sounds/win2"));
  EXPECT_TRUE(game->Sounds().audioSource->Loop());
  EXPECT_TRUE(game->Sounds().audioSource->IsPlaying());
  ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  EXPECT_EQ(Text("Win/WinBG/WinText"), "4");
  EXPECT_FALSE(game->Sounds().audioSource->Loop());
  EXPECT_FALSE(game->Sounds().audioSource->IsPlaying());
}

// DEAL or DOUBLE? pressed while a big win still counts up: the WIN box stays empty through the
// new deal and holds, or through the pick, and the coin shower stops with the count.
// A new deal blanks the win meter and a pick shows its stake there at once: either way the count
// still running stops, and so does its loop.
TEST_F(PayoutTest, ANewDealOrPickStopsAWinStillCountingAndItsLoop) {
  struct Case {
    const char* button;
    rules::RoundState
        waitFor;        // the state to step to: holding the new deal, or waiting for the pick
    const char* meter;  // what the win meter shows all the while
  };
  for (const Case& c : {Case{"DealButton", rules::RoundState::kHolding, ""},
                        Case{"DoubleButton", rules::RoundState::kPicking, "4,000"}}) {
    SCOPED_TRACE(c.button);
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Settings(3, 5);
    Start();
    std::vector<Hand> hands = Hands(3);
    hands[0] = kRoyal;
    PlayRound(hands);
    ASSERT_TRUE(game->table.winNumber->Counter().IsCounting());
    ASSERT_TRUE(game->Sounds().audioSource->Loop());
    Tap(c.button);
    bool steady = true;
    bool looped = false;
    const int frames = StepUntil([&] {
      steady = steady && Text("Win/WinBG/WinText") == c.meter;
      looped = looped || game->Sounds().audioSource->Loop() ||
               (game->Sounds().audioSource->Clip() == game->Sounds().win2Sound &&
                game->Sounds().audioSource->IsPlaying());
      return game->Seat().State() == c.waitFor;
    });
    ASSERT_GE(frames, 0);
    // Long enough for the old count to have shown several steps.
    driver->StepSeconds(2);
    steady = steady && Text("Win/WinBG/WinText") == c.meter;
    EXPECT_TRUE(steady) << Text("Win/WinBG/WinText");
    EXPECT_FALSE(looped);
    EXPECT_FALSE(game->table.winNumber->Counter().IsCounting());
  }
}

TEST_F(PayoutTest, DenominationHundredWinningSixty) {
  Settings(50, 5, 100);
  Start();
  std::vector<Hand> hands = Hands(50);
  hands[3] = kTwoPair;
  hands[4] = kTwoPair;
  hands[5] = kTwoPair;
  hands[6] = kFlush;
  PlayRound(hands);
  EXPECT_EQ(game->Money().Win(), 60);
  EXPECT_EQ(game->Money().Cash(), 30000 - 25000 + 6000);
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), 6000);
  // The CASH line counts up with the win.
  ASSERT_GE(StepUntil([this] { return !game->table.winNumber->Counter().IsCounting(); }), 0);
  EXPECT_EQ(Text("CashText"), "CASH: $110.00");
}

// From 10 hands a further hand that wins names its hand in short; a miss says so only at 10
// hands, where there is room, and a later round's miss keeps nothing of the win before it.
TEST_F(PayoutTest, FromTenHandsTheFurtherHandsNameTheirWinsInShort) {
  for (const int count : {10, 25, 50}) {
    SCOPED_TRACE(count);
    Settings(count, 5);
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
    Start();
    const auto further = [this](int h) {
      return Text("Cards Panel/Hand" + std::to_string(h) + "/WinPanel/WinPanel");
    };
    const std::string miss = count == 10 ? "NOT A WINNING HAND" : "";
    std::vector<Hand> hands = Hands(count, kFlush);
    hands[1] = kTwoPair;
    hands[2] = kNothing;
    hands[3] = kTrips;
    PlayRound(hands);
    EXPECT_EQ(Text("Cards0 Panel/WinPanel/WinPanel"), "FLUSH");
    EXPECT_EQ(further(1), "2 PAIR");
    EXPECT_EQ(further(2), miss);
    EXPECT_EQ(further(3), "3 KIND");
    EXPECT_EQ(further(count - 1), "FLUSH");
    PlayRound(Hands(count));
    EXPECT_EQ(Text("Cards0 Panel/WinPanel/WinPanel"), "NOT A WINNING HAND");
    EXPECT_EQ(further(1), miss);
    EXPECT_EQ(further(3), miss);
  }
}

// Below 10 hands every further hand's board names its hand in full.
TEST_F(PayoutTest, BelowTenHandsTheFurtherHandsNameTheirHandsInFull) {
  Settings(7, 5);
  Start();
  std::vector<Hand> hands = Hands(7);
  hands[1] = kTwoPair;
  PlayRound(hands);
  EXPECT_EQ(Text("Cards Panel/Hand1/WinPanel/WinPanel"), "TWO PAIR");
  EXPECT_EQ(Text("Cards Panel/Hand2/WinPanel/WinPanel"), "NOT A WINNING HAND");
}

// After the draw the first hand's cards that make its win are framed and the others dimmed; the
// next deal brings every card back as dealt.
TEST_F(PayoutTest, TheFirstHandsWinningCardsStandOutAfterTheDraw) {
  Settings(3, 5);
  EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, false));
  Start();
  const auto dimmed = [this](std::size_t p) {
    return game->table.cards0[p]->GetObject().GetComponent<Image>()->GetColor().r < 0.9f;
  };
  const auto framed = [this](std::size_t p) { return game->table.winFrames[p]->ActiveSelf(); };
  std::vector<Hand> hands = Hands(3);
  hands[0] = kTrips;  // three eights, then a deuce and a king
  PlayRound(hands);
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_EQ(framed(p), p < 3) << p;
    EXPECT_EQ(dimmed(p), p >= 3) << p;
  }
  StackDeal();
  DealAndWait();
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_FALSE(framed(p)) << p;
    EXPECT_FALSE(dimmed(p)) << p;
  }
}

TEST_F(PayoutTest, SignedInRoundsReportScoreAchievementsAndRoundsPlayed) {
  Settings(3, 5);
  // Four rounds already played elsewhere: this round is the fifth.
  EXPECT_TRUE(WritePreference(Prefs(), kGamePlayed, std::string_view("0|||4")));
  EXPECT_TRUE(WritePreference(Prefs(), kWinTotal, std::int64_t{1000}));
  Start();
  platform.GameServices().SetSignedIn(true);
  PlayRound({kFlush, kTwoPair, kNothing});
  const std::int64_t winTotal = 1000 + 40 * 5;
  EXPECT_EQ(ReadPreference(Prefs(), kWinTotal), winTotal);
  const auto scores = platform.GameServices().CallsOf(Kind::Score);
  ASSERT_EQ(scores.size(), 1u);
  EXPECT_EQ(scores[0].id, config::kLeaderboardTotalWins);
  EXPECT_EQ(scores[0].score, winTotal * 10000);
  std::vector<std::string> progress;
  for (const auto& call : platform.GameServices().CallsOf(Kind::Progress)) {
    EXPECT_EQ(call.percent, 100);
    progress.push_back(call.id);
  }
  // Two pair is trivial: never reported.
  EXPECT_EQ(progress,
            (std::vector<std::string>{config::kAchievementFlush, config::kAchievement5Games}));

  // A round without a win still reports the rounds played, and nothing else.
  platform.GameServices().ClearCalls();
  PlayRound({kNothing, kNothing, kNothing});
  EXPECT_TRUE(platform.GameServices().CallsOf(Kind::Score).empty());
  const auto again = platform.GameServices().CallsOf(Kind::Progress);
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].id, config::kAchievement5Games);

  platform.GameServices().SetSignedIn(false);
  platform.GameServices().ClearCalls();
  PlayRound({kFlush, kNothing, kNothing});
  EXPECT_TRUE(platform.GameServices().Calls().empty());
}

// A save while a round is open (the bonus prompt can be answered between DEAL and DRAW) stores
// the cash with that round's debit taken: the debit was stored with the deal, before a card
// showed, and a kill after it does not give the bet back.
TEST_F(PayoutTest, ASaveBetweenDealAndDrawKeepsTheOpenRoundsDebit) {
  Settings(3, 5);
  Start();
  platform.Clock().AdvanceSeconds(2);
  driver->Step();
  ASSERT_TRUE(game->Rewards().isBonus);
  StackDeal();
  DealAndWait();
  ASSERT_EQ(game->Money().Cash(), 30000 - 75);
  game->Rewards().GetBonus();
  EXPECT_EQ(game->Money().Cash(), 30000 - 75 + 500);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 30000 - 75 + 500);
  EXPECT_EQ(FileCash(), 30000 - 75 + 500);

  // The draw settles the round: the save after it has the bet and the win.
  std::vector<Hand> hands = Hands(3);
  hands[0] = kTwoPair;
  StackDraw(hands);
  Tap("DealButton");
  ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 30000 + 500 - 75 + 50);
  EXPECT_EQ(FileCash(), 30000 + 500 - 75 + 50);

  // Killed between the next deal and its draw: the next start has that deal's debit taken once.
  DealAndWait();
  game->SaveCash(true);
  Start();
  EXPECT_EQ(game->Money().Cash(), 30000 + 500 - 75 + 50 - 75);
}

// A bonus whose own save failed is not lost from the ledger either: the next save that is stored
// carries its clock with its coins, so no restart can offer it again on top of them.
TEST_F(PayoutTest, TheNextStoredSaveCarriesTheClockOfABonusWhoseSaveFailed) {
  Settings(3, 5);
  Start();
  const std::string clockBefore = Prefs().GetString("BonusTime", "");
  platform.Clock().AdvanceSeconds(2);
  driver->Step();
  ASSERT_TRUE(game->Rewards().isBonus);
  Prefs().SetFailWrites(true);
  game->Rewards().GetBonus();
  EXPECT_EQ(game->Money().Cash(), 30500);
  EXPECT_EQ(Prefs().GetString("BonusTime", ""), clockBefore);
  EXPECT_EQ(FileCash(), 30000);  // not ahead of the clock
  Prefs().SetFailWrites(false);
  CloseSaveAlert();

  PlayRound(Hands(3));
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 30500 - 75);
  EXPECT_EQ(Prefs().GetString("BonusTime", ""), game->Rewards().bonusTime.ToText());
  EXPECT_NE(game->Rewards().bonusTime.ToText(), clockBefore);
  Start();
  EXPECT_EQ(game->Money().Cash(), 30500 - 75);
  platform.Clock().AdvanceSeconds(2);
  driver->Step();
  EXPECT_FALSE(game->Rewards().isBonus);
}

// At the ceiling a win keeps the ceiling: cash and "WinTotal" saturate instead of wrapping, and
// the player can still deal.
TEST_F(PayoutTest, WinsAtTheCeilingSaturate) {
  Settings(3, 5);
  EXPECT_TRUE(Prefs().SetLong("Cash", kMaxCoins - 10));
  ASSERT_TRUE(
      platform.Files().Replace(Folder::Data, kCashFileName, EncodeCashFile(kMaxCoins - 10)));
  EXPECT_TRUE(Prefs().SetLong("WinTotal", kMaxCoins - 5));
  Start();
  ASSERT_EQ(game->Money().Cash(), kMaxCoins - 10);
  std::vector<Hand> hands = Hands(3);
  hands[1] = kRoyal;  // 4,000 credits, 20,000 coins
  PlayRound(hands);
  EXPECT_EQ(game->Money().Win(), 4000);
  EXPECT_EQ(game->Money().Cash(), kMaxCoins);
  EXPECT_EQ(game->Money().Credit(), kMaxCoins / 5);
  EXPECT_EQ(FileCash(), kMaxCoins);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), kMaxCoins);
  EXPECT_EQ(Prefs().GetLong("WinTotal", -1), kMaxCoins);
  game->Rewards().GetAdReward();
  EXPECT_EQ(game->Money().Cash(), kMaxCoins);
  PlayRound(Hands(3));
  EXPECT_EQ(game->Money().Cash(), kMaxCoins - 75);
  EXPECT_EQ(FileCash(), kMaxCoins - 75);
}

}  // namespace
}  // namespace cw
