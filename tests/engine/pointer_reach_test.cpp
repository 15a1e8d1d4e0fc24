/*
 * Checks which object a point hits when small buttons may be reached from outside their edges. One
 * scene of overlapping objects serves both the table of single hit tests and the test that sends a
 * press through the engine's pointer queue to a click. A minimum of 44 extends a 20 x 20 button's
 * reach from 10 to 22 either side of its centre, and a minimum of 0 leaves exact hit testing.
 */
#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/pointer_router.hpp"

namespace cw {
namespace {

// Takes touches and nothing else: a cover, a panel.
class Target : public Component {
 public:
  bool IsTouchTarget() const override { return true; }
};

// Takes touches and pointer events, as a button does; counts its clicks.
class Press : public Component {
 public:
  bool IsTouchTarget() const override { return true; }
  // Sets this apart from Target, whose reach is not extended: at (-15, 19) the strip's edge is
  // only 1 away and the left button's 9, yet the button is hit.
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(const PointerEvent&) override { ++clicks; }
  int clicks = 0;
};

// The position is relative to the parent, and a null parent makes a root. The panel sits at the
// origin, so its children's positions are also scene positions.
Object* Place(Engine& engine, const char* name, Object* parent, Vec2 size, Vec2 at) {
  Object* o = engine.CreateObject(name, parent);
  o->SetSize(size);
  o->SetLocalPosition(at.x, at.y);
  return o;
}

// Two 20 x 20 buttons 30 apart on a 400 x 400 panel that only takes touches, a strip drawn
// before them and a patch drawn after them (both only take touches), and a 20 x 20 button
// outside the panel under a later cover; targets are reached at 44.
struct Scene {
  // Members are initialised in the order declared, so the engine must come before the objects made
  // in it, and moving an object's line changes what it is drawn over.
  Engine engine;
  Object* panel = Place(engine, "Panel", nullptr, {400, 400}, {0, 0});
  Object* strip = Place(engine, "Strip", panel, {100, 10}, {-15, 25});
  Object* left = Place(engine, "Left", panel, {20, 20}, {-15, 0});
  Object* right = Place(engine, "Right", panel, {20, 20}, {15, 0});
  Object* patch = Place(engine, "Patch", panel, {20, 10}, {45, 0});
  Object* under = Place(engine, "Under", nullptr, {20, 20}, {300, 0});
  Object* cover = Place(engine, "Cover", nullptr, {200, 200}, {300, 0});
  Scene() {
    panel->AddComponent<Target>();
    strip->AddComponent<Target>();
    patch->AddComponent<Target>();
    left->AddComponent<Press>();
    right->AddComponent<Press>();
    under->AddComponent<Press>();
    cover->AddComponent<Target>();
  }
};

TEST(PointerReach, ASmallTargetIsReachedWithinTheMinimumAndTheNearestWins) {
  Scene s;
  struct Case {
    const char* what;
    Vec2 at;
    float minimum;
    Object* Scene::*expected;
  };
  // The left button spans x -25 to -5 and reaches from -37 to 7; the right spans 5 to 25 and
  // reaches from -7 to 37. So x = 2 is in both reaches and goes to the right, 3 from its edge
  // against 7, while x = -6 is on the left button itself, which beats any reach.
  const Case cases[] = {
      {"on the left button", {-15, 0}, 44, &Scene::left},
      {"just outside the left button, within its reach", {-15, 19}, 44, &Scene::left},
      {"past the left button's reach, on the strip", {-15, 23}, 44, &Scene::strip},
      {"past the left button's reach below it", {-15, -23}, 44, &Scene::panel},
      {"off by exact hit testing", {-15, 19}, 0, &Scene::panel},
      {"between the two, nearer the right", {2, 0}, 44, &Scene::right},
      {"inside the left button, in the right's reach too", {-6, 0}, 44, &Scene::left},
      {"on a strip drawn under the buttons, within the left's reach", {-15, 21}, 44, &Scene::left},
      {"on a patch drawn over the right's reach", {36, 0}, 44, &Scene::patch},
      {"a button under a cover is not reached", {300, 15}, 44, &Scene::cover},
      {"a button under a cover, exactly on it, neither", {300, 0}, 44, &Scene::cover},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HitTestReaching(s.engine, c.at, c.minimum), s.*c.expected);
  }
}

TEST(PointerReach, NothingUnderThePointReachesTheNearestButtonOfAnyRoot) {
  Engine engine;
  Object* button = Place(engine, "Button", nullptr, {20, 20}, {0, 0});
  button->AddComponent<Press>();
  EXPECT_EQ(HitTestReaching(engine, {0, 20}, 44), button);
  EXPECT_EQ(HitTestReaching(engine, {0, 30}, 44), nullptr);
  EXPECT_EQ(HitTestReaching(engine, {0, 20}, 0), nullptr);
  // An inactive button is not hit even at its very centre.
  button->SetActive(false);
  EXPECT_EQ(HitTestReaching(engine, {0, 0}, 44), nullptr);
}

TEST(PointerReach, ATapBesideASmallButtonClicksIt) {
  Scene s;
  Press* left = s.left->GetComponent<Press>();
  Press* right = s.right->GetComponent<Press>();
  s.engine.Pointers().SetMinimumTargetSize(44);
  s.engine.Pointers().Queue({PointerInput::Type::Down, 0, {-15, 19}, true});
  s.engine.Pointers().Queue({PointerInput::Type::Up, 0, {-15, 19}, true});
  // Both events are queued first, so one dispatch carries the press through to its click.
  s.engine.Pointers().Dispatch(s.engine);
  EXPECT_EQ(left->clicks, 1);
  EXPECT_EQ(right->clicks, 0);
  s.engine.Pointers().SetMinimumTargetSize(0);
  s.engine.Pointers().Queue({PointerInput::Type::Down, 0, {-15, 19}, true});
  s.engine.Pointers().Queue({PointerInput::Type::Up, 0, {-15, 19}, true});
  s.engine.Pointers().Dispatch(s.engine);
  EXPECT_EQ(left->clicks, 1) << "exact hit testing misses it";
}

}  // namespace
}  // namespace cw
