/*
 * Starts the game table on a fake platform and checks the view it builds: where the parts stand,
 * the pay table's rows and texts, the meters, the button order and the grids of further hands. A
 * test first sets the screen and settings, then calls Start, which lays the table out from them;
 * objects are then looked up by path and compared with expected numbers. A second fixture measures
 * laid-out text to show that neighbours stay apart across devices, variants, bets and amounts. The
 * last test changes the number of hands on a running table and checks the rebuilt grid.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "controller/table_controls.hpp"
#include "controller/views.hpp"
#include "money/number_format.hpp"
#include "support/table_fixture.hpp"
#include "ui/card.hpp"
#include "ui/number.hpp"
#include "ui/palette.hpp"
#include "ui/swipe.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/label.hpp"

namespace cw {
namespace {

class GameViewTest : public test::TableFixture {
 protected:
  // A missing object gives NaN coordinates. Comparisons with NaN are false, so the caller's checks
  // fail in the normal way instead of the test crashing on a null pointer.
  Vec3 Position(const std::string& path) {
    Object* object = Found(path);
    return object == nullptr ? Vec3{NAN, NAN, NAN} : object->LocalPosition();
  }
};

TEST_F(GameViewTest, ReferenceScreenPositions) {
  // A 160-dpi screen keeps the banner strip at its 100-unit floor.
  platform.Screen().dpi = 160;
  Settings(7, 5);
  Start();
  // The positions below follow from these two heights, so the test stops here if either is off
  // rather than reporting a failure for part after part.
  ASSERT_FLOAT_EQ(game->SAFE_SIZE.y, 1136);
  ASSERT_FLOAT_EQ(game->BANNER_HEIGHT, 100);
  struct Case {
    const char* path;
    float x;
    float y;
  };
  // Centres in the parent's units. PlusButton and DoubleButton stand only 50 units apart in the
  // same row; DoubleButton starts hidden, as InitialVisibilityAndButtons checks.
  const Case cases[] = {
      {"Option", 250, 523},           {"Lobby", -235, 523},
      {"GameTitle", 10, 523},         {"Table", 0, 357.75f},
      {"Cards0 Panel", 0, -162.5f},   {"IdleBoard", 0, -162.5f},
      {"Cards Panel", 0, 77.5f},      {"MessageBoard", 0, -32.5f},
      {"DealButton", 220, -421},      {"PlusButton", 80, -421},
      {"DoubleButton", 30, -421},     {"DenomButton", -240, -421},
      {"CashText", -157.5f, -353},    {"CreditText", 157.5f, -352.75f},
      {"HandButton", -225, -287.75f}, {"BetButton", -50, -287.75f},
      {"Total", 100, -282.75f},       {"Win", 235, -282.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Vec3 at = Position(c.path);
    EXPECT_NEAR(at.x, c.x, 1e-3);
    EXPECT_NEAR(at.y, c.y, 1e-3);
  }
  // The first hand: five cards 125 apart at 0.72, its panel over their lower half.
  for (int j = 0; j < 5; ++j) {
    const Vec3 at = Position("Cards0 Panel/Card" + std::to_string(j + 1));
    // Card names count from 1 while j counts from 0, so Card1 stands at -250, Card3 at 0 and Card5
    // at 250.
    EXPECT_FLOAT_EQ(at.x, 125.0f * static_cast<float>(j) - 250);
    EXPECT_FLOAT_EQ(at.z, 70);
    EXPECT_FLOAT_EQ(Found("Cards0 Panel/Card1")->LocalScale().x, 0.72f);
  }
  EXPECT_FLOAT_EQ(Position("Cards0 Panel/WinPanel").y, -39);
  EXPECT_EQ(Found("MessageBoard")->Size(), (Vec2{640, 50}));
}

TEST_F(GameViewTest, NineRowPayTable) {
  // A 160-dpi screen keeps the banner strip at its 100-unit floor: the rows have room.
  platform.Screen().dpi = 160;
  Settings(7, 5);
  Start();
  struct Case {
    int row;
    float x;
    float y;
    float width;
    const char* name;
    const char* pay;
  };
  // Nine rows split into five on the left and four on the right, 44 apart, so row 5 starts level
  // with row 0 and row 8 is at 88 - 3 * 44 = -44. The left column spans -308.8 to 27.2 and the
  // right one 36.8 to 308.8. The pays are those for the bet of 5 set above.
  const Case cases[] = {
      {0, -140.8f, 88, 336, "ROYAL FLUSH", "4000"},  {1, -140.8f, 44, 336, "STRAIGHT FLUSH", "250"},
      {4, -140.8f, -88, 336, "FLUSH", "30"},         {5, 172.8f, 88, 272, "STRAIGHT", "20"},
      {8, 172.8f, -44, 272, "JACKS OR BETTER", "5"},
  };
  for (const Case& c : cases) {
    const std::string n = std::to_string(c.row);
    SCOPED_TRACE(n);
    Object* row = Found("Table/Table" + n);
    ASSERT_NE(row, nullptr);
    EXPECT_NEAR(row->LocalPosition().x, c.x, 1e-3);
    EXPECT_NEAR(row->LocalPosition().y, c.y, 1e-3);
    EXPECT_NEAR(row->Size().x, c.width, 1e-3);
    EXPECT_FLOAT_EQ(row->Size().y, 40);
    EXPECT_EQ(row->GetComponent<Image>()->GetColor(),
              game->table.colors[static_cast<std::size_t>(c.row)]);
    EXPECT_EQ(Text("Table/Table" + n + "/WinType" + n), c.name);
    EXPECT_EQ(Text("Table/Table" + n + "/Reward" + n), c.pay);
    EXPECT_EQ(Text("Table/Table" + n + "/Result" + n + "/Result"), "");
    // The result stands 20 units in from the row's left edge whatever the row's width: -148 in a
    // 336 wide row, -116 in a 272 wide one.
    EXPECT_NEAR(Position("Table/Table" + n + "/Result" + n).x, 20 - row->Size().x / 2, 1e-3);
  }
  EXPECT_EQ(At("Table/Table9"), nullptr);
  EXPECT_EQ(game->table.countText.size(), 9u);
  EXPECT_EQ(game->table.rewardText.size(), 9u);
}

// Every variant's pay table on every device: between the top bar and the further hands, each
// name clear of its pay at every bet, and the meters clear of each other at any amount.
class GameViewFitTest : public GameViewTest {
 protected:
  // The left and right ends of a label's laid-out text, in its parent's units.
  std::pair<float, float> TextSpan(const std::string& path) {
    Object* object = Found(path);
    // The width of the text itself is used, not the box, because boxes may be wider than what they
    // show. For a label at x = 100 with a box of 80 and text of 30, the span is 60 to 90 when
    // left-aligned, 110 to 140 when right-aligned and 85 to 115 otherwise. Two spans can be
    // compared only if both labels have the same parent.
    const TextLayout layout = object->GetComponent<Label>()->Layout();
    const float left = object->LocalPosition().x - object->Size().x / 2;
    const float right = object->LocalPosition().x + object->Size().x / 2;
    switch (object->GetComponent<Label>()->Anchor()) {
      case TextAnchor::MiddleLeft:
        return {left, left + layout.width};
      case TextAnchor::MiddleRight:
        return {right - layout.width, right};
      default:
        return {object->LocalPosition().x - layout.width / 2,
                object->LocalPosition().x + layout.width / 2};
    }
  }
};

TEST_F(GameViewFitTest, PayTableStaysInItsBandOnEveryDevice) {
  for (const char* device : {"reference", "phone-tall", "tablet", "phone-notch"}) {
    // The profile is copied into the screen before Start, since the layout is worked out there.
    // The result is dereferenced unchecked, so the names must be known profiles.
    platform.Screen() = *FindDeviceProfile(device);
    for (int g = 0; g < rules::GAMES; ++g) {
      SCOPED_TRACE(std::string(device) + " " + std::string(rules::GameName(rules::GAME(g))));
      Start(static_cast<rules::GAME>(g));
      const float barBottom = Position("Option").y - Found("Option")->Size().y / 2;
      // The hands' top is taken as 160 above the panel's centre. With the numbers of the reference
      // tests that is 77.5 + 160 = 237.5, and the lowest of nine rows ends at 357.75 - 88 - 20 =
      // 249.75, just clear of it.
      const float handsTop = Position("Cards Panel").y + 160;
      const float tableY = Position("Table").y;
      for (int l = 0; l < static_cast<int>(game->reward_type.size()); ++l) {
        Object* row = Found("Table/Table" + std::to_string(l));
        // Rows are placed relative to the table, so the table's own y is added before comparing
        // with the bar and the hands. The 1e-3 allows a row to touch the limit despite float
        // rounding.
        EXPECT_LE(tableY + row->LocalPosition().y + row->Size().y / 2, barBottom + 1e-3) << l;
        EXPECT_GE(tableY + row->LocalPosition().y - row->Size().y / 2, handsTop - 1e-3) << l;
      }
    }
  }
}

// Every word of every variant's pay table reads at 3:1 or better against its row.
TEST_F(GameViewFitTest, PayTableTextsContrastWithTheirRows) {
  for (int g = 0; g < rules::GAMES; ++g) {
    SCOPED_TRACE(std::string(rules::GameName(rules::GAME(g))));
    Start(static_cast<rules::GAME>(g));
    for (int l = 0; l < static_cast<int>(game->reward_type.size()); ++l) {
      const std::string n = std::to_string(l);
      const std::string row = "Table/Table" + n;
      // Read from the row itself, so a change to the row colours or to the text colours is tested
      // in the pairs that really appear together.
      const Color back = Found(row)->GetComponent<Image>()->GetColor();
      for (const std::string& text : {row + "/WinType" + n, row + "/Reward" + n}) {
        const Color ink = Found(text)->GetComponent<Label>()->GetColor();
        EXPECT_GE(ui::ContrastRatio(ink, back), 3.0f) << Text(text);
      }
    }
  }
}

TEST_F(GameViewFitTest, PayTableNamesEndBeforeTheirPaysAtEveryBet) {
  for (const int bet : {1, 4, 5}) {
    // The bet changes the pays and with them the width of the right-hand text, so the table is
    // started again for each bet and variant.
    Settings(7, bet);
    for (int g = 0; g < rules::GAMES; ++g) {
      SCOPED_TRACE(std::string(rules::GameName(rules::GAME(g))) + " bet " + std::to_string(bet));
      Start(static_cast<rules::GAME>(g));
      for (int l = 0; l < static_cast<int>(game->reward_type.size()); ++l) {
        const std::string n = std::to_string(l);
        const std::string row = "Table/Table" + n;
        const auto name = TextSpan(row + "/WinType" + n);
        const auto pay = TextSpan(row + "/Reward" + n);
        EXPECT_LT(name.second, pay.first)
            << Text(row + "/WinType" + n) << Text(row + "/Reward" + n);
        // Needed beside the span check: a name that wrapped onto two lines would be narrower and
        // could pass it while looking wrong.
        EXPECT_TRUE(Found(row + "/WinType" + n)->GetComponent<Label>()->Layout().fits);
        EXPECT_EQ(Found(row + "/WinType" + n)->GetComponent<Label>()->Layout().lines.size(), 1u);
      }
    }
  }
}

TEST_F(GameViewFitTest, CashAndCreditNeverMeet) {
  for (const std::int64_t cash : {std::int64_t{30'000}, std::int64_t{1'000'000'000'000'000},
                                  std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(cash);
    // The last saved cash, without a cash file from the case before.
    (void)platform.Files().Remove(Folder::Data, "playerinfolong.dat");
    EXPECT_TRUE(WritePreference(Prefs(), kCash, cash));
    // The third argument is the denomination in cents, as DenominationLabel shows, so this is a
    // one-cent table. The settings and the saved cash must both be written before Start.
    Settings(7, 5, 1);
    Start();
    // The CASH line counts up to the amount on the fixed steps.
    for (int i = 0; i < 600; ++i) driver->Step();
    // Measured after the steps, since a count still under way would show a smaller and perhaps
    // shorter amount.
    const auto cashText = TextSpan("CashText");
    const auto creditText = TextSpan("CreditText");
    EXPECT_LT(cashText.second, creditText.first) << Text("CashText") << " / " << Text("CreditText");
    for (const char* meter : {"CashText", "CreditText"}) {
      EXPECT_TRUE(Found(meter)->GetComponent<Label>()->Layout().fits) << meter;
      EXPECT_EQ(Found(meter)->GetComponent<Label>()->Layout().lines.size(), 1u) << meter;
    }
  }
}

TEST_F(GameViewFitTest, LargeWinsFitTheWinBox) {
  Start();
  for (const std::int64_t win :
       {std::int64_t{4'000}, std::int64_t{500'000}, std::int64_t{64'000'000}}) {
    SCOPED_TRACE(win);
    // Sets the number directly instead of playing a round; the frame after it lets the label take
    // the new text.
    game->table.winNumber->SetNumber(win, Number::kDefaultFormat);
    driver->Step();
    const Label* text = Found("Win/WinBG/WinText")->GetComponent<Label>();
    EXPECT_EQ(text->Text(), FormatGrouped(win));
    EXPECT_TRUE(text->Layout().fits);
    EXPECT_EQ(text->Layout().lines.size(), 1u);
  }
}

// The double-up's caption names its stake on one line inside the button, up to the largest stake
// a pick is offered at, on every device.
TEST_F(GameViewFitTest, TheDoubleCaptionFitsItsButton) {
  for (const char* device : {"reference", "phone-tall", "tablet", "phone-notch"}) {
    platform.Screen() = *FindDeviceProfile(device);
    Start();
    Object* caption = Found("DoubleButton/DoubleText");
    ASSERT_NE(caption, nullptr);
    // The last stake is 1,073,741,823, half the 32-bit maximum rounded down, so its double of
    // 2,147,483,646 still fits in 32 bits.
    for (const std::int64_t stake : {std::int64_t{5}, std::int64_t{395}, std::int64_t{1'580'000},
                                     std::int64_t{std::numeric_limits<std::int32_t>::max() / 2}}) {
      SCOPED_TRACE(std::string(device) + " " + std::to_string(stake));
      Label* label = caption->GetComponent<Label>();
      label->SetText(DoubleCaption(stake));
      // The layout is read right after SetText, with no frame in between.
      const TextLayout layout = label->Layout();
      EXPECT_TRUE(layout.fits) << label->Text();
      EXPECT_EQ(layout.lines.size(), 1u);
      // Leaves at least 8 units of the button's width free, 4 on each side when the caption is
      // centred.
      EXPECT_LE(layout.width, Found("DoubleButton")->Size().x - 8);
    }
  }
}

TEST_F(GameViewTest, RowSizesFollowTheLengthOfThePayTable) {
  // A 160-dpi screen keeps the banner strip at its 100-unit floor, so the free share is positive.
  platform.Screen().dpi = 160;
  struct Case {
    rules::GAME game;
    int rows;
    float height;
    float pitch;
  };
  // The longer column decides the row size. Ten rows make columns of five and keep the 40 and 44
  // of the nine-row table; eleven make a column of six; thirteen and fourteen both make one of
  // seven and so share 32 and 34.
  for (const Case c :
       {Case{rules::GAME::deuces_wild, 10, 40, 44}, Case{rules::GAME::bonus_poker, 11, 36, 40},
        Case{rules::GAME::deuces_wild_bonus_poker, 13, 32, 34},
        Case{rules::GAME::ace_n_deuce_bonus_poker, 14, 32, 34}}) {
    SCOPED_TRACE(c.rows);
    Start(c.game);
    ASSERT_EQ(game->reward_type.size(), static_cast<std::size_t>(c.rows));
    EXPECT_FLOAT_EQ(Found("Table/Table0")->Size().y, c.height);
    EXPECT_NEAR(Position("Table/Table0").y - Position("Table/Table1").y, c.pitch, 1e-3);
    // The index of the right column's first row, with the odd row going left: 13 rows give 7, so
    // rows 0 to 6 are on the left and 7 to 12 on the right.
    const int h = (c.rows + 1) / 2;
    // The right column starts level with the left one.
    EXPECT_NEAR(Position("Table/Table" + std::to_string(h)).y, Position("Table/Table0").y, 1e-3);
    EXPECT_NE(At("Table/Table" + std::to_string(c.rows - 1)), nullptr);
  }
}

// The row labels show WITH as W/, while the variant's name appears unchanged in the title and in
// the third idle text.
TEST_F(GameViewTest, WithIsShortenedAndTheTitleShows) {
  Start(rules::GAME::deuces_wild_bonus_poker);
  EXPECT_EQ(Text("Table/Table1/WinType1"), "FOUR DEUCES W/ ACE");
  EXPECT_EQ(Text("Table/Table6/WinType6"), "ROYAL FLUSH W/ WILDS");
  EXPECT_EQ(Text("GameTitle"), "DEUCES WILD BONUS POKER");
  EXPECT_EQ(game->table.str_idle[2], "DEUCES WILD BONUS POKER");
  EXPECT_TRUE(game->isDeuce);
}

TEST_F(GameViewTest, DenominationLabel) {
  struct Case {
    std::int64_t denom;
    const char* text;
  };
  // Denominations are in cents: amounts below 100 show with a cent sign, and 100 and 500 show as
  // whole dollars.
  for (const Case c : {Case{100, "$1"}, Case{5, "5¢"}, Case{25, "25¢"}, Case{500, "$5"}}) {
    Settings(7, 5, c.denom);
    Start();
    EXPECT_EQ(Text("DenomButton/Denom"), c.text);
  }
}

TEST_F(GameViewTest, InitialVisibilityAndButtons) {
  Settings(10, 3);
  Start();
  EXPECT_FALSE(Shown("DoubleButton"));
  EXPECT_FALSE(Shown("IdleBoard"));
  EXPECT_FALSE(Shown("MessageBoard"));
  EXPECT_FALSE(Shown("Cards0 Panel/WinPanel"));
  // Unlike the first hand's panel, a further hand's win panel is active from the start and hidden
  // only by an alpha of 0, so a test of its visibility must look at the colour.
  EXPECT_TRUE(Shown("Cards Panel/Hand1/WinPanel"));
  EXPECT_EQ(Found("Cards Panel/Hand1/WinPanel")->GetComponent<Image>()->GetColor().a, 0);
  EXPECT_EQ(Text("HandButton/Object/HandText"), "10");
  EXPECT_EQ(Text("BetButton/Object/BetText"), "3");
  // Hands times bet: 10 * 3 = 30.
  EXPECT_EQ(Text("Total/TotalBG/TotalText"), "30");
  EXPECT_EQ(Text("Win/WinBG/WinText"), "0");
  EXPECT_EQ(Text("DealButton/DealText"), "DEAL");
  EXPECT_EQ(Text("Lobby/LobbyLabel"), "MORE GAMES");
  EXPECT_EQ(Text("Option/OptionLabel"), "OPTIONS");
  EXPECT_EQ(Text("PlusButton/Plus"), "+");
  EXPECT_EQ(Text("DoubleButton/DoubleText"), "DOUBLE?");
  // Must hold before the loop below indexes the list. The order is checked because a button's
  // place in the list is part of what the table offers.
  ASSERT_EQ(game->table.buttons.size(), 8u);
  const char* order[] = {"Option",       "Lobby",      "DealButton", "PlusButton",
                         "DoubleButton", "HandButton", "BetButton",  "DenomButton"};
  for (std::size_t i = 0; i < 8; ++i)
    EXPECT_EQ(game->table.buttons[i]->GetObject().Name(), order[i]);
  EXPECT_FALSE(game->table.cardPanelSwipe->Tracker().IsEnabled());
  EXPECT_TRUE(game->isPlaying);
  EXPECT_EQ(game->Seat().Variant(), 0);
}

TEST_F(GameViewTest, HandGrids) {
  struct Case {
    int hand;
    float x1, y1;  // Hand1
    float xLast, yLast;
    float cardWidth;
    int textSize;  // every grid's boards have their text, since 25 and 50 hands name wins too
  };
  // The first and last further hands stand at opposite corners, mirrored about the panel's centre,
  // so checking these two fixes the extent of the grid.
  for (const Case c :
       {Case{3, 0, 80, 0, -80, 116, 30}, Case{5, -157.5f, 75, 157.5f, -75, 100, 25},
        Case{7, -155, 105, 155, -105, 76, 20}, Case{10, -205, 105, 205, -105, 76, 20},
        Case{25, -231, 131.25f, 231, -131.25f, 38, 20},
        Case{50, -262.5f, 137.1f, 262.5f, -137.1f, 31, 20}}) {
    SCOPED_TRACE(c.hand);
    Settings(c.hand, 5);
    Start();
    ASSERT_EQ(game->table.cards.size(), static_cast<std::size_t>(c.hand));
    ASSERT_EQ(game->table.winPanel.size(), static_cast<std::size_t>(c.hand));
    // One less than the number of hands, because the first hand has its own panel, Cards0 Panel,
    // while cards and winPanel count it at index 0.
    EXPECT_EQ(Found("Cards Panel")->ChildCount(), static_cast<std::size_t>(c.hand - 1));
    const std::string last = "Cards Panel/Hand" + std::to_string(c.hand - 1);
    EXPECT_NEAR(Position("Cards Panel/Hand1").x, c.x1, 1e-3);
    EXPECT_NEAR(Position("Cards Panel/Hand1").y, c.y1, 1e-3);
    EXPECT_NEAR(Position(last).x, c.xLast, 1e-3);
    EXPECT_NEAR(Position(last).y, c.yLast, 1e-3);
    EXPECT_NEAR(Found(last + "/Card3")->Size().x, c.cardWidth, 1e-3);
    EXPECT_NEAR(Found(last + "/Card3")->Size().y, c.cardWidth * 1.35f, 1e-3);
    ASSERT_NE(game->table.winPanel[1]->Label(), nullptr);
    EXPECT_EQ(game->table.winPanel[1]->Label()->FontSize(), c.textSize);
  }
}

TEST_F(GameViewTest, ChangeHandRebuildsTheGrid) {
  Settings(50, 5);
  Start();
  // 49 further hands in 7 rows of 7, the last row full.
  for (int d = 1; d < 50; ++d) {
    const Vec3 at = Position("Cards Panel/Hand" + std::to_string(d));
    // Columns run left to right and rows top down: Hand9 has column 8 % 7 = 1 and row 8 / 7 = 1,
    // so it stands at (-175, 91.4).
    EXPECT_NEAR(at.x, 87.5f * static_cast<float>((d - 1) % 7) - 262.5f, 1e-3);
    EXPECT_NEAR(at.y, 137.1f - 45.7f * static_cast<float>((d - 1) / 7), 1e-3);
  }
  ChangeHand(*game, 3);
  // A frame runs before the children are counted, so that removals left to the end of a frame are
  // done.
  driver->Step();
  EXPECT_EQ(game->table.cards.size(), 3u);
  EXPECT_EQ(game->table.winPanel.size(), 3u);
  EXPECT_EQ(Found("Cards Panel")->ChildCount(), 2u);
  // The first hand is not part of the grid: after the rebuild, index 0 must still refer to the
  // same cards and win panel, with the new further hands following from index 1.
  EXPECT_EQ(game->table.cards[0][0], game->table.cards0[0]);
  EXPECT_EQ(game->table.winPanel[0], game->table.winPanel0);
  EXPECT_TRUE(game->table.winPanel[1]->Label() != nullptr);
}

}  // namespace
}  // namespace cw
