/*
 * Feeds strokes to a SwipeTracker and checks which cells it reports, in what order, and whether it
 * is still dragging afterwards. One test maps positions straight to cell numbers. The stroke cases
 * are plain tables of events: Run plays them into the tracker, and the receiver installed in SetUp
 * collects each reported cell for comparison with the table. The last test swaps the receiver
 * while it is being called.
 */
#include "ui/swipe_tracker.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace cw {
namespace {

// Five cells of 125 make a row 625 wide, centred on 0, so its outer edges are at -312.5 and 312.5.
// The literal positions in the tests below depend on both constants.
constexpr int kCards = 5;
constexpr float kCardWidth = 125.0f;

// The centre of cell i of the five-card row.
constexpr float At(int cell) {
  // The 2 is the index of the middle cell, so it must change along with kCards. At(0) is (0 - 2) *
  // 125 = -250 and At(4) is 250.
  return (static_cast<float>(cell) - 2.0f) * kCardWidth;
}

enum class Kind { Begin, Move, End, Exit, Enable, Disable };

struct Event {
  Kind kind;
  // Read only for Begin and Move; the default lets the other kinds be written as {K::End}.
  float x = 0.0f;
};

struct StrokeCase {
  const char* name;
  std::vector<Event> events;
  // The complete expected sequence: an extra, missing or reordered cell fails the case.
  std::vector<int> reported;
  bool draggingAfter;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as StrokeCase. Failures then show the case name instead of raw bytes.
void PrintTo(const StrokeCase& c, std::ostream* os) {
  *os << c.name;
}

class SwipeTrackerTest : public testing::Test {
 protected:
  void SetUp() override {
    // The tracker is left disabled here, so a case that expects reports has to start with Enable.
    swipe.SetList(kCards, kCardWidth, [this](int cell) { reported.push_back(cell); });
  }

  // Plays the events in order, with y held at 0. The switch has no default, so a new Kind without
  // its own case would be skipped at run time.
  void Run(const std::vector<Event>& events) {
    for (const Event& e : events) {
      switch (e.kind) {
        case Kind::Begin:
          swipe.OnBeginDrag({e.x, 0.0f});
          break;
        case Kind::Move:
          swipe.OnDrag({e.x, 0.0f});
          break;
        case Kind::End:
          swipe.OnEndDrag();
          break;
        case Kind::Exit:
          swipe.OnPointerExit();
          break;
        case Kind::Enable:
          swipe.SetEnable(true);
          break;
        case Kind::Disable:
          swipe.SetEnable(false);
          break;
      }
    }
  }

  SwipeTracker swipe;
  std::vector<int> reported;
};

TEST_F(SwipeTrackerTest, CellsExcludeTheirLeftEdgeAndIncludeTheirRightOne) {
  struct Row {
    float x;
    int cell;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // Cell 0 covers -312.5 (excluded) to -187.5 (included), and so on up to 312.5, which is still
  // cell 4. Left of the row gives -1 and right of it gives 5, the cell count. The huge, infinite
  // and NaN rows matter because converting such a float straight to int is undefined behaviour in
  // C++.
  const Row rows[] = {
      {-312.5f, -1}, {-312.4f, 0}, {-187.5f, 0}, {-187.4f, 1}, {-62.5f, 1}, {-62.4f, 2},
      {0.0f, 2},     {62.5f, 2},   {62.6f, 3},   {187.5f, 3},  {187.6f, 4}, {312.5f, 4},
      {312.6f, 5},   {1e30f, 5},   {-1e30f, -1}, {inf, 5},     {-inf, -1},  {std::nanf(""), -1},
  };
  for (const Row& r : rows) EXPECT_EQ(swipe.Cell(r.x), r.cell) << "x = " << r.x;
}

// Adding the parameter interface to the fixture lets TEST_P reuse its SetUp and Run.
class SwipeStroke : public SwipeTrackerTest, public testing::WithParamInterface<StrokeCase> {};

// The starting cell is reported without any move, so a stroke begun at At(1) and lifted at once
// gives {1}. Every case runs on a fresh fixture, so nothing carries over between them.
TEST_P(SwipeStroke, ReportsEachCellEnteredInOneDirection) {
  const StrokeCase& c = GetParam();
  Run(c.events);
  EXPECT_EQ(reported, c.reported);
  EXPECT_EQ(swipe.IsDragging(), c.draggingAfter);
}

using K = Kind;

// The lambda at the end turns each case name into part of the test name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Strokes, SwipeStroke,
    testing::Values(
        // Turning back ends the stroke; cell 2 is not reported a second time, nor is 3 after.
        StrokeCase{"right_then_back",
                   {{K::Enable},
                    {K::Begin, At(1)},
                    {K::Move, At(2)},
                    {K::Move, At(3)},
                    {K::Move, At(2)},
                    {K::Move, At(3)}},
                   {1, 2, 3},
                   false},
        StrokeCase{
            "leftwards",
            {{K::Enable}, {K::Begin, At(3)}, {K::Move, At(2)}, {K::Move, At(1)}, {K::Move, At(0)}},
            {3, 2, 1, 0},
            true},
        // The row's outer edge lies in no cell: a stroke starting there is dropped.
        StrokeCase{"begins_on_outer_edge",
                   {{K::Enable}, {K::Begin, -312.5f}, {K::Move, At(0)}, {K::Move, At(1)}},
                   {},
                   false},
        StrokeCase{"begins_past_right_end", {{K::Enable}, {K::Begin, 400.0f}}, {}, false},
        // Off the row's ends the stroke waits; a fast move reports only the cell reached.
        StrokeCase{
            "off_the_end_and_back",
            {{K::Enable}, {K::Begin, At(1)}, {K::Move, At(2)}, {K::Move, 500.0f}, {K::Move, At(4)}},
            {1, 2, 4},
            true},
        StrokeCase{"outer_edge_never_reported",
                   {{K::Enable}, {K::Begin, At(1)}, {K::Move, At(0)}, {K::Move, -312.5f}},
                   {1, 0},
                   true},
        StrokeCase{"fast_move_skips_cells",
                   {{K::Enable}, {K::Begin, At(0)}, {K::Move, At(3)}},
                   {0, 3},
                   true},
        // A move off the end before any other sets no direction.
        StrokeCase{"off_the_end_sets_no_direction",
                   {{K::Enable}, {K::Begin, At(4)}, {K::Move, 400.0f}, {K::Move, At(3)}},
                   {4, 3},
                   true},
        StrokeCase{"moves_within_a_cell",
                   {{K::Enable}, {K::Begin, At(2)}, {K::Move, 50.0f}, {K::Move, -50.0f}},
                   {2},
                   true},
        StrokeCase{"leaving_the_row_ends_it",
                   {{K::Enable}, {K::Begin, At(1)}, {K::Move, At(2)}, {K::Exit}, {K::Move, At(3)}},
                   {1, 2},
                   false},
        StrokeCase{"lifting_ends_it",
                   {{K::Enable}, {K::Begin, At(1)}, {K::End}, {K::Move, At(2)}},
                   {1},
                   false},
        // Each stroke toggles on its own, so a second stroke may cross the same cells.
        StrokeCase{"second_stroke",
                   {{K::Enable},
                    {K::Begin, At(1)},
                    {K::Move, At(2)},
                    {K::End},
                    {K::Begin, At(2)},
                    {K::Move, At(1)}},
                   {1, 2, 2, 1},
                   true},
        StrokeCase{"move_without_begin", {{K::Enable}, {K::Move, At(1)}}, {}, false},
        // Disabled, nothing is reported (and a new recogniser starts disabled).
        StrokeCase{"disabled",
                   {{K::Begin, At(1)}, {K::Move, At(2)}, {K::Move, At(3)}, {K::End}},
                   {},
                   false},
        StrokeCase{"disabled_again",
                   {{K::Enable}, {K::Disable}, {K::Begin, At(1)}, {K::Move, At(2)}},
                   {},
                   false},
        // Turning off mid-stroke ignores events but does not end the stroke.
        StrokeCase{"disabled_mid_stroke",
                   {{K::Enable},
                    {K::Begin, At(1)},
                    {K::Disable},
                    {K::Move, At(2)},
                    {K::End},
                    {K::Exit},
                    {K::Enable},
                    {K::Move, At(3)}},
                   {1, 3},
                   true}),
    [](const testing::TestParamInfo<StrokeCase>& param) { return std::string(param.param.name); });

TEST_F(SwipeTrackerTest, ReceiverMayReplaceTheListWhileReported) {
  // The receiver sets the list again from inside its own report.
  std::vector<int> second;
  // Captured by value below, so the callable owns heap memory that is released when the callable
  // is destroyed.
  const std::vector<int> big(32, 7);
  swipe.SetList(kCards, kCardWidth, [this, &second, big](int cell) {
    swipe.SetList(kCards, kCardWidth, [&second](int c) { second.push_back(c); });
    // Runs after SetList has replaced the receiver, yet still reads this and big from the old one.
    // That works only if the tracker keeps the running callable alive until it returns.
    reported.push_back(cell + big.front());
  });
  swipe.SetEnable(true);
  swipe.OnBeginDrag({At(0), 0.0f});
  // No new begin is sent, so the stroke has to survive the list being set again. Cell 0 went to
  // the first receiver as 0 + 7 = 7, and cell 1 goes only to the second.
  swipe.OnDrag({At(1), 0.0f});
  EXPECT_EQ(reported, std::vector<int>{7});
  EXPECT_EQ(second, std::vector<int>{1});
}

}  // namespace
}  // namespace cw
