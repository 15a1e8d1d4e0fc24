// A game killed inside a round comes back to what it showed: at the holds with the same cards
// and one debit, with the result paid once, or at the pick as decided; the history row of a paid
// round is written by the next start when the kill kept it out; and no card turns before the
// save that decided it is durable.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "controller/deal_history.hpp"
#include "controller/game.hpp"
#include "controller/round_save.hpp"
#include "controller/seeded_dealing.hpp"
#include "model/round_in_play.hpp"
#include "model/table.hpp"
#include "model/wallet.hpp"
#include "rules/round_seed.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "support/game_harness.hpp"
#include "support/killable_stores.hpp"
#include "ui/card.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

using rules::RoundState;

constexpr const char* kSafe = "GameView/BG/Safe Box/";

class RoundSaveTest : public ::testing::Test, public test::HeadlessFakes, public test::GameHarness {
 protected:
  RoundSaveTest()
      : HeadlessFakes(kReferenceScreen, "/nonexistent-assets"),
        GameHarness(platform),
        preferences(platform.Preferences()),
        history(platform.History()),
        bundle(test::WithKillableStores(platform.Services(), preferences, history)) {
    platform.Clock().SetUtcNow(*DateTime::FromCalendar(2026, 3, 14, 15, 9, 26));
  }
  ~RoundSaveTest() override { Stop(); }

  void Settings(int hands, int bet, bool autoHold) {
    EXPECT_TRUE(WritePreference(preferences, kHand, hands));
    EXPECT_TRUE(WritePreference(preferences, kBet, bet));
    EXPECT_TRUE(WritePreference(preferences, kDenom, std::int64_t{5}));
    EXPECT_TRUE(WritePreference(preferences, kSpeed, 4));
    EXPECT_TRUE(WritePreference(preferences, kIsAutoHold, autoHold));
  }
  // A launch on the same stores; a round brought back has been played through once it returns.
  Game& Launch(std::optional<rules::GAME> variant = std::nullopt) {
    test::HarnessStart start;
    start.services = &bundle;
    if (variant) start.beforeAttach = [v = *variant](Game& made) { made.OpenTableAtStart(v); };
    Start(std::move(start));
    for (int frames = 0; frames < 3000 && game->Round().Replaying(); ++frames) Step();
    EXPECT_FALSE(game->Round().Replaying());
    return *game;
  }
  // The process dies now: nothing after this instant reaches the stores.
  void Kill() {
    preferences.dead = history.dead = true;
    Stop();
    preferences.dead = history.dead = false;
  }
  void Press(const std::string& button) { ASSERT_TRUE(Tap(std::string(kSafe) + button)); }
  void StepUntil(RoundState state) {
    for (int frames = 0; frames < 3000 && game->Seat().State() != state; ++frames) Step();
    ASSERT_EQ(game->Seat().State(), state);
  }
  // Every card of every hand as the screen shows it: the picture it draws.
  std::vector<std::string> Shown() const {
    std::vector<std::string> faces;
    for (const auto& hand : game->table.cards) {
      for (const auto& handle : hand) {
        const Image* image = handle ? handle->GetObject().GetComponent<Image>() : nullptr;
        faces.push_back(image != nullptr ? image->SpritePath() : "<none>");
      }
    }
    return faces;
  }
  std::string Text(const std::string& path) const { return TextAt(std::string(kSafe) + path); }
  // Plays rounds, every card held, until one pays; false when none does in `rounds`.
  bool PlayUntilAWin(int rounds) {
    for (int r = 0; r < rounds; ++r) {
      Press("DealButton");
      StepUntil(RoundState::kHolding);
      Press("DealButton");
      StepUntil(RoundState::kReady);
      if (game->Money().Win() > 0) return true;
    }
    return false;
  }

  test::KillablePreferences preferences;
  test::KillableHistory history;
  Platform bundle;
};

struct TableCase {
  rules::GAME variant;
  int hands;
  int bet;
  bool autoHold;
};

class KilledAtTheHolds : public RoundSaveTest, public ::testing::WithParamInterface<TableCase> {};

TEST_P(KilledAtTheHolds, ComesBackWithTheSameCardsAndOneDebit) {
  const TableCase c = GetParam();
  Settings(c.hands, c.bet, c.autoHold);
  Launch(c.variant);
  const std::int64_t before = game->Money().Cash();
  const std::string commitment = game->Dealing().NextCommitment();
  Press("DealButton");
  StepUntil(RoundState::kHolding);
  const rules::Hand dealt = game->Seat().Cards()[0];
  const std::vector<std::string> shown = Shown();
  const std::string credit = Text("CreditText");
  const std::int64_t debited = before - static_cast<std::int64_t>(c.hands) * c.bet * 5;
  ASSERT_EQ(game->Money().Cash(), debited);
  // Twice: a start that brought the round back stores nothing more of it.
  for (int kill = 0; kill < 2; ++kill) {
    SCOPED_TRACE(kill);
    Kill();
    Launch();
    EXPECT_EQ(game->Seat().Variant(), static_cast<int>(c.variant));
    EXPECT_EQ(game->Seat().State(), RoundState::kHolding);
    EXPECT_EQ(game->Seat().Cards()[0], dealt);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(game->Money().Cash(), debited);
    EXPECT_EQ(ReadPreference(preferences, kCash), debited);
    EXPECT_EQ(Text("CreditText"), credit);
    EXPECT_EQ(game->Dealing().Commitment(), commitment);
  }
  // The round goes on from the holds: paid once, recorded once, its seed the one committed to.
  Press("DealButton");
  StepUntil(RoundState::kReady);
  const std::int64_t win = game->Money().Win();
  EXPECT_EQ(game->Money().Cash(), debited + win * 5);
  EXPECT_EQ(ReadPreference(preferences, kPlayCount), 1);
  const std::vector<RoundRecord> rows = platform.History().ReadLast(10);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].dealt, dealt);
  EXPECT_EQ(rows[0].payout, win);
  Press("DealButton");
  StepUntil(RoundState::kHolding);
  const std::vector<DealRecord> deals = platform.History().ReadDeals(10);
  ASSERT_EQ(deals.size(), 1u);
  EXPECT_EQ(deals[0].roundId, rows[0].id);
  EXPECT_EQ(deals[0].commitment, commitment);
  const std::optional<rules::RoundSeed> seed = rules::SeedFromHex(deals[0].seed);
  ASSERT_TRUE(seed);
  EXPECT_EQ(rules::CommitmentHex(*seed), commitment);
}

INSTANTIATE_TEST_SUITE_P(Tables, KilledAtTheHolds,
                         ::testing::Values(TableCase{rules::GAME::jacks_or_better, 3, 5, false},
                                           TableCase{rules::GAME::deuces_wild, 10, 1, true},
                                           TableCase{rules::GAME::joker_poker, 50, 5, false}));

// Killed after DRAW: before its row reached the history, or after. The start comes back with
// the result, paid once, and exactly one row for the round.
TEST_F(RoundSaveTest, KilledAfterTheDrawComesBackPaidOnceWithOneRow) {
  for (const bool rowWritten : {false, true}) {
    SCOPED_TRACE(rowWritten);
    ASSERT_TRUE(platform.History().Clear());
    EXPECT_TRUE(WritePreference(preferences, kRoundInPlay, ""));
    Settings(10, 5, true);
    Launch(rules::GAME::jacks_or_better);
    Press("DealButton");
    StepUntil(RoundState::kHolding);
    const std::int64_t debited = game->Money().Cash();
    const std::int32_t played = ReadPreference(preferences, kPlayCount);
    // The history dies first: the money's step is stored, the row is not.
    history.dead = !rowWritten;
    Press("DealButton");
    StepUntil(RoundState::kReady);
    const std::vector<std::string> shown = Shown();
    const std::vector<rules::Hand> cards = game->Seat().Cards();
    const std::int64_t win = game->Money().Win();
    ASSERT_EQ(platform.History().ReadLast(10).size(), rowWritten ? 1u : 0u);
    Kill();
    Launch();
    EXPECT_EQ(game->Seat().State(), RoundState::kReady);
    EXPECT_EQ(game->Seat().Cards(), cards);
    EXPECT_EQ(Shown(), shown);
    EXPECT_EQ(game->Money().Win(), win);
    EXPECT_EQ(game->Money().Cash(), debited + win * 5);
    EXPECT_EQ(ReadPreference(preferences, kCash), debited + win * 5);
    EXPECT_EQ(ReadPreference(preferences, kPlayCount), played + 1);
    const std::vector<RoundRecord> rows = platform.History().ReadLast(10);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].drawn, cards[0]);
    EXPECT_EQ(rows[0].payout, win);
    EXPECT_EQ(rows[0].cashAfter, debited + win * 5);
    EXPECT_EQ(platform.History().ReadDeals(10).size(), 1u);
    // Left for the lobby, the round is over: the next start opens the lobby.
    Stop();
    Launch();
    EXPECT_EQ(game->Seat().Variant(), -1);
    EXPECT_EQ(platform.History().ReadLast(10).size(), 1u);
  }
}

// A pick is stored when its cards are dealt and again when it is decided, before its card turns:
// killed at the dealer's card, the start waits for the same pick; killed after the pick, before
// its row, the start shows it decided, once, and writes it to its round.
TEST_F(RoundSaveTest, APickComesBackAsItWasDecided) {
  Settings(3, 5, true);
  Launch(rules::GAME::jacks_or_better);
  ASSERT_TRUE(PlayUntilAWin(60));
  const std::int64_t paid = game->Money().Cash();
  const int win = game->Money().Win();
  Press("DoubleButton");
  StepUntil(RoundState::kPicking);
  const std::vector<std::string> dealer = Shown();
  const std::string credit = Text("CreditText");
  Kill();
  Launch();
  ASSERT_EQ(game->Seat().State(), RoundState::kPicking);
  EXPECT_EQ(Shown(), dealer);
  EXPECT_EQ(Text("CreditText"), credit) << "the stake stays off the meters";
  EXPECT_EQ(game->Money().Cash(), paid);

  history.dead = true;
  game->Round().OnCard(2);
  StepUntil(RoundState::kReady);
  // The last card's flip ends.
  Step(30);
  const bool won = game->Money().Cash() > paid;
  const std::int64_t after = paid + (won ? win : -win) * 5;
  ASSERT_EQ(game->Money().Cash(), after);
  const std::vector<std::string> picked = Shown();
  const rules::Hand pick = game->Seat().Cards()[0];
  ASSERT_TRUE(platform.History().ReadLast(1)[0].picks.empty());
  Kill();
  Launch();
  EXPECT_EQ(game->Seat().State(), RoundState::kReady);
  EXPECT_EQ(Shown(), picked);
  EXPECT_EQ(game->Money().Cash(), after);
  EXPECT_EQ(ReadPreference(preferences, kCash), after);
  const RoundRecord row = platform.History().ReadLast(1)[0];
  ASSERT_EQ(row.picks.size(), 1u);
  EXPECT_EQ(row.picks[0].won, won);
  EXPECT_EQ(row.picks[0].picked, pick[2]);
  EXPECT_EQ(row.picks[0].dealer, pick[0]);
  EXPECT_EQ(row.cashAfter, after);
}

// The cards a save decides wait for it: nothing of the deal, the draw or the pick turns while
// the store has not made it durable, and everything does once it has.
TEST_F(RoundSaveTest, NoCardTurnsBeforeItsSaveIsDurable) {
  Settings(3, 5, true);
  Launch(rules::GAME::jacks_or_better);
  const auto heldBack = [this](const std::function<void()>& act, RoundState rest) {
    const std::vector<std::string> before = Shown();
    preferences.unsettled = true;
    act();
    Step(120);
    EXPECT_NE(game->Seat().State(), rest);
    const std::vector<std::string> now = Shown();
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      // Turning down what the last round left is allowed; showing another face is not.
      EXPECT_TRUE(now[i] == before[i] || now[i] == Card::kBack) << "card " << i << ": " << now[i];
    }
    preferences.unsettled = false;
    StepUntil(rest);
  };
  bool won = false;
  for (int round = 0; round < 60 && !won; ++round) {
    heldBack([this] { Press("DealButton"); }, RoundState::kHolding);
    heldBack([this] { Press("DealButton"); }, RoundState::kReady);
    won = game->Money().Win() > 0;
  }
  ASSERT_TRUE(won);
  heldBack([this] { Press("DoubleButton"); }, RoundState::kPicking);
  heldBack([this] { game->Round().OnCard(1); }, RoundState::kReady);
}

TEST_F(RoundSaveTest, ARoundWhoseSeedIsShownOrWhoseRecordIsDamagedIsNotBroughtBack) {
  Settings(3, 5, true);
  Launch(rules::GAME::jacks_or_better);
  Press("DealButton");
  StepUntil(RoundState::kHolding);
  Press("DealButton");
  StepUntil(RoundState::kReady);
  // The seed reached the history (a new deal or the lobby began) before the kill.
  const std::int64_t id = platform.History().ReadLast(1)[0].id;
  ASSERT_TRUE(platform.History().RevealSeed(id, std::string(64, 'a')));
  Kill();
  Launch();
  EXPECT_EQ(game->Seat().Variant(), -1);
  EXPECT_EQ(ReadPreference(preferences, kRoundInPlay), "");
  EXPECT_EQ(platform.Log().Count("the round in play has its seed shown"), 1u);
  Stop();

  EXPECT_TRUE(WritePreference(preferences, kRoundInPlay, "r1 not a round"));
  Launch();
  EXPECT_EQ(game->Seat().Variant(), -1);
  EXPECT_EQ(ReadPreference(preferences, kRoundInPlay), "");
  EXPECT_EQ(platform.Log().Count("holds no round the game stores"), 1u);
}

// Rounds the history refuses are kept: the one on the table in its own save, each one before it
// under "RoundsOwed" with the deal that replaced it. A kill loses none, and the start that finds
// the history taking rows again writes them, oldest first, each with its cards and its seed,
// before the round it brings back; a later start writes none of them again.
TEST_F(RoundSaveTest, RoundsTheHistoryRefusedSurviveAKillAndGoInOldestFirst) {
  Settings(3, 5, true);
  Launch(rules::GAME::jacks_or_better);
  history.dead = true;
  std::vector<std::int64_t> cashAfter;
  std::vector<rules::Hand> drawn;
  // Played through the game's own controls: the alert about the history lies over the table.
  for (int round = 0; round < 3; ++round) {
    game->Round().OnDeal();
    StepUntil(RoundState::kHolding);
    game->Round().OnDeal();
    StepUntil(RoundState::kReady);
    cashAfter.push_back(game->Money().Cash());
    drawn.push_back(game->Seat().Cards()[0]);
  }
  EXPECT_TRUE(platform.History().ReadLast(10).empty());
  EXPECT_EQ(model::DecodeRoundsOwed(ReadPreference(preferences, kRoundsOwed)).rounds.size(), 2u);
  game->Round().OnDeal();
  StepUntil(RoundState::kHolding);
  const rules::Hand dealt = game->Seat().Cards()[0];
  EXPECT_EQ(model::DecodeRoundsOwed(ReadPreference(preferences, kRoundsOwed)).rounds.size(), 3u);
  Kill();
  Launch();
  EXPECT_EQ(game->Seat().State(), RoundState::kHolding);
  EXPECT_EQ(game->Seat().Cards()[0], dealt);
  EXPECT_EQ(ReadPreference(preferences, kRoundsOwed), "");
  const std::vector<RoundRecord> rows = platform.History().ReadLast(10);
  ASSERT_EQ(rows.size(), 3u);
  const std::vector<DealRecord> deals = platform.History().ReadDeals(10);
  ASSERT_EQ(deals.size(), 3u);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    EXPECT_EQ(rows[k].cashAfter, cashAfter[k]) << k;
    EXPECT_EQ(rows[k].drawn, drawn[k]) << k;
    EXPECT_EQ(deals[k].roundId, rows[k].id) << k;
    EXPECT_FALSE(deals[k].seed.empty()) << k;
  }
  const SeedCheck check = CheckSeeds(deals, rows);
  EXPECT_EQ(check.checked, 3);
  EXPECT_TRUE(check.faults.empty()) << FaultLine(check.faults.front());
  Stop();
  Launch();
  EXPECT_EQ(platform.History().ReadLast(10).size(), 3u);
}

// Holds the player toggles at the holds are stored (with auto-hold on, they are not the deal's):
// killed at the holds, the table comes back with them, and the draw keeps them.
TEST_F(RoundSaveTest, HoldsChosenAtTheHoldsComeBackAfterAKill) {
  Settings(5, 5, true);
  Launch(rules::GAME::jacks_or_better);
  const auto held = [this] {
    std::array<bool, 5> now{};
    for (std::size_t p = 0; p < 5; ++p) now[p] = game->table.cards0[p]->held();
    return now;
  };
  Press("DealButton");
  StepUntil(RoundState::kHolding);
  const std::array<bool, 5> dealt = held();
  for (const int position : {0, 3, 4}) game->Round().OnCard(position);
  Step(2);
  const std::array<bool, 5> chosen = held();
  ASSERT_NE(chosen, dealt);
  const std::vector<std::string> shown = Shown();
  Kill();
  Launch();
  ASSERT_EQ(game->Seat().State(), RoundState::kHolding);
  EXPECT_EQ(held(), chosen);
  EXPECT_EQ(Shown(), shown);
  // Killed again before another change: the same.
  Kill();
  Launch();
  EXPECT_EQ(held(), chosen);
  Press("DealButton");
  StepUntil(RoundState::kReady);
  const std::vector<RoundRecord> rows = platform.History().ReadLast(1);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].held, chosen);
}

// The save alone, without a game: a stored round with one decided pick and one under way is
// played through again move by move, as the table's state answers each move, and nothing of it
// is stored a second time.
TEST(RoundSaveAlone, AStoredRoundIsPlayedThroughAgainMoveByMove) {
  using Kind = RoundSave::Move::Kind;
  HeadlessPlatform platform;
  Engine engine;
  model::Wallet wallet;
  ASSERT_TRUE(wallet.SetDenom(5));
  wallet.Load(1234);
  model::Table table;
  const rules::VariantFields variant = rules::LoadVariant(rules::GAME::jacks_or_better);
  std::vector<int> played(static_cast<std::size_t>(rules::GAMES), 0);
  SeededDealing dealing(engine, platform.History(), platform.Log());
  int saves = 0;
  RoundSave save(engine, platform.Services(),
                 {wallet, table, variant, played, dealing, [&saves](const std::function<void()>&) {
                    ++saves;
                    return true;
                  }});

  model::RoundInPlay round;
  round.bet = 5;
  round.hands = 3;
  round.denom = 5;
  round.cashBefore = 1000;
  round.phase = model::RoundInPlay::Phase::kDrawn;
  round.held = {true, false, true, false, false};
  round.cashAfter = 1100;
  round.picks = {{3, true, 1200}};
  round.pickOpen = true;
  ASSERT_TRUE(
      WritePreference(platform.Preferences(), kRoundInPlay, model::EncodeRoundInPlay(round)));
  const std::optional<model::RoundInPlay> back = save.Restore(2);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, round);
  ASSERT_TRUE(save.Replaying());

  // Each move, the state the table answers it from, and what the table does after it.
  struct Step {
    const char* what;
    RoundState state;
    Kind move;
    std::function<void()> then;
  };
  const std::vector<Step> steps{
      {"the deal", RoundState::kReady, Kind::kDeal, [&] { save.Dealt(); }},
      {"its cards turning", RoundState::kDealing, Kind::kWait, {}},
      {"the draw", RoundState::kHolding, Kind::kDraw, [&] { save.Drawn(round.held, 20); }},
      {"the first pick's deal", RoundState::kReady, Kind::kStartPick, [&] { save.PickDealt(); }},
      {"its dealer's card turning", RoundState::kReady, Kind::kWait, {}},
      {"the stored pick", RoundState::kPicking, Kind::kPick, [&] { save.Picked(3, true, 20); }},
      {"the open pick's deal", RoundState::kReady, Kind::kStartPick, [&] { save.PickDealt(); }},
      {"the end, at the open pick", RoundState::kPicking, Kind::kFinish, {}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    const RoundSave::Move move = save.NextMove(step.state);
    EXPECT_EQ(move.kind, step.move);
    if (move.kind == Kind::kDraw) {
      EXPECT_EQ(move.held, round.held);
    }
    if (move.kind == Kind::kPick) {
      EXPECT_EQ(move.position, 3);
    }
    if (move.kind == Kind::kFinish) {
      EXPECT_EQ(move.storedCash, 1234);
      EXPECT_EQ(move.speed, 2);
      EXPECT_TRUE(move.pickOpen);
    }
    if (step.then) step.then();
  }
  EXPECT_FALSE(save.Replaying());
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(played, std::vector<int>(static_cast<std::size_t>(rules::GAMES), 0));
}

}  // namespace
}  // namespace cw
