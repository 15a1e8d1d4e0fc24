#include "controller/relayout.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "support/started_game.hpp"
#include "ui/game_view.hpp"
#include "ui/options_view.hpp"
#include "widgets/image.hpp"

namespace cw {
namespace {

using test::StartedGame;

const ScreenMetrics kUpright = ViewportMetrics(390, 844, 3);
const ScreenMetrics kTurned = ViewportMetrics(844, 390, 3);
const std::string kTable = "GameView/BG/Safe Box/";

// Every object under `root` with where it is and how big, in tree order.
struct Placed {
  std::string path;
  Vec3 position;
  Vec2 size;
  Vec3 scale;
};
void Collect(const Object& o, const std::string& path, std::vector<Placed>& out) {
  const std::string here = path + "/" + o.Name();
  out.push_back({here, o.LocalPosition(), o.Size(), o.LocalScale()});
  for (std::size_t i = 0; i < o.ChildCount(); ++i) Collect(*o.Child(i), here, out);
}
std::vector<Placed> Layout(const Object* root) {
  std::vector<Placed> out;
  if (root != nullptr) Collect(*root, "", out);
  return out;
}

// Two trees laid out alike: the same objects at the same places and sizes.
void ExpectSameLayout(const std::vector<Placed>& got, const std::vector<Placed>& want) {
  ASSERT_EQ(got.size(), want.size());
  int differences = 0;
  for (std::size_t i = 0; i < got.size() && differences < 10; ++i) {
    const Placed& a = got[i];
    const Placed& b = want[i];
    ASSERT_EQ(a.path, b.path);
    // Where the lobby's list is scrolled to is the player's.
    const bool scrolled = a.path.ends_with("/ScrollView/GameListPanel");
    const bool same = std::abs(a.position.x - b.position.x) < 0.01f &&
                      (scrolled || std::abs(a.position.y - b.position.y) < 0.01f) &&
                      std::abs(a.size.x - b.size.x) < 0.01f &&
                      std::abs(a.size.y - b.size.y) < 0.01f &&
                      std::abs(a.scale.x - b.scale.x) < 1e-4f;
    if (!same) {
      ++differences;
      ADD_FAILURE() << a.path << " at " << a.position.x << ", " << a.position.y << " size "
                    << a.size.x << " x " << a.size.y << "; built so: " << b.position.x << ", "
                    << b.position.y << " size " << b.size.x << " x " << b.size.y;
    }
  }
}

std::string SpriteOf(const Object* object) {
  const Image* image = object != nullptr ? object->GetComponent<Image>() : nullptr;
  return image != nullptr ? image->SpritePath() : "<none>";
}

// A game on an upright phone at the first table, past the bonus offer.
Game& AtTable(StartedGame& s) {
  Game& g = s.Start();
  g.OnGame(0);
  s.StepSeconds(2);
  for (Object* dialog : s.Dialogs("GameView")) {
    if (Object* cancel = dialog->FindByPath("Popup/Cancel")) s.Tap(cancel);
  }
  s.StepSeconds(1);
  return g;
}

// Turned, the lobby and the table are where a game started turned builds them, and turned back
// where they were.
TEST(Relayout, TurnedScreensMatchScreensBuiltTurned) {
  StartedGame upright(kUpright);
  Game& g = AtTable(upright);
  const std::vector<Placed> lobby = Layout(upright.Find("MainView/BG"));
  const std::vector<Placed> table = Layout(upright.Find("GameView/BG"));

  StartedGame turned(kTurned);
  AtTable(turned);

  ASSERT_TRUE(RelayoutScreens(g, kTurned));
  upright.Step();
  ExpectSameLayout(Layout(upright.Find("MainView/BG")), Layout(turned.Find("MainView/BG")));
  ExpectSameLayout(Layout(upright.Find("GameView/BG")), Layout(turned.Find("GameView/BG")));
  EXPECT_EQ(upright.Find("GameView")->Size(), turned.Find("GameView")->Size());
  // The same screen again changes nothing.
  EXPECT_FALSE(RelayoutScreens(g, kTurned));

  ASSERT_TRUE(RelayoutScreens(g, kUpright));
  upright.Step();
  ExpectSameLayout(Layout(upright.Find("MainView/BG")), lobby);
  ExpectSameLayout(Layout(upright.Find("GameView/BG")), table);
}

// The banner strip keeps the height the ad reported, in pixels, through a turn and back.
TEST(Relayout, TheBannerKeepsItsReportedHeight) {
  StartedGame s(kUpright);
  Game& g = s.Start();
  g.ReportBannerHeight(150);
  const float upright = g.Units().bannerHeight;
  EXPECT_NEAR(upright, g.Units().winSize.y * 150 / static_cast<float>(kUpright.height), 0.01f);
  ASSERT_TRUE(RelayoutScreens(g, kTurned));
  EXPECT_NEAR(g.Units().bannerHeight,
              g.Units().winSize.y * 150 / static_cast<float>(kTurned.height), 0.01f);
  ASSERT_TRUE(RelayoutScreens(g, kUpright));
  EXPECT_FLOAT_EQ(g.Units().bannerHeight, upright);
}

// A round at its holds stays at its holds with the same cards through a turn, and plays on.
TEST(Relayout, ARoundAtItsHoldsKeepsItsCardsAndHoldsThroughATurn) {
  StartedGame s(kUpright);
  Game& g = AtTable(s);
  ASSERT_TRUE(s.Tap(kTable + "DealButton"));
  s.StepSeconds(3);
  ASSERT_TRUE(s.Tap(kTable + "Cards0 Panel/Card1"));
  ASSERT_TRUE(s.Tap(kTable + "Cards0 Panel/Card3"));
  const std::int64_t cash = g.Money().Cash();
  const rules::RoundState state = g.Seat().State();
  std::vector<std::string> faces;
  std::vector<bool> held;
  for (int c = 1; c <= 5; ++c) {
    const std::string card = kTable + "Cards0 Panel/Card" + std::to_string(c);
    faces.push_back(SpriteOf(s.Find(card)));
    held.push_back(s.Find(card + "/Held") != nullptr);
  }
  ASSERT_NE(std::count(held.begin(), held.end(), true), 0);
  const std::string caption = s.TextAt(kTable + "DealButton/DealText");

  ASSERT_TRUE(RelayoutScreens(g, kTurned));
  s.StepSeconds(0.5);
  EXPECT_EQ(g.Seat().State(), state);
  EXPECT_EQ(g.Money().Cash(), cash);
  EXPECT_EQ(s.TextAt(kTable + "DealButton/DealText"), caption);
  for (int c = 1; c <= 5; ++c) {
    const std::string card = kTable + "Cards0 Panel/Card" + std::to_string(c);
    EXPECT_EQ(SpriteOf(s.Find(card)), faces[static_cast<std::size_t>(c - 1)]) << card;
    EXPECT_EQ(s.Find(card + "/Held") != nullptr, held[static_cast<std::size_t>(c - 1)]) << card;
  }
  // DEAL went to the right thumb of the turned screen.
  const ui::TableLayout turned = ui::LayoutTable(g.Units());
  const Vec3 deal = s.Find(kTable + "DealButton")->LocalPosition();
  EXPECT_NEAR(deal.x, turned.deal.x, 0.01f);
  EXPECT_NEAR(deal.y, turned.deal.y, 0.01f);
  EXPECT_GT(deal.x, 0.0f);

  // The draw keeps the held cards.
  ASSERT_TRUE(s.Tap(kTable + "DealButton"));
  s.StepSeconds(5);
  EXPECT_NE(g.Seat().State(), state);
  for (int c = 1; c <= 5; ++c) {
    if (!held[static_cast<std::size_t>(c - 1)]) continue;
    EXPECT_EQ(SpriteOf(s.Find(kTable + "Cards0 Panel/Card" + std::to_string(c))),
              faces[static_cast<std::size_t>(c - 1)]);
  }
}

// A picker open at the turn is fitted to the new screen, whole and over its centre, and still
// answers.
TEST(Relayout, AnOpenPickerIsFittedToTheTurnedScreen) {
  StartedGame s(kUpright);
  Game& g = AtTable(s);
  ASSERT_TRUE(s.Tap(kTable + "HandButton"));
  s.StepSeconds(1);
  Object* dimmer = s.Find("GameView/BG#1");
  ASSERT_NE(dimmer, nullptr);
  Object* panel = dimmer->Find("Popup");
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(RelayoutScreens(g, kTurned));
  s.Step();
  const Vec2 win = g.Units().winSize;
  EXPECT_EQ(dimmer->Size(), win);
  const float scale = panel->LocalScale().y;
  EXPECT_LE(panel->Size().y * scale, win.y);
  EXPECT_GT(scale, 0.5f);
  EXPECT_NEAR(panel->LocalPosition().x, ui::PopupFrameOf(g.Units()).centre.x, 0.01f);
  EXPECT_NEAR(panel->LocalPosition().y, ui::PopupFrameOf(g.Units()).centre.y, 0.01f);
  // The first choice (3 hands) still answers, and the table follows.
  ASSERT_TRUE(s.Tap(panel->Find("Hand0")));
  s.StepSeconds(1);
  EXPECT_EQ(g.Seat().Hand(), 3);
}

// The options open at the turn are opened again, laid out for the new screen.
TEST(Relayout, OpenOptionsAreOpenedAgainForTheTurnedScreen) {
  StartedGame s(kUpright);
  Game& g = AtTable(s);
  ASSERT_TRUE(s.Tap(kTable + "Option"));
  s.StepSeconds(1);
  ASSERT_NE(s.Find("GameView/Options/Popup"), nullptr);
  ASSERT_TRUE(RelayoutScreens(g, kTurned));
  s.Step();
  const Object* panel = s.Find("GameView/Options/Popup");
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->Size(), ui::kOptionsPanelTurned);
  EXPECT_EQ(panel->LocalScale().y, 1.0f);
  // One options panel, and it answers: CLOSE takes it away.
  ASSERT_TRUE(s.Tap("GameView/Options/Popup/Close"));
  s.StepSeconds(0.5);
  EXPECT_EQ(s.Find("GameView/Options"), nullptr);
}

}  // namespace
}  // namespace cw
