#include "ui/history_view.hpp"

#include <gtest/gtest.h>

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
                              "OLDER RESULT",
                              {1, 2, 3, 4, 5},
                              {1, 2, 6, 7, 8},
                              {true, true, false, false, false}});
    content.rounds.push_back({"NEWER",
                              "NEWER RESULT",
                              {9, 10, 11, 12, 13},
                              {9, 14, 15, 16, 17},
                              {true, false, false, false, true}});
    content.figures = "FIGURES";
    content.variants = {"FIRST VARIANT", "SECOND VARIANT"};
    content.bars = {{0, false}, {1, true}};
    content.chartCaption = "CASH $1.00 TO $2.00";
    content.fairness = "FAIR";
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
  };
  const Shown newer{"ROUND 2 OF 2", "NEWER", "NEWER RESULT", 9, 14, false, true, true, false};
  const Shown older{"ROUND 1 OF 2", "OLDER", "OLDER RESULT", 1, 2, true, false, false, true};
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
  Tap("Next");
  expect(newer);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(TextAt("ScrollView/List/Figures"), "FIGURES");
  EXPECT_EQ(TextAt("ScrollView/List/Variant1"), "SECOND VARIANT");
  EXPECT_EQ(At("ScrollView/List/MoreVariants"), nullptr);
  EXPECT_EQ(TextAt("ScrollView/List/Chart/ChartLabel"), "CASH $1.00 TO $2.00");
  EXPECT_EQ(TextAt("ScrollView/List/Fairness"), "FAIR");
  // Close clicks and takes the whole screen away at the end of the frame.
  Tap("Close");
  EXPECT_EQ(clicks, 3);
  EXPECT_EQ(engine.FindByPath("View/History"), nullptr);
}

TEST_F(HistoryScreenTest, WithoutRoundsItSaysSoAndShowsTheBacks) {
  HistoryContent content;
  content.moreVariants = "AND 1 MORE VARIANTS";
  ASSERT_NE(HistoryScreen::Open(engine, view, kFrame, std::move(content)), nullptr);
  driver.Step();
  EXPECT_EQ(TextAt("RoundTitle"), "NO ROUNDS YET");
  EXPECT_EQ(TextAt("RoundLine"), "");
  EXPECT_EQ(TextAt("Result"), "");
  for (const char* card : {"Dealt0", "Dealt4", "Drawn2"}) EXPECT_EQ(Sprite(card), Card::kBack);
  EXPECT_FALSE(At("Dealt0/Held")->ActiveSelf());
  EXPECT_FALSE(Interactable("Previous"));
  EXPECT_FALSE(Interactable("Next"));
  EXPECT_EQ(TextAt("ScrollView/List/MoreVariants"), "AND 1 MORE VARIANTS");
  // Browsing an empty history does nothing.
  Tap("Previous");
  EXPECT_EQ(TextAt("RoundTitle"), "NO ROUNDS YET");
}

}  // namespace
}  // namespace cw::ui
