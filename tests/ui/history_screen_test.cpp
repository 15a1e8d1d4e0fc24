#include "ui/history_view.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "ui/card.hpp"
#include "ui/palette.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw::ui {
namespace {

const PopupFrame kFrame{{640, 1136}, {0, 50}};

// The HISTORY screen built on an engine alone, from the content given.
class HistoryScreenTest : public testing::Test {
 protected:
  Engine engine;
  FrameDriver driver{engine};
  Object* view = engine.CreateObject("View");
  int clicks = 0;

  HistoryContent TwoRounds() {
    HistoryContent content;
    content.rounds.push_back({"OLDER",
                              "OLDER SUMMARY",
                              {1, 2, 3, 4, 5},
                              {true, true, false, false, false},
                              3,
                              {{{1, 2, 6, 7, 8}, "OLDER 1"},
                               {{1, 2, 9, 10, 11}, "OLDER 2"},
                               {{1, 2, 12, 13, 14}, "OLDER 3"}}});
    content.rounds.push_back({"NEWER",
                              "NEWER SUMMARY",
                              {9, 10, 11, 12, 13},
                              {true, false, false, false, true},
                              10,
                              {{{9, 14, 15, 16, 13}, "NEWER 1"}}});
    content.roundsKept = 10;
    content.figures = "FIGURES";
    content.variants = {"FIRST VARIANT", "SECOND VARIANT"};
    content.bars = {{0, false}, {1, true}};
    content.cashTicks = {{0, "$1.00"}, {1, "$2.00"}};
    content.roundsAxis = "24";
    content.fairnessVerdict = "FAIR IN WORDS";
    content.fairness = "FIGURES BEHIND";
    content.click = [this] { ++clicks; };
    return content;
  }
  std::string TextAt(const std::string& path) const {
    const Object* object = engine.FindByPath("View/History/Popup/" + path);
    if (object == nullptr) return "<missing " + path + ">";
    return object->GetComponent<Label>()->Text();
  }
  Object* At(const std::string& path) const {
    return engine.FindByPath("View/History/Popup/" + path);
  }
  std::string Sprite(const std::string& path) const {
    return At(path)->GetComponent<Image>()->SpritePath();
  }
  bool Interactable(const std::string& path) const {
    return At(path)->GetComponent<Button>()->IsInteractive();
  }
  Color ArrowColour(const std::string& path) const {
    return At(path + "/Arrow")->GetComponent<Label>()->GetColor();
  }
  void Tap(const std::string& path) {
    const Object* object = At(path);
    ASSERT_NE(object, nullptr) << path;
    const Vec2 at = object->WorldTransform().Apply({0, 0});
    engine.Pointers().Queue({PointerInput::Type::Down, 0, at});
    engine.Pointers().Queue({PointerInput::Type::Up, 0, at});
    driver.Step();
  }
};

TEST_F(HistoryScreenTest, OpensOnTheNewestRoundAndBrowsesWithinTheRounds) {
  ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, TwoRounds()), nullptr);
  driver.Step();
  struct Shown {
    const char* title;
    const char* line;
    const char* result;
    int dealt0;
    int drawn1;
    bool held1;
    bool held4;
    bool previous;
    bool next;
  };
  const auto expect = [this](const Shown& s) {
    EXPECT_EQ(TextAt("RoundTitle"), s.title);
    EXPECT_EQ(TextAt("Kept"), "KEEPS THE LAST 10 ROUNDS");
    EXPECT_EQ(TextAt("RoundLine"), s.line);
    EXPECT_EQ(TextAt("Result"), s.result);
    EXPECT_EQ(Sprite("Dealt0"), Card::FaceSprite(s.dealt0, false));
    EXPECT_EQ(Sprite("Drawn1"), Card::FaceSprite(s.drawn1, false));
    EXPECT_EQ(At("Dealt1/Held")->ActiveSelf(), s.held1);
    EXPECT_EQ(At("Dealt4/Held")->ActiveSelf(), s.held4);
    // A card let go is greyed in the dealt row.
    EXPECT_EQ(At("Dealt1")->GetComponent<Image>()->GetColor() == kWhite, s.held1);
    EXPECT_EQ(Interactable("Previous"), s.previous);
    EXPECT_EQ(Interactable("Next"), s.next);
    // An arrow at the end is grey, not only untouchable.
    EXPECT_EQ(ArrowColour("Previous") == kWhite, s.previous);
    EXPECT_EQ(ArrowColour("Next") == kWhite, s.next);
  };
  const Shown newer{
      "ROUND 2 OF THE LAST 2", "NEWER", "NEWER 1\nNEWER SUMMARY", 9, 14, false, true, true, false};
  const Shown older{
      "ROUND 1 OF THE LAST 2", "OLDER", "OLDER 1\nOLDER SUMMARY", 1, 2, true, false, false, true};
  expect(newer);
  // Past the newest nothing moves and nothing clicks.
  Tap("Next");
  expect(newer);
  EXPECT_EQ(clicks, 0);
  Tap("Previous");
  expect(older);
  EXPECT_EQ(clicks, 1);
  Tap("Previous");
  expect(older);
  EXPECT_EQ(clicks, 1);
  Tap("Next");
  expect(newer);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(TextAt("ScrollView/List/Figures"), "FIGURES");
  EXPECT_EQ(TextAt("ScrollView/List/Variant1"), "SECOND VARIANT");
  EXPECT_EQ(At("ScrollView/List/MoreVariants"), nullptr);
  EXPECT_EQ(TextAt("ScrollView/List/FairnessVerdict"), "FAIR IN WORDS");
  EXPECT_EQ(TextAt("ScrollView/List/Fairness"), "FIGURES BEHIND");
  // The words come before the figures.
  EXPECT_GT(At("ScrollView/List/FairnessVerdict")->LocalPosition().y,
            At("ScrollView/List/Fairness")->LocalPosition().y);
  // Close clicks and takes the whole screen away at the end of the frame.
  Tap("Close");
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(engine.FindByPath("View/History"), nullptr);
}

// Every hand of a round can be looked at; the arrows stop at its first and last hand, and a
// round whose further hands were not recorded offers its first only.
TEST_F(HistoryScreenTest, BrowsesTheHandsOfTheRoundShowing) {
  ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, TwoRounds()), nullptr);
  driver.Step();
  EXPECT_EQ(TextAt("HandTitle"), "HAND 1 OF 10");
  EXPECT_FALSE(Interactable("PreviousHand"));
  EXPECT_FALSE(Interactable("NextHand"));
  EXPECT_NE(ArrowColour("NextHand"), kWhite);
  Tap("NextHand");
  EXPECT_EQ(TextAt("HandTitle"), "HAND 1 OF 10");
  EXPECT_EQ(clicks, 0);

  Tap("Previous");
  struct Hand {
    const char* title;
    const char* result;
    int drawn2;
    int drawn4;
    bool previous;
    bool next;
  };
  const auto expect = [this](const Hand& h) {
    EXPECT_EQ(TextAt("HandTitle"), h.title);
    EXPECT_EQ(TextAt("Result"), h.result);
    EXPECT_EQ(Sprite("Drawn2"), Card::FaceSprite(h.drawn2, false));
    EXPECT_EQ(Sprite("Drawn4"), Card::FaceSprite(h.drawn4, false));
    // The dealt row is the round's whatever the hand.
    EXPECT_EQ(Sprite("Dealt2"), Card::FaceSprite(3, false));
    EXPECT_EQ(Interactable("PreviousHand"), h.previous);
    EXPECT_EQ(Interactable("NextHand"), h.next);
    EXPECT_EQ(ArrowColour("PreviousHand") == kWhite, h.previous);
    EXPECT_EQ(ArrowColour("NextHand") == kWhite, h.next);
  };
  const Hand hands[] = {
      {"HAND 1 OF 3", "OLDER 1\nOLDER SUMMARY", 6, 8, false, true},
      {"HAND 2 OF 3", "OLDER 2\nOLDER SUMMARY", 9, 11, true, true},
      {"HAND 3 OF 3", "OLDER 3\nOLDER SUMMARY", 12, 14, true, false},
  };
  expect(hands[0]);
  Tap("NextHand");
  expect(hands[1]);
  Tap("NextHand");
  expect(hands[2]);
  EXPECT_EQ(clicks, 3);
  // At the last hand the arrow does nothing.
  Tap("NextHand");
  expect(hands[2]);
  EXPECT_EQ(clicks, 3);
  Tap("PreviousHand");
  expect(hands[1]);
  // Another round opens at its first hand.
  Tap("Next");
  Tap("Previous");
  expect(hands[0]);
}

// The chart has its cash axis with the lowest figure at the foot and the highest at the top, and
// the rounds along the foot.
TEST_F(HistoryScreenTest, TheChartShowsItsAxesAndScale) {
  ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, TwoRounds()), nullptr);
  driver.Step();
  const std::string chart = "ScrollView/List/Chart/";
  EXPECT_EQ(TextAt(chart + "Cash0"), "$1.00");
  EXPECT_EQ(TextAt(chart + "Cash1"), "$2.00");
  EXPECT_EQ(TextAt(chart + "RoundsFrom"), "0");
  EXPECT_EQ(TextAt(chart + "RoundsTo"), "24");
  EXPECT_EQ(TextAt(chart + "RoundsCaption"), "ROUNDS");
  const Object* low = At(chart + "Cash0");
  const Object* high = At(chart + "Cash1");
  const Object* axis = At(chart + "CashAxis");
  const Object* foot = At(chart + "RoundsAxis");
  ASSERT_NE(axis, nullptr);
  ASSERT_NE(foot, nullptr);
  // The figures stand left of the cash axis, at the foot and the top of the bars' range.
  EXPECT_LT(low->LocalPosition().x, axis->LocalPosition().x);
  EXPECT_NEAR(low->LocalPosition().y, foot->LocalPosition().y, 3);
  EXPECT_GT(high->LocalPosition().y, low->LocalPosition().y + 100);
  // The tallest bar reaches the highest figure; the lowest stands on the foot.
  float tallest = 0;
  float lowestFoot = 1e9f;
  const Object* bars = At("ScrollView/List/Chart");
  for (std::size_t i = 0; i < bars->ChildCount(); ++i) {
    const Object* bar = bars->Child(i);
    if (bar->Name() != "Bar") continue;
    tallest = std::max(tallest, bar->LocalPosition().y + bar->Size().y / 2);
    lowestFoot = std::min(lowestFoot, bar->LocalPosition().y - bar->Size().y / 2);
  }
  EXPECT_NEAR(tallest, high->LocalPosition().y, 2);
  EXPECT_NEAR(lowestFoot, foot->LocalPosition().y, 2);
}

// A taller screen gives the room to the scrolling window; the parts above it keep their places
// from the panel's top edge.
TEST(HistoryScreenRoom, ATallerScreenMakesTheWindowTaller) {
  struct Case {
    float room;
    float panel;
  };
  for (const Case& c : {Case{0, 920}, Case{1000, 920}, Case{1322, 1222}, Case{3000, 1240}}) {
    Engine engine;
    Object* view = engine.CreateObject("View");
    ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, {}, c.room), nullptr);
    const Object* popup = engine.FindByPath("View/History/Popup");
    const Object* window = engine.FindByPath("View/History/Popup/ScrollView");
    const Object* title = engine.FindByPath("View/History/Popup/Title");
    const Object* hands = engine.FindByPath("View/History/Popup/NextHand");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(popup->Size().y, c.panel) << c.room;
    EXPECT_FLOAT_EQ(window->Size().y, 325 + (c.panel - 920)) << c.room;
    EXPECT_FLOAT_EQ(c.panel / 2 - title->LocalPosition().y, 45) << c.room;
    // The window's top stays under the hands' arrows and its foot inside the panel.
    EXPECT_LT(window->LocalPosition().y + window->Size().y / 2,
              hands->LocalPosition().y - hands->Size().y / 2)
        << c.room;
    EXPECT_GT(window->LocalPosition().y - window->Size().y / 2, -c.panel / 2) << c.room;
  }
}

TEST_F(HistoryScreenTest, WithoutRoundsItSaysSoAndShowsTheBacks) {
  HistoryContent content;
  content.moreVariants = "AND 1 MORE VARIANTS";
  ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, std::move(content)), nullptr);
  driver.Step();
  EXPECT_EQ(TextAt("RoundTitle"), "NO ROUNDS YET");
  EXPECT_EQ(TextAt("RoundLine"), "");
  EXPECT_EQ(TextAt("Result"), "");
  EXPECT_EQ(TextAt("HandTitle"), "");
  for (const char* card : {"Dealt0", "Dealt4", "Drawn2"}) EXPECT_EQ(Sprite(card), Card::kBack);
  EXPECT_FALSE(At("Dealt0/Held")->ActiveSelf());
  for (const char* arrow : {"Previous", "Next", "PreviousHand", "NextHand"}) {
    EXPECT_FALSE(Interactable(arrow)) << arrow;
    EXPECT_NE(ArrowColour(arrow), kWhite) << arrow;
  }
  EXPECT_EQ(TextAt("ScrollView/List/MoreVariants"), "AND 1 MORE VARIANTS");
  // Browsing an empty history does nothing.
  Tap("Previous");
  EXPECT_EQ(TextAt("RoundTitle"), "NO ROUNDS YET");
}

}  // namespace
}  // namespace cw::ui
