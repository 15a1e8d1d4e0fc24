// The trainer at the table: HINT, the MISTAKE at DRAW, the session panel and the switch, each
// judged against the trainer's own rules on the same dealt cards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "controller/trainer_session.hpp"
#include "engine/worker_threads.hpp"
#include "rules/hold_values.hpp"
#include "rules/perfect_returns.hpp"
#include "rules/strategy_chart.hpp"
#include "rules/trainer.hpp"
#include "rules/variants.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "ui/palette.hpp"
#include "widgets/image.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

using rules::GAME;
using rules::RoundState;
using test::C;

// A royal flush four cards short beside a pair of aces: the pair pays, so auto-hold keeps it,
// and the best hold is the four to the royal.
const std::vector<int> kFourToRoyal{C(1, 14), C(1, 13), C(1, 12), C(1, 11), C(2, 14)};
// Nothing that pays: auto-hold keeps nothing.
const std::vector<int> kNothing{C(1, 2), C(2, 4), C(3, 7), C(4, 9), C(1, 13)};

rules::Hand HandOf(const std::vector<int>& codes) {
  rules::Hand hand{};
  for (std::size_t i = 0; i < hand.size(); ++i) hand[i] = codes[i];
  return hand;
}

class TrainerTableTest : public test::TableFixture {
 protected:
  static constexpr int kHands = 3;
  static constexpr int kBet = 5;

  // The trainer on, auto-hold as asked, no bonus due (its prompt would cover the table).
  void StartTrainer(bool trainer = true, bool autoHold = false,
                    GAME variant = GAME::jacks_or_better) {
    Settings(kHands, kBet);
    EXPECT_TRUE(WritePreference(Prefs(), kIsTrainer, trainer));
    EXPECT_TRUE(WritePreference(Prefs(), kIsAutoHold, autoHold));
    EXPECT_TRUE(Prefs().SetString(kBonusTime.name, "2030-01-01T00:00:00Z"));
    Start(variant);
    if (trainer) WaitForTables();
  }
  // TRAINER STATS from the options, then its REVIEW.
  void OpenReview() {
    Tap("Option");
    ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/TrainerStats"));
    Step();
    ASSERT_TRUE(GameHarness::Tap("GameView/TrainerStats/Popup/Review"));
    Step();
  }
  // The tables build on their own thread in wall-clock time; frames go on meanwhile.
  void WaitForTables() {
    for (int i = 0; i < 20000 && !game->Trainer().Tables().IsReady(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      Step();
    }
    ASSERT_TRUE(game->Trainer().Tables().IsReady());
  }
  // What the trainer's rules make of `dealt`, from tables of their own.
  static rules::TrainerAdvice Expected(const std::vector<int>& dealt,
                                       GAME variant = GAME::jacks_or_better) {
    const rules::HoldEvaluator tables(rules::LoadVariant(variant), 1);
    const std::optional<rules::TrainerAdvice> advice =
        rules::Advise(tables, HandOf(dealt), kBet, kHands);
    EXPECT_TRUE(advice.has_value());
    return advice.value_or(rules::TrainerAdvice{});
  }
  void Deal(const std::vector<int>& dealt) {
    stacked->Want(dealt);
    DealAndWait();
  }
  unsigned HeldMask() const {
    unsigned mask = 0;
    for (unsigned p = 0; p < 5; ++p) {
      if (game->table.cards0[p]->held()) mask |= 1u << p;
    }
    return mask;
  }
  // The first hand's cards that glow as the best hold.
  unsigned GlowMask() const {
    unsigned mask = 0;
    for (unsigned p = 0; p < 5; ++p) {
      if (Shown("Cards0 Panel/Card" + std::to_string(p + 1) + "/BestGlow")) mask |= 1u << p;
    }
    return mask;
  }
  void HoldMask(unsigned mask) {
    for (unsigned p = 0; p < 5; ++p) {
      if (game->table.cards0[p]->held() != (((mask >> p) & 1u) != 0))
        Tap("Cards0 Panel/Card" + std::to_string(p + 1));
    }
    ASSERT_EQ(HeldMask(), mask);
  }
  // DRAW pressed once: true when the round went on to its draw.
  bool PressDraw() {
    Tap("DealButton");
    return game->Seat().State() == RoundState::kDrawing;
  }
  void FinishRound() {
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == RoundState::kReady; }), 0);
  }
  // The opened mistake under `panel`: both rows show the dealt cards as the table draws them,
  // each with its hold marked and the rest greyed.
  void ExpectHolds(const std::string& panel, const std::vector<int>& dealt, unsigned yours,
                   unsigned best, bool fourColour = false) const {
    for (const auto& [row, mask] : {std::pair{"Yours", yours}, std::pair{"Best", best}}) {
      for (unsigned p = 0; p < 5; ++p) {
        const std::string card = panel + row + std::to_string(p);
        const Object* object = Find(card);
        ASSERT_NE(object, nullptr) << card;
        const bool held = ((mask >> p) & 1u) != 0;
        EXPECT_EQ(object->GetComponent<Image>()->SpritePath(),
                  Card::FaceSprite(dealt[p], false, fourColour))
            << card;
        EXPECT_EQ(object->GetComponent<Image>()->GetColor() == ui::kWhite, held) << card;
        EXPECT_EQ(Find(card + "/Held") != nullptr, held) << card;
      }
    }
  }
  // Whether the panel at `panel` (a path ending in "/") hides every corner of `object`.
  bool Covers(std::string panel, const std::string& object) const {
    panel.pop_back();
    const Object* top = Find(panel);
    const Object* under = Find(object);
    if (top == nullptr || under == nullptr) return false;
    const Vec2 a = top->WorldTransform().Apply(top->Size() * -0.5f);
    const Vec2 b = top->WorldTransform().Apply(top->Size() * 0.5f);
    for (const float sx : {-0.5f, 0.5f}) {
      for (const float sy : {-0.5f, 0.5f}) {
        const Vec2 corner =
            under->WorldTransform().Apply({under->Size().x * sx, under->Size().y * sy});
        if (corner.x < a.x || corner.x > b.x || corner.y < a.y || corner.y > b.y) return false;
      }
    }
    return true;
  }
  std::string Message() const {
    return Shown("MessageBoard") ? Text("MessageBoard/MessageText") : std::string("<hidden>");
  }
  static std::string MistakeOf(const rules::TrainerAdvice& advice,
                               const rules::HoldVerdict& verdict,
                               GAME variant = GAME::jacks_or_better) {
    return TrainerSession::MistakeText(advice, verdict,
                                       rules::ChartVerdict(variant, advice.dealt, verdict.chosen));
  }
};

TEST_F(TrainerTableTest, AWrongHoldShowsTheMistakeAndItsCostAndASecondDrawGoesOn) {
  StartTrainer();
  Deal(kFourToRoyal);
  const rules::TrainerAdvice expected = Expected(kFourToRoyal);
  ASSERT_EQ(expected.best, 0b01111u);
  // The pair of aces: it pays, and it is the wrong hold.
  HoldMask(0b10001u);
  const rules::HoldVerdict verdict = expected.Judge(0b10001u);
  ASSERT_TRUE(verdict.mistake);
  ASSERT_GT(verdict.costHundredths, 0);

  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(game->Seat().State(), RoundState::kHolding);
  // The chart's line that decides the hand, over the line the pair of aces fits.
  const std::string line =
      rules::ChartVerdict(GAME::jacks_or_better, HandOf(kFourToRoyal), 0b10001u);
  EXPECT_NE(line.find(": 4 TO A ROYAL FLUSH BEATS HIGH PAIR"), std::string::npos) << line;
  // Both holds' worth to one hand, the pair's below the four to the royal's.
  const std::string yours = rules::CreditsText(expected.HandValue(0b10001u).Hundredths());
  const std::string best = rules::CreditsText(expected.HandValue(expected.best).Hundredths());
  ASSERT_LT(expected.HandValue(0b10001u).Hundredths(),
            expected.HandValue(expected.best).Hundredths());
  EXPECT_EQ(Message(), "MISTAKE  BEST: A\u2660 K\u2660 Q\u2660 J\u2660  COST " +
                           rules::CreditsText(verdict.costHundredths) + " CREDITS\nYOURS EV " +
                           yours + "  BEST EV " + best + " PER HAND\n" + line +
                           "\nDRAW AGAIN TO KEEP YOURS");
  // Nothing was drawn: the first hand is the dealt hand still.
  EXPECT_EQ(game->Seat().Cards().front(), HandOf(kFourToRoyal));
  // The four to the royal glow until the draw goes on.
  EXPECT_EQ(GlowMask(), expected.best);
  EXPECT_EQ(game->Trainer().Tally().Rounds(), 0);

  // The same holds again: the draw goes on, and the round counts as a mistake at its cost.
  EXPECT_TRUE(PressDraw());
  Step();
  EXPECT_EQ(GlowMask(), 0u);
  FinishRound();
  EXPECT_EQ(game->Trainer().Tally().Rounds(), 1);
  EXPECT_EQ(game->Trainer().Tally().Mistakes(), 1);
  EXPECT_EQ(game->Trainer().Tally().LostHundredths(), verdict.costHundredths);
}

// Wild deuces and the joker are named as the player sees them, and the cost is the trainer's on
// that variant's pays.
TEST_F(TrainerTableTest, WildCardsAndTheJokerAreNamedInTheMistake) {
  struct Case {
    GAME variant;
    std::vector<int> dealt;
    unsigned best;
    std::string cards;
  };
  const std::vector<Case> cases{
      {GAME::deuces_wild,
       {C(1, 1), C(2, 1), C(3, 5), C(4, 9), C(1, 13)},
       0b00011u,
       "2\u2660 2\u2665"},
      {GAME::joker_poker,
       {0, C(1, 14), C(1, 13), C(1, 12), C(2, 5)},
       0b01111u,
       "JOKER A\u2660 K\u2660 Q\u2660"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(rules::GameName(c.variant));
    StartTrainer(true, false, c.variant);
    const rules::TrainerAdvice expected = Expected(c.dealt, c.variant);
    ASSERT_EQ(expected.best, c.best);
    Deal(c.dealt);
    HoldMask(0b00000u);
    EXPECT_FALSE(PressDraw());
    EXPECT_EQ(Message(), MistakeOf(expected, expected.Judge(0b00000u), c.variant));
    EXPECT_EQ(Message().rfind("MISTAKE  BEST: " + c.cards + "  COST " +
                                  rules::CreditsText(expected.Judge(0b00000u).costHundredths) +
                                  " CREDITS",
                              0),
              0u);
  }
}

TEST_F(TrainerTableTest, TheBestHoldDrawsAtOnceAndChangedHoldsAreJudgedAgain) {
  StartTrainer();
  const rules::TrainerAdvice expected = Expected(kFourToRoyal);
  Deal(kFourToRoyal);
  HoldMask(expected.best);
  EXPECT_TRUE(PressDraw());
  FinishRound();

  // A wrong hold, then another wrong one: each is shown with its own cost.
  Deal(kFourToRoyal);
  HoldMask(0b10001u);
  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(Message(), MistakeOf(expected, expected.Judge(0b10001u)));
  HoldMask(0b00000u);
  // Changing a hold takes the mistake off the board.
  EXPECT_EQ(Message(), "<hidden>");
  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(Message(), MistakeOf(expected, expected.Judge(0b00000u)));
  // Put right: the draw goes at once, and the round is no mistake.
  HoldMask(expected.best);
  EXPECT_TRUE(PressDraw());
  FinishRound();
  EXPECT_EQ(game->Trainer().Tally().Rounds(), 2);
  EXPECT_EQ(game->Trainer().Tally().Mistakes(), 0);
  EXPECT_EQ(game->Trainer().Tally().LostHundredths(), 0);
}

TEST_F(TrainerTableTest, HintHoldsTheBestHoldAndShowsWhatItIsWorth) {
  StartTrainer();
  // HINT stands in the commitment's place: the commitment has it between rounds, HINT at the holds.
  EXPECT_FALSE(Shown("HintButton"));
  EXPECT_TRUE(Shown("Commitment"));
  for (const std::vector<int>& dealt : {kFourToRoyal, kNothing}) {
    const rules::TrainerAdvice expected = Expected(dealt);
    Deal(dealt);
    driver->Step();  // the trainer looks at the round once a frame
    ASSERT_TRUE(Shown("HintButton"));
    EXPECT_FALSE(Shown("Commitment"));
    // Start from a hold that is not the best, so the hint has to let cards go as well.
    HoldMask(expected.best ^ 0b00110u);
    Key(cw::Key::H);
    EXPECT_EQ(HeldMask(), expected.best);
    EXPECT_EQ(GlowMask(), expected.best);
    EXPECT_EQ(Message(), "BEST HOLD  EV " +
                             rules::CreditsText(expected.HandValue(expected.best).Hundredths()) +
                             " PER HAND");
    // The further hands show the held cards face up, as after a hold by hand.
    for (unsigned p = 0; p < 5; ++p)
      EXPECT_EQ(game->table.cards[1][p]->open(), ((expected.best >> p) & 1u) != 0) << p;
    EXPECT_TRUE(PressDraw());
    FinishRound();
  }
  // The button does the same as the key.
  const rules::TrainerAdvice expected = Expected(kFourToRoyal);
  Deal(kFourToRoyal);
  driver->Step();
  Tap("HintButton");
  EXPECT_EQ(HeldMask(), expected.best);
  // Between rounds HINT has nothing to say.
  EXPECT_TRUE(PressDraw());
  FinishRound();
  const std::string before = Message();
  Key(cw::Key::H);
  EXPECT_EQ(Message(), before);
  EXPECT_EQ(game->Seat().State(), RoundState::kReady);
}

TEST_F(TrainerTableTest, AutoHoldsMistakeIsCaughtTheSameWay) {
  StartTrainer(true, true);
  Deal(kFourToRoyal);
  // The game held the paying pair of aces by itself.
  ASSERT_EQ(HeldMask(), 0b10001u);
  const rules::HoldVerdict verdict = Expected(kFourToRoyal).Judge(0b10001u);
  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(Message(), MistakeOf(Expected(kFourToRoyal), verdict));
  EXPECT_TRUE(PressDraw());
  FinishRound();
  EXPECT_EQ(game->Trainer().Tally().Mistakes(), 1);
}

TEST_F(TrainerTableTest, TheSessionPanelShowsTheTallyAndResetsIt) {
  StartTrainer();
  const rules::TrainerAdvice expected = Expected(kFourToRoyal);
  const rules::HoldVerdict wrong = expected.Judge(0b00000u);
  // Two right rounds and one mistake.
  for (const unsigned mask : {expected.best, 0b00000u, expected.best}) {
    Deal(kFourToRoyal);
    HoldMask(mask);
    if (!PressDraw()) {
      ASSERT_TRUE(PressDraw());
    }
    FinishRound();
  }
  Tap("Option");
  ASSERT_NE(Find("GameView/Options/Popup/Trainer/TrainerButton"), nullptr);
  ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/TrainerStats"));
  Step();
  // One panel at a time: the statistics take the options' place.
  EXPECT_EQ(Find("GameView/Options"), nullptr);
  const std::string panel = "GameView/TrainerStats/Popup/";
  EXPECT_EQ(TextAt(panel + "RoundsValue"), "3");
  EXPECT_EQ(TextAt(panel + "MistakesValue"), "1");
  EXPECT_EQ(TextAt(panel + "LostValue"), rules::CreditsText(wrong.costHundredths));
  EXPECT_EQ(TextAt(panel + "AccuracyValue"), "66.6%");

  ASSERT_TRUE(GameHarness::Tap(panel + "Reset"));
  EXPECT_EQ(game->Trainer().Tally().Rounds(), 0);
  EXPECT_EQ(TextAt(panel + "RoundsValue"), "0");
  EXPECT_EQ(TextAt(panel + "MistakesValue"), "0");
  EXPECT_EQ(TextAt(panel + "LostValue"), "0.00");
  EXPECT_EQ(TextAt(panel + "AccuracyValue"), "-");

  // It closes like the other popups, back to the table.
  ASSERT_TRUE(GameHarness::Tap(panel + "Close"));
  Step();
  EXPECT_EQ(Find("GameView/TrainerStats"), nullptr);
  EXPECT_EQ(Find("GameView/Options"), nullptr);
}

// REVIEW lists the session's mistakes newest first, each opening the hand with both holds, and
// RESET empties it with the tally.
TEST_F(TrainerTableTest, TheReviewListsTheMistakesAndOpensEach) {
  StartTrainer();
  const rules::TrainerAdvice royal = Expected(kFourToRoyal);
  const rules::TrainerAdvice nothing = Expected(kNothing);
  ASSERT_TRUE(nothing.Judge(0b11111u).mistake);
  // A right round between two mistakes: only the mistakes are listed.
  const std::vector<std::pair<std::vector<int>, unsigned>> rounds{
      {kFourToRoyal, 0b10001u}, {kFourToRoyal, royal.best}, {kNothing, 0b11111u}};
  for (const auto& [dealt, mask] : rounds) {
    Deal(dealt);
    HoldMask(mask);
    if (!PressDraw()) {
      ASSERT_TRUE(PressDraw());
    }
    FinishRound();
  }
  ASSERT_EQ(game->Trainer().Mistakes().size(), 2u);

  ASSERT_NO_FATAL_FAILURE(OpenReview());
  const std::string list = "GameView/TrainerReview/Popup/";
  const rules::HoldVerdict pair = royal.Judge(0b10001u);
  const std::string cost = rules::CreditsText(pair.costHundredths);
  const std::string spades = "A\u2660 K\u2660 Q\u2660 J\u2660";
  EXPECT_EQ(TextAt(list + "Mistake1/Text"),
            TrainerSession::ReviewRow(game->Trainer().Mistakes()[1]).row);
  EXPECT_EQ(TextAt(list + "Mistake2/Text"),
            spades + " A\u2665  COST " + cost + "\nYOURS A\u2660 A\u2665  BEST " + spades);
  EXPECT_EQ(Find(list + "Mistake3"), nullptr);

  // The older one opened: the hand as the table's cards, once with your hold marked and once
  // with the best, each with its worth to one hand, and the cost.
  ASSERT_TRUE(GameHarness::Tap(list + "Mistake2"));
  Step();
  const std::string opened = "GameView/TrainerMistake/Popup/";
  EXPECT_EQ(
      TextAt(opened + "Yours"),
      "YOUR HOLD  EV " + rules::CreditsText(royal.HandValue(0b10001u).Hundredths()) + " PER HAND");
  EXPECT_EQ(TextAt(opened + "Best"),
            "BEST HOLD  EV " + rules::CreditsText(royal.HandValue(royal.best).Hundredths()) +
                " PER HAND");
  EXPECT_EQ(TextAt(opened + "Cost"), "COST " + cost + " CREDITS");
  EXPECT_EQ(TextAt(opened + "Table"), "JACKS OR BETTER");
  // What the chart says of the hold, as the MISTAKE said it at the table.
  EXPECT_EQ(TextAt(opened + "ChartLine"),
            rules::ChartVerdict(GAME::jacks_or_better, HandOf(kFourToRoyal), 0b10001u));
  EXPECT_FALSE(TextAt(opened + "ChartLine").empty());
  ExpectHolds(opened, kFourToRoyal, 0b10001u, royal.best);
  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerMistake/Popup/Close"));
  ASSERT_TRUE(GameHarness::Tap(list + "Close"));
  Step();
  EXPECT_EQ(Find("GameView/TrainerMistake"), nullptr);
  EXPECT_EQ(Find("GameView/TrainerReview"), nullptr);

  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerStats/Popup/Reset"));
  EXPECT_TRUE(game->Trainer().Mistakes().empty());
  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerStats/Popup/Review"));
  Step();
  EXPECT_EQ(TextAt(list + "None"), "NO MISTAKES YET");
  EXPECT_EQ(Find(list + "Mistake1"), nullptr);
}

// More mistakes than a page holds: the review pages through all of them, newest first; the
// arrows grey out at either end and do nothing there, and each row opens its own hand.
TEST_F(TrainerTableTest, TheReviewPagesThroughEveryMistake) {
  StartTrainer();
  // Seven hands that pay nothing, each held whole: always a mistake.
  const int fifth[] = {C(1, 13), C(2, 12), C(4, 10), C(1, 8), C(2, 6), C(3, 5), C(1, 12)};
  std::vector<std::vector<int>> dealt;
  for (const int card : fifth) {
    dealt.push_back({C(1, 2), C(2, 4), C(3, 7), C(4, 9), card});
    Deal(dealt.back());
    HoldMask(0b11111u);
    ASSERT_FALSE(PressDraw());
    ASSERT_TRUE(PressDraw());
    FinishRound();
  }
  ASSERT_EQ(game->Trainer().Mistakes().size(), dealt.size());

  ASSERT_NO_FATAL_FAILURE(OpenReview());
  const std::string list = "GameView/TrainerReview/Popup/";
  // One panel at a time: the session panel's close button is wholly under the review.
  EXPECT_TRUE(Covers(list, "GameView/TrainerStats/Popup/Close"));
  const auto arrowOn = [this, &list](const char* arrow) {
    const Object* object = Find(list + arrow);
    return object != nullptr && object->GetComponent<Button>()->IsInteractive() &&
           Find(list + arrow + "/Arrow")->GetComponent<Label>()->GetColor() == ui::kWhite;
  };
  struct Page {
    const char* caption;
    std::size_t from, to;  // the rows shown, from 1
    bool previous, next;
  };
  const auto expect = [&](const Page& page) {
    EXPECT_EQ(TextAt(list + "Page"), page.caption);
    for (std::size_t r = 1; r <= dealt.size(); ++r) {
      const Object* row = Find(list + "Mistake" + std::to_string(r));
      ASSERT_NE(row, nullptr) << r;
      EXPECT_EQ(row->ActiveInHierarchy(), r >= page.from && r <= page.to) << r;
      // Newest first: row r is the mistake made r rounds back.
      EXPECT_EQ(TextAt(list + "Mistake" + std::to_string(r) + "/Text"),
                TrainerSession::ReviewRow(game->Trainer().Mistakes()[dealt.size() - r]).row)
          << r;
    }
    EXPECT_EQ(arrowOn("PreviousPage"), page.previous);
    EXPECT_EQ(arrowOn("NextPage"), page.next);
  };
  const Page first{"MISTAKES 1-5 OF 7", 1, 5, false, true};
  const Page second{"MISTAKES 6-7 OF 7", 6, 7, true, false};
  expect(first);
  ASSERT_TRUE(GameHarness::Tap(list + "PreviousPage"));
  expect(first);
  ASSERT_TRUE(GameHarness::Tap(list + "NextPage"));
  expect(second);
  ASSERT_TRUE(GameHarness::Tap(list + "NextPage"));
  expect(second);

  // The oldest opens with its own cards.
  ASSERT_TRUE(GameHarness::Tap(list + "Mistake7"));
  Step();
  // The review beneath shows nothing: its close button lies under the opened one's.
  const Object* closes[] = {Find("GameView/TrainerMistake/Popup/Close"), Find(list + "Close")};
  ASSERT_NE(closes[0], nullptr);
  ASSERT_NE(closes[1], nullptr);
  EXPECT_EQ(closes[0]->WorldTransform().Apply({0, 0}), closes[1]->WorldTransform().Apply({0, 0}));
  EXPECT_EQ(closes[0]->Size(), closes[1]->Size());
  const rules::TrainerAdvice oldest = Expected(dealt.front());
  ExpectHolds("GameView/TrainerMistake/Popup/", dealt.front(), 0b11111u, oldest.best);
  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerMistake/Popup/Close"));
  Step();
  ASSERT_TRUE(GameHarness::Tap(list + "PreviousPage"));
  expect(first);
}

// With the four-colour deck on, the opened mistake draws the table's four-colour faces.
TEST_F(TrainerTableTest, TheOpenedMistakeDrawsTheTablesDeck) {
  EXPECT_TRUE(WritePreference(Prefs(), kIsFourColour, true));
  StartTrainer();
  // Clubs and diamonds: the faces that differ between the decks.
  const std::vector<int> dealt{C(3, 2), C(4, 4), C(3, 7), C(4, 9), C(1, 13)};
  ASSERT_NE(Card::FaceSprite(dealt[0], false, true), Card::FaceSprite(dealt[0], false, false));
  Deal(dealt);
  HoldMask(0b11111u);
  ASSERT_FALSE(PressDraw());
  ASSERT_TRUE(PressDraw());
  FinishRound();
  ASSERT_NO_FATAL_FAILURE(OpenReview());
  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerReview/Popup/Mistake1"));
  Step();
  ExpectHolds("GameView/TrainerMistake/Popup/", dealt, 0b11111u, Expected(dealt).best, true);
}

// The strategy chart from CHART at the table while a hand waits for its holds, the line that
// decides it marked; and from the options and the session panel between rounds.
TEST_F(TrainerTableTest, TheStrategyScreenShowsTheChartWithTheDealtHandsLine) {
  StartTrainer();
  const rules::StrategyChart& chart = rules::KeptChart(GAME::jacks_or_better);
  const rules::PatternContext context =
      rules::PatternContext::Of(rules::LoadVariant(GAME::jacks_or_better));
  const auto pick = rules::ChartHold(
      chart.lines, context, rules::LoadVariant(GAME::jacks_or_better), HandOf(kFourToRoyal));
  ASSERT_TRUE(pick.has_value());
  // Between rounds the table shows no CHART (DOUBLE? may stand there).
  EXPECT_FALSE(Shown("ChartButton"));
  Deal(kFourToRoyal);
  // It shows from the frame after the deal, as HINT becomes pressable.
  Step();
  ASSERT_TRUE(Shown("ChartButton"));
  Tap("ChartButton");
  const std::string screen = "GameView/Strategy/Popup/";
  EXPECT_EQ(TextAt(screen + "Table"), "JACKS OR BETTER");
  const std::string marked =
      screen + "ChartView/ChartLines/Marked/Line" + std::to_string(pick->line + 1);
  EXPECT_EQ(TextAt(marked),
            rules::PatternText(chart.lines[static_cast<std::size_t>(pick->line)].pattern, context));
  EXPECT_EQ(TextAt(marked), "4 TO A ROYAL FLUSH");
  EXPECT_EQ(TextAt(screen + "ChartView/ChartLines/Row/Line1"),
            rules::PatternText(chart.lines[0].pattern, context));
  ASSERT_TRUE(GameHarness::Tap(screen + "Close"));
  Step();
  EXPECT_EQ(Find("GameView/Strategy"), nullptr);

  // From the options and their session panel, between rounds: nothing is marked.
  HoldMask(0b01111u);
  ASSERT_TRUE(PressDraw());
  FinishRound();
  EXPECT_FALSE(Shown("ChartButton"));
  Tap("Option");
  ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/Strategy"));
  EXPECT_EQ(Find(screen + "ChartView/ChartLines/Marked"), nullptr);
  ASSERT_TRUE(GameHarness::Tap(screen + "Close"));
  Step();
  ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/TrainerStats"));
  ASSERT_TRUE(GameHarness::Tap("GameView/TrainerStats/Popup/Strategy"));
  EXPECT_NE(Find(screen + "ChartView/ChartLines/Row"), nullptr);
  EXPECT_EQ(Find(screen + "ChartView/ChartLines/Marked"), nullptr);
}

TEST_F(TrainerTableTest, WithTheTrainerOffNothingChanges) {
  StartTrainer(false);
  EXPECT_FALSE(Shown("HintButton"));
  EXPECT_FALSE(game->Trainer().Tables().Opened().has_value());
  Deal(kFourToRoyal);
  HoldMask(0b10001u);
  Key(cw::Key::H);
  EXPECT_EQ(HeldMask(), 0b10001u);
  EXPECT_TRUE(PressDraw());
  FinishRound();
  EXPECT_EQ(game->Trainer().Tally().Rounds(), 0);
}

TEST_F(TrainerTableTest, TheSwitchIsStoredAndOpensAndReleasesTheTables) {
  StartTrainer(false);
  Tap("Option");
  const std::string box = "GameView/Options/Popup/Trainer/TrainerButton";
  ASSERT_TRUE(GameHarness::Tap(box));
  EXPECT_TRUE(ReadPreference(Prefs(), kIsTrainer));
  EXPECT_EQ(game->Trainer().Tables().Opened(), GAME::jacks_or_better);
  WaitForTables();

  ASSERT_TRUE(GameHarness::Tap(box));
  EXPECT_FALSE(ReadPreference(Prefs(), kIsTrainer));
  EXPECT_FALSE(game->Trainer().Tables().Opened().has_value());
  EXPECT_EQ(game->Trainer().Tables().MemoryBytes(), 0u);
  EXPECT_FALSE(Shown("HintButton"));
}

// On a platform without threads (the page) the switch at a table, HINT and MISTAKE work as they
// do with them, the tables built a slice per frame; a thread start would be reported here.
TEST_F(TrainerTableTest, WithoutThreadsTheSwitchHintAndMistakeWorkFromFrames) {
  platform.Config().workers = WorkerMode::FrameBudget;
  ForbidThreads([](std::string_view who) { ADD_FAILURE() << "thread started: " << who; });
  struct Allow {
    ~Allow() { AllowThreads(); }
  } allow;
  StartTrainer(false);
  Tap("Option");
  ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/Trainer/TrainerButton"));
  EXPECT_EQ(game->Trainer().Tables().Mode(), WorkerMode::FrameBudget);
  EXPECT_FALSE(game->Trainer().Tables().IsReady());  // never inside the tap that asked
  ASSERT_TRUE(GameHarness::Tap("GameView/Options/Popup/Close"));
  int frames = 0;
  while (!game->Trainer().Tables().IsReady() && frames < 20000) {
    Step();
    ++frames;
  }
  ASSERT_TRUE(game->Trainer().Tables().IsReady());

  const rules::TrainerAdvice expected = Expected(kFourToRoyal);
  Deal(kFourToRoyal);
  HoldMask(expected.best ^ 0b00110u);
  Tap("HintButton");
  EXPECT_EQ(HeldMask(), expected.best);
  EXPECT_EQ(Message(), "BEST HOLD  EV " +
                           rules::CreditsText(expected.HandValue(expected.best).Hundredths()) +
                           " PER HAND");
  HoldMask(0b10001u);
  EXPECT_FALSE(PressDraw());
  EXPECT_EQ(Message(), MistakeOf(expected, expected.Judge(0b10001u)));
  EXPECT_TRUE(PressDraw());
  FinishRound();
  EXPECT_EQ(game->Trainer().Tally().Mistakes(), 1);
}

TEST_F(TrainerTableTest, LeavingTheTableReleasesTheTablesAndComingBackOpensThem) {
  StartTrainer(true, false, GAME::deuces_wild);
  EXPECT_GT(game->Trainer().Tables().MemoryBytes(), 0u);
  Tap("Lobby");
  EXPECT_FALSE(game->Trainer().Tables().Opened().has_value());
  EXPECT_EQ(game->Trainer().Tables().MemoryBytes(), 0u);
  game->OnGame(static_cast<int>(GAME::deuces_wild));
  driver->Step();
  EXPECT_EQ(game->Trainer().Tables().Opened(), GAME::deuces_wild);
}

TEST_F(TrainerTableTest, EachLobbyTileShowsItsTablesReturn) {
  StartTrainer(false);
  for (const GAME variant : {GAME::jacks_or_better, GAME::deuces_wild, GAME::triple_bonus_poker,
                             GAME::double_double_aces_n_faces}) {
    const std::string tile = "MainView/BG/Safe Box/ScrollView/GameListPanel/Game" +
                             std::to_string(static_cast<int>(variant));
    EXPECT_EQ(TextAt(tile + "/ReturnPlate/Return"), rules::PerfectReturnText(variant)) << tile;
  }
  EXPECT_EQ(TextAt("MainView/BG/Safe Box/ScrollView/GameListPanel/Game3/ReturnPlate/Return"),
            "100.8%");
}

}  // namespace
}  // namespace cw
