/*
 * Builds the lobby without the rest of the game and checks where its widgets stand and how the
 * cash line, bonus label and tile flags answer. A test makes a Lobby with a safe height and a
 * banner height, which builds the widgets under a "MainView" object. It then reads the results
 * back through object paths or through the widget handles the game itself would use. The frame
 * driver is needed only where time must pass, as when the cash counts up.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "rules/variants.hpp"
#include "ui/main_view.hpp"
#include "ui/number.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"

namespace cw {
namespace {

// The lobby built on an engine alone, as the game builds it, with the layout a test sets.
struct Lobby {
  // The safe area and the window get the same size and a zero offset, so the positions the tests
  // expect depend on the safe height and the banner alone.
  explicit Lobby(float safeHeight = 1136, float banner = 100) {
    ui::LobbyContent content;
    for (int g = 0; g < rules::GAMES; ++g) {
      // Sprites go in by variant number, so entry g becomes the picture of tile "Game" + g; the
      // check on Game8 relies on this order.
      content.tileSprites.push_back("Images/g_" +
                                    std::string(rules::GameName(static_cast<rules::GAME>(g))));
    }
    // The callback holds this Lobby's address, so a Lobby must stay where it was built as long as
    // its widgets can count.
    content.cashTick = [this] { ++ticks; };
    widgets.Build(engine, engine.CreateObject("MainView"),
                  {{640, safeHeight}, {640, safeHeight}, {0, 0}, banner}, content);
  }
  Object* At(const std::string& path) const {
    // Paths start below the safe box, so the positions read through here are local to each
    // widget's parent and not to the screen.
    Object* object = engine.FindByPath("MainView/BG/Safe Box/" + path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }
  Vec2 Position(const std::string& path) const {
    const Vec3 p = At(path)->LocalPosition();
    return {p.x, p.y};
  }

  // The engine is declared first because the driver is bound to it on construction; members are
  // destroyed in reverse, so the engine also outlives the driver and the widgets.
  Engine engine;
  FrameDriver driver{engine};
  ui::LobbyScreen widgets;
  int ticks = 0;  // steps of the cash meter's count
};

void ExpectAt(Vec2 actual, float x, float y, const std::string& what) {
  EXPECT_FLOAT_EQ(actual.x, x) << what;
  EXPECT_FLOAT_EQ(actual.y, y) << what;
}

TEST(MainView, TilesFollowTheGridInTwoColumns) {
  Lobby lobby;
  Object* list = lobby.widgets.gameListPanel.Get();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ChildCount(), 24u);
  EXPECT_EQ(list->Child(22)->Name(), "MoreGames");
  EXPECT_EQ(list->Child(23)->Name(), "FreeCoin");
  const std::string panel = "ScrollView/GameListPanel/";
  // Rows are 200 units apart and columns stand at -145 and 145. Game21 is in row 10, at 1150 - 10
  // x 200 = -850, and the two extra tiles fill row 11 at -1050.
  ExpectAt(lobby.Position(panel + "Game0"), -145, 1150, "Game0");
  ExpectAt(lobby.Position(panel + "Game1"), 145, 1150, "Game1");
  ExpectAt(lobby.Position(panel + "Game21"), 145, -850, "Game21");
  ExpectAt(lobby.Position(panel + "MoreGames"), -145, -1050, "MoreGames");
  ExpectAt(lobby.Position(panel + "FreeCoin"), 145, -1050, "FreeCoin");
  ExpectAt(lobby.Position("ScrollView/GameListPanel"), 0, -1150, "GameListPanel");
  EXPECT_EQ(list->Size().y, 2500);
  EXPECT_EQ(lobby.At(panel + "Game8")->GetComponent<Image>()->SpritePath(),
            "Images/g_double_deuces_wild");
  // The view clips its list without drawing itself, and scrolls it.
  Object* view = lobby.At("ScrollView");
  ASSERT_NE(view->GetComponent<Mask>(), nullptr);
  EXPECT_FALSE(view->GetComponent<Mask>()->showMaskGraphic);
  ASSERT_NE(view->GetComponent<ScrollRect>(), nullptr);
  EXPECT_EQ(view->GetComponent<ScrollRect>()->Content(), list);
}

struct BottomCase {
  const char* name;
  float safeHeight;
  float banner;
  float cashY;
  float buttonsY;
};

class MainViewBottom : public ::testing::TestWithParam<BottomCase> {};

TEST_P(MainViewBottom, TheCashLineAndButtonsShareTheExtraHeight) {
  const BottomCase& c = GetParam();
  Lobby lobby(c.safeHeight, c.banner);
  ExpectAt(lobby.Position("Cash"), -110, c.cashY, "Cash");
  ExpectAt(lobby.Position("Bonus"), 220, c.buttonsY, "Bonus");
  ExpectAt(lobby.Position("Plus"), 80, c.buttonsY, "Plus");
  ExpectAt(lobby.Position("FreeCoin"), -220, c.buttonsY, "FreeCoin");
}

INSTANTIATE_TEST_SUITE_P(Screens, MainViewBottom,
                         ::testing::Values(BottomCase{"reference", 1136, 100, -327, -428},
                                           BottomCase{"taller", 1256, 100, -347, -468},
                                           // A banner 60 units taller: e = -60.
                                           BottomCase{"larger_banner", 1136, 160, -297, -368}),
                         [](const testing::TestParamInfo<BottomCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(MainView, ACashOfAnySizeStaysClearOfTheBonusButton) {
  Lobby lobby;
  Object* cash = lobby.At("Cash");
  Object* bonus = lobby.At("Bonus");
  const float bonusLeft = bonus->LocalPosition().x - bonus->Size().x / 2;
  // Amounts are in hundredths: 30,000 reads $300.00, and the largest 64-bit value gives the
  // longest positive text the counter can hold.
  for (const std::int64_t amount : {std::int64_t{30'000}, std::int64_t{1'000'000'000'000'000},
                                    std::numeric_limits<std::int64_t>::max()}) {
    SCOPED_TRACE(amount);
    lobby.widgets.cash->SetNumber(amount, "CASH: ${0:#,##0.00}", 2);
    const TextLayout layout = cash->GetComponent<Label>()->Layout();
    // The text is measured from the left edge of its box, so the edge plus the laid-out width is
    // where the last character ends.
    const float textRight = cash->LocalPosition().x - cash->Size().x / 2 + layout.width;
    EXPECT_TRUE(layout.fits);
    EXPECT_EQ(layout.lines.size(), 1u);
    EXPECT_LT(textRight, bonusLeft);
  }
}

TEST(MainView, TitleCashAndBonusLabelAreTheOnesTheGameDrives) {
  Lobby lobby;
  ExpectAt(lobby.Position("Title"), 0, 474, "Title");
  ExpectAt(lobby.Position("Option"), 250, 518, "Option");
  // The two decimals divide the stored number by 100. This set also gives the later count its
  // start: only a target above the current value counts up and ticks.
  lobby.widgets.cash->SetNumber(123456, "CASH: ${0:#,##0.00}", 2);
  EXPECT_EQ(lobby.At("Cash")->GetComponent<Label>()->Text(), "CASH: $1,234.56");
  EXPECT_EQ(lobby.widgets.bonusText.Get(), lobby.At("Bonus/BonusLabel")->GetComponent<Label>());
  // Counting up ticks at each step.
  lobby.widgets.cash->SetNumberWithAnimation(123456 + 300, "CASH: ${0:#,##0.00}", 2);
  lobby.driver.StepSeconds(1);
  EXPECT_GT(lobby.ticks, 0);
}

TEST(MainView, FlagsStandOnTheirTilesOrHide) {
  Lobby lobby;
  Object* list = lobby.widgets.gameListPanel.Get();
  Object* last = lobby.widgets.lastPlayedFlag.Get();
  Object* most = lobby.widgets.mostPlayedFlag.Get();
  // Taken before any Show, as a position local to the parent. Moving the flag to another tile must
  // keep this local offset, or the flag would drift from its corner as the parents change.
  const Vec3 place = last->LocalPosition();
  struct Case {
    int last, most;
  };
  // A variant past the tiles (a damaged store) hides its flag like a negative one.
  for (const Case c : {Case{5, 3}, Case{-1, 21}, Case{3, 3}, Case{99, -1}}) {
    SCOPED_TRACE(std::to_string(c.last) + " " + std::to_string(c.most));
    lobby.widgets.Show({c.last, c.most});
    for (const auto& [flag, tile] : {std::pair{last, c.last}, std::pair{most, c.most}}) {
      const bool shown = tile >= 0 && tile < 24;
      EXPECT_EQ(flag->ActiveSelf(), shown);
      if (shown) {
        EXPECT_EQ(flag->Parent(), list->Child(static_cast<std::size_t>(tile)));
      }
    }
    EXPECT_EQ(last->LocalPosition(), place);  // its place on the tile stays
  }
}

}  // namespace
}  // namespace cw
