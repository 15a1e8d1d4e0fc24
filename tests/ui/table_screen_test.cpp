#include "ui/table_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/sdl/ttf_fonts.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "money/number_format.hpp"
#include "rules/hand_types.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"

namespace cw::ui {
namespace {

const ScreenUnits kReference{{640, 1136}, {640, 1136}, {0, 0}, 100};

// A three-row table of `hand` hands built on an engine alone.
class TableScreenTest : public testing::Test {
 protected:
  explicit TableScreenTest(int hand = 5) {
    TableContent c;
    c.title = "JACKS OR BETTER";
    c.payRows = {{"ROYAL FLUSH", kPayRowColours[0], 250, 4000},
                 {"TWO PAIR", kPayRowColours[1], 2, 10},
                 {"JACKS OR BETTER", kPayRowColours[2], 1, 5}};
    c.resultNames = {"ROYAL FLUSH", "TWO PAIR", "JACKS OR BETTER", "NOT A WINNING HAND"};
    c.messages = {"HINT"};
    c.cash = 30000;
    c.credit = 6000;
    c.denom = 5;
    c.hand = hand;
    c.bet = 1;
    screen.Build(engine, view, kReference, c, {}, {"A", "B", "C", "D"});
  }
  static std::string Text(const Handle<Label>& label) { return label->Text(); }
  static std::string BoardText(const Handle<TextBoard>& board) { return board->Label()->Text(); }

  Engine engine;
  FrameDriver driver{engine};
  Object* view = engine.CreateObject("GameView");
  TableScreen screen;
};

TEST_F(TableScreenTest, TheBetRowAndThePaysShowTheView) {
  EXPECT_EQ(screen.str_idle[3], "D");
  EXPECT_EQ(Text(screen.betText), "1");
  screen.Show({5, 50, 250, 25, {4000, 10, 5}});
  EXPECT_EQ(Text(screen.betText), "5");
  EXPECT_EQ(Text(screen.handText), "50");
  EXPECT_EQ(Text(screen.totalText), "250");
  EXPECT_EQ(Text(screen.denomText), FormatDenom(25));
  EXPECT_EQ(Text(screen.rewardText[0]), "4000");
  EXPECT_EQ(Text(screen.rewardText[2]), "5");
}

TEST_F(TableScreenTest, CountsAndResultsShowEachRowAndHand) {
  screen.ShowCounts({0, 3});
  EXPECT_EQ(Text(screen.countText[0]), "");
  EXPECT_EQ(Text(screen.countText[1]), "3x");
  EXPECT_EQ(Text(screen.countText[2]), "");  // past the counts given: nothing
  screen.HideResults();
  const std::string before = BoardText(screen.winPanel[2]);
  screen.ShowResults({{1, "TWO PAIR"}, {-1, "NOT A WINNING HAND"}, {2, ""}});
  EXPECT_TRUE(screen.winPanel[0]->GetObject().ActiveSelf());
  EXPECT_EQ(BoardText(screen.winPanel[0]), "TWO PAIR");
  EXPECT_EQ(BoardText(screen.winPanel[1]), "NOT A WINNING HAND");
  Color won = kPayRowColours[1];
  won.a = 0.7f;
  EXPECT_EQ(screen.winPanel[0]->Board()->GetColor(), won);
  EXPECT_EQ(screen.winPanel[1]->Board()->GetColor(), (Color{0, 0, 0, 0.5f}));
  // No caption keeps the text the board had, and its colour is still its row's.
  EXPECT_EQ(BoardText(screen.winPanel[2]), before);
  EXPECT_EQ(screen.winPanel[2]->Board()->GetColor().g, kPayRowColours[2].g);
  EXPECT_FALSE(screen.winPanel[3]->GetObject().ActiveSelf());  // no result given: left hidden
  screen.HideResults();
  for (const Handle<TextBoard>& board : screen.winPanel)
    EXPECT_FALSE(board->GetObject().ActiveSelf());
  screen.ShowCounts({});
  EXPECT_EQ(Text(screen.countText[1]), "");
}

TEST_F(TableScreenTest, BoardsDealButtonAndDoubleOffer) {
  screen.ShowMessage("HINT");
  EXPECT_TRUE(screen.messageBoard->GetObject().ActiveSelf());
  EXPECT_EQ(BoardText(screen.messageBoard), "HINT");
  screen.HideMessage();
  EXPECT_FALSE(screen.messageBoard->GetObject().ActiveSelf());
  // The idle board fits its text.
  screen.ShowIdle("SPEED >>");
  EXPECT_TRUE(screen.idleBoard->GetObject().ActiveSelf());
  EXPECT_EQ(BoardText(screen.idleBoard), "SPEED >>");
  EXPECT_EQ(screen.idleBoard->GetObject().Size(), (Vec2{8 * 20 + 140, 70}));
  screen.HideIdle();
  EXPECT_FALSE(screen.idleBoard->GetObject().ActiveSelf());
  screen.ShowCommitment("SHA-256\n01234567\n89abcdef");
  EXPECT_EQ(Text(screen.commitmentText), "SHA-256\n01234567\n89abcdef");
  screen.ShowDealCaption("DRAW");
  EXPECT_EQ(screen.dealButton->Label()->Text(), "DRAW");
  for (const bool offered : {true, false}) {
    screen.ShowDoubleOffer(offered);
    EXPECT_EQ(screen.doubleObject->ActiveSelf(), offered);
    EXPECT_EQ(screen.plusObject->ActiveSelf(), !offered);
  }
  screen.ShowDoubleCaption("DOUBLE 40?");
  EXPECT_EQ(screen.doubleObject->Find("DoubleText")->GetComponent<Label>()->Text(), "DOUBLE 40?");
}

TEST_F(TableScreenTest, HeldMarkersComeAndGoAndMayStartHidden) {
  Object& card = screen.cards0[2]->GetObject();
  screen.MarkHeld(engine, 2, true, false);
  ASSERT_NE(card.Find("Held"), nullptr);
  EXPECT_TRUE(card.Find("Held")->ActiveSelf());
  screen.MarkHeld(engine, 2, false, false);
  driver.Step();
  EXPECT_EQ(card.Find("Held"), nullptr);
  screen.MarkHeld(engine, 2, true, true);
  EXPECT_FALSE(card.Find("Held")->ActiveSelf());
}

TEST_F(TableScreenTest, TheWinMeterCountsThenEndsAndBlanks) {
  int ended = 0;
  screen.CountWin(0, 7, [&] { ++ended; });
  driver.StepSeconds(3);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(screen.winNumber->Counter().Number(), 7);
  EXPECT_EQ(screen.winNumber->GetObject().GetComponent<Label>()->Text(), "7");
  screen.BlankWin();
  EXPECT_EQ(screen.winNumber->GetObject().GetComponent<Label>()->Text(), "");
}

TEST_F(TableScreenTest, RebuiltHandsKeepTheMessageBoardOnTop) {
  screen.RebuildHands(engine, 3, {"ROYAL FLUSH", "TWO PAIR", "JACKS OR BETTER", "NO WIN"}, {});
  driver.Step();
  EXPECT_EQ(screen.cards.size(), 3u);
  EXPECT_EQ(screen.winPanel.size(), 3u);
  EXPECT_EQ(screen.cards[0][0], screen.cards0[0]);
  Object* board = &screen.messageBoard->GetObject();
  EXPECT_EQ(board->SiblingIndex(), board->Parent()->ChildCount() - 1);
}

TEST_F(TableScreenTest, TheRowsTheRoundMadeAreLitWhileCounted) {
  const auto lit = [this](std::size_t row) { return screen.rowLights[row]->ActiveSelf(); };
  ASSERT_EQ(screen.rowLights.size(), 3u);
  EXPECT_FALSE(lit(0));
  screen.ShowCounts({0, 3, 1});
  EXPECT_FALSE(lit(0));
  EXPECT_TRUE(lit(1));
  EXPECT_TRUE(lit(2));
  screen.ShowCounts({2});
  EXPECT_TRUE(lit(0));
  EXPECT_FALSE(lit(1));  // past the counts given: dark again
  EXPECT_FALSE(lit(2));
  screen.ShowCounts({});
  for (std::size_t r = 0; r < 3; ++r) EXPECT_FALSE(lit(r)) << r;
}

// A first hand that won frames the cards of the win and dims the rest, until the boards go; a
// first hand that lost leaves its cards alone.
TEST_F(TableScreenTest, TheFirstHandsWinningCardsStandOutAndTheRestDim) {
  const auto color = [this](std::size_t p) {
    return screen.cards0[p]->GetObject().GetComponent<Image>()->GetColor();
  };
  const auto framed = [this](std::size_t p) { return screen.winFrames[p]->ActiveSelf(); };
  screen.ShowResults({{-1, "NOT A WINNING HAND", 0b11111}});
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_FALSE(framed(p)) << p;
    EXPECT_EQ(color(p), kWhite) << p;
  }
  screen.ShowResults({{1, "TWO PAIR", 0b01011}});
  for (std::size_t p = 0; p < 5; ++p) {
    const bool wins = p != 2 && p != 4;
    EXPECT_EQ(framed(p), wins) << p;
    if (wins) {
      EXPECT_EQ(color(p), kWhite) << p;
    } else {
      EXPECT_LT(color(p).r, 0.6f) << p;
      EXPECT_EQ(color(p).a, 1.0f) << p;
    }
  }
  screen.HideResults();
  for (std::size_t p = 0; p < 5; ++p) {
    EXPECT_FALSE(framed(p)) << p;
    EXPECT_EQ(color(p), kWhite) << p;
  }
}

// The double-up's plates name the dealer's card and the pick, and go with the boards at the next
// deal or pick.
TEST_F(TableScreenTest, ThePicksPlatesNameTheDealersCardAndThePick) {
  const auto plate = [this](std::size_t p) -> Object& { return *screen.pickMarks[p].Get(); };
  for (std::size_t p = 0; p < 5; ++p) EXPECT_FALSE(plate(p).ActiveSelf()) << p;
  screen.MarkPick(0);
  EXPECT_TRUE(plate(0).ActiveSelf());
  EXPECT_EQ(Text(screen.pickTexts[0]), "DEALER");
  screen.MarkPick(3);
  EXPECT_TRUE(plate(3).ActiveSelf());
  EXPECT_EQ(Text(screen.pickTexts[3]), "YOUR CARD");
  // The two plates differ at a glance: each one's ink is the other's ground.
  const Color dealerGround = plate(0).GetComponent<Image>()->GetColor();
  const Color pickGround = plate(3).GetComponent<Image>()->GetColor();
  EXPECT_NE(dealerGround, pickGround);
  EXPECT_GE(ContrastRatio(screen.pickTexts[0]->GetColor(), dealerGround), 3.0f);
  EXPECT_GE(ContrastRatio(screen.pickTexts[3]->GetColor(), pickGround), 3.0f);
  for (const std::size_t p : {1u, 2u, 4u}) EXPECT_FALSE(plate(p).ActiveSelf()) << p;
  screen.MarkPick(5);  // no such card: nothing
  screen.HideResults();
  for (std::size_t p = 0; p < 5; ++p) EXPECT_FALSE(plate(p).ActiveSelf()) << p;
}

TEST_F(TableScreenTest, TheWinMeterShowsAnAmountAtOnce) {
  screen.ShowWin(1580);
  EXPECT_EQ(screen.winNumber->GetObject().GetComponent<Label>()->Text(), "1,580");
  EXPECT_FALSE(screen.winNumber->Counter().IsCounting());
}

// From 10 hands the further boards say exactly what they are told, an empty text too (a miss at
// 25 or 50 hands keeps nothing of the round before), in ink that reads on the row's colour.
class LargeTableScreenTest : public TableScreenTest, public testing::WithParamInterface<int> {
 protected:
  LargeTableScreenTest() : TableScreenTest(GetParam()) {}
};

TEST_P(LargeTableScreenTest, FurtherBoardsSayWhatTheyAreToldInReadableInk) {
  ASSERT_EQ(screen.winPanel.size(), static_cast<std::size_t>(GetParam()));
  screen.colors[1] = kTextYellow;              // a light row
  screen.colors[2] = Color{0.4f, 0, 0.9f, 1};  // a dark one
  screen.ShowResults({{-1, "NOT A WINNING HAND"}, {1, "2 PAIR"}, {2, "JACKS+"}, {-1, ""}});
  EXPECT_EQ(BoardText(screen.winPanel[1]), "2 PAIR");
  EXPECT_EQ(BoardText(screen.winPanel[2]), "JACKS+");
  EXPECT_EQ(screen.winPanel[1]->Label()->GetColor(), kBlack);
  EXPECT_EQ(screen.winPanel[2]->Label()->GetColor(), kWhite);
  screen.ShowResults({{-1, "NOT A WINNING HAND"}, {-1, ""}, {-1, "NOT A WINNING HAND"}});
  EXPECT_EQ(BoardText(screen.winPanel[1]), "");
  EXPECT_EQ(BoardText(screen.winPanel[2]), "NOT A WINNING HAND");
  EXPECT_EQ(screen.winPanel[2]->Label()->GetColor(), kWhite);
  // The text is never set below the least size.
  for (std::size_t h = 1; h < screen.winPanel.size(); ++h) {
    EXPECT_GE(screen.winPanel[h]->Label()->BestFitMin(), kLeastFont) << h;
  }
}

INSTANTIATE_TEST_SUITE_P(Hands, LargeTableScreenTest, testing::Values(10, 25, 50));

// Every hand's short name fits on one hand's board of a 50-hand round at the least text size, in
// the font the boards use, so no name shrinks below it or runs into the next hand's.
TEST(ShortNames, EachFitsAFiftyHandBoardAtTheLeastSize) {
  TtfFonts fonts;
  ASSERT_TRUE(fonts.Ready());
  const HandGrid grid = GridFor(50);
  const float board = 4 * grid.spacing + grid.cardWidth;
  for (const std::string_view name : rules::SHORT_TYPES) {
    const float width = fonts.Width(kNarrowFont, static_cast<float>(kLeastFont), name);
    EXPECT_LE(width, board - 1) << name << " " << width;
  }
}

}  // namespace
}  // namespace cw::ui
