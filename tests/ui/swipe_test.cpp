#include "ui/swipe.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "ui/factory.hpp"

namespace cw {
namespace {

// The first hand's row: five cells of 125 units on a 625 x 160 panel. The panel sits inside a
// half-scale, shifted parent, so pointer positions must be turned into the row's own units.
class SwipeTest : public testing::Test {
 protected:
  SwipeTest() {
    Object* parent = engine.CreateObject("Parent");
    parent->SetLocalPosition(40, -100);
    parent->SetLocalScale(0.5f);
    row = ui::CreateImage(engine, "Cards0 Panel", "", {625, 160}, Color{1, 1, 1, 0});
    row->SetParent(parent);
    row->SetLocalPosition(20, 10);
    swipe = row->AddComponent<Swipe>();
    swipe->SetList(5, 125, [this](int cell) { reported.push_back(cell); });
    swipe->SetEnable(true);
  }

  // The world point over x, y of the row's own coordinates.
  Vec2 World(float x, float y = 0) const { return row->WorldTransform().Apply({x, y}); }
  static float Centre(int cell) { return (static_cast<float>(cell) - 2) * 125; }
  void Send(PointerInput::Type type, Vec2 at) {
    engine.Pointers().Queue({type, 0, at});
    driver.Step();
  }
  // Down over the first cell, a move within it far enough to start the drag, then across the
  // others; lifts the finger when asked.
  void Stroke(const std::vector<int>& cells, bool lift = true) {
    Send(PointerInput::Type::Down, World(Centre(cells[0]), 40));
    for (const int cell : cells) Send(PointerInput::Type::Move, World(Centre(cell)));
    if (lift) Send(PointerInput::Type::Up, World(Centre(cells.back())));
  }

  Engine engine;
  FrameDriver driver{engine};
  Object* row = nullptr;
  Swipe* swipe = nullptr;
  std::vector<int> reported;
};

TEST_F(SwipeTest, OneStrokeReportsEachCellOnceInOneDirection) {
  struct Case {
    std::vector<int> cells;
    std::vector<int> reported;
  };
  const Case cases[] = {
      {{1, 2, 3, 2}, {1, 2, 3}},  // the turn back ends the stroke: 2 is not reported again
      {{3, 2, 1, 0}, {3, 2, 1, 0}},
      {{0, 2, 4}, {0, 2, 4}},  // a fast move reports only the cells reached
      {{4, 3, 4, 2}, {4, 3}},
  };
  for (const Case& c : cases) {
    reported.clear();
    Stroke(c.cells);
    EXPECT_EQ(reported, c.reported);
  }
}

// A quick flick crosses the drag threshold only once the finger is over a later card; the stroke
// still starts from the card that was pressed.
TEST_F(SwipeTest, AFlickStartsFromThePressedCard) {
  struct Case {
    int press;
    std::vector<int> moves;
    std::vector<int> reported;
  };
  const Case cases[] = {
      {0, {1, 2, 3, 4}, {0, 1, 2, 3, 4}},
      {4, {3, 2, 1, 0}, {4, 3, 2, 1, 0}},
      {1, {3}, {1, 3}},
  };
  for (const Case& c : cases) {
    reported.clear();
    Send(PointerInput::Type::Down, World(Centre(c.press)));
    for (const int cell : c.moves) Send(PointerInput::Type::Move, World(Centre(cell)));
    Send(PointerInput::Type::Up, World(Centre(c.moves.back())));
    EXPECT_EQ(reported, c.reported) << "pressed on " << c.press;
  }
}

TEST_F(SwipeTest, LeavingTheRowEndsTheStroke) {
  Send(PointerInput::Type::Down, World(Centre(1), 40));
  Send(PointerInput::Type::Move, World(Centre(1)));
  Send(PointerInput::Type::Move, World(Centre(2)));
  Send(PointerInput::Type::Move, World(Centre(2), 300));  // off the panel
  Send(PointerInput::Type::Move, World(Centre(3)));
  Send(PointerInput::Type::Up, World(Centre(3)));
  EXPECT_EQ(reported, (std::vector<int>{1, 2}));
}

// The row's outer edge belongs to no cell: a stroke starting there is dropped whole.
TEST_F(SwipeTest, TheOuterEdgeIsNeverReported) {
  Send(PointerInput::Type::Down, World(-312.5f, 40));
  Send(PointerInput::Type::Move, World(-312.5f, 20));
  Send(PointerInput::Type::Move, World(Centre(0)));
  Send(PointerInput::Type::Move, World(Centre(1)));
  Send(PointerInput::Type::Up, World(Centre(1)));
  EXPECT_TRUE(reported.empty());
  // Just inside it is cell 0.
  Stroke({0});
  EXPECT_EQ(reported, (std::vector<int>{0}));
}

TEST_F(SwipeTest, DisabledReportsNothing) {
  swipe->SetEnable(false);
  Stroke({0, 1, 2});
  EXPECT_TRUE(reported.empty());
  swipe->SetEnable(true);
  Stroke({2, 3});
  EXPECT_EQ(reported, (std::vector<int>{2, 3}));
}

// A tap is no stroke: without moving past the drag threshold nothing is reported.
TEST_F(SwipeTest, ATapReportsNothing) {
  Send(PointerInput::Type::Down, World(Centre(2)));
  Send(PointerInput::Type::Up, World(Centre(2)));
  EXPECT_TRUE(reported.empty());
}

}  // namespace
}  // namespace cw
