#include <gtest/gtest.h>

#include "engine/engine.hpp"
#include "engine/object.hpp"
#include "engine/pointer_router.hpp"

namespace cw {
namespace {

// The pointer can hit an object that has one of these.
class Target : public Component {
 public:
  bool IsTouchTarget() const override { return true; }
};

// Keeps touches on the object's children inside the object, as a mask does.
class Clip : public Component {
 public:
  bool ClipsTouches() const override { return true; }
};

enum class ClipState { None, Enabled, Disabled, Destroyed };

struct ClipCase {
  const char* what;
  ClipState clip;
  bool outsideHitsChild;  // a point on the child but outside its parent
};

// A 100 x 100 parent with a child reaching 150 below its bottom edge.
TEST(PointerClip, ALiveEnabledClippingComponentKeepsTouchesInsideItsObject) {
  const ClipCase cases[] = {
      {"no clipping component", ClipState::None, true},
      {"an enabled one", ClipState::Enabled, false},
      {"a disabled one", ClipState::Disabled, true},
      {"one destroyed this frame", ClipState::Destroyed, true},
  };
  for (const ClipCase& c : cases) {
    SCOPED_TRACE(c.what);
    Engine engine;
    Object* parent = engine.CreateObject("Parent");
    parent->SetSize({100, 100});
    Object* child = engine.CreateObject("Child", parent);
    child->SetSize({100, 400});
    child->SetLocalPosition(0, -150);
    child->AddComponent<Target>();
    if (c.clip != ClipState::None) {
      Clip* clip = parent->AddComponent<Clip>();
      if (c.clip == ClipState::Disabled) clip->SetEnabled(false);
      if (c.clip == ClipState::Destroyed) clip->Destroy();
    }
    EXPECT_EQ(HitTest(engine, {0, 0}), child);
    EXPECT_EQ(HitTest(engine, {0, -120}), c.outsideHitsChild ? child : nullptr);
  }
}

}  // namespace
}  // namespace cw
