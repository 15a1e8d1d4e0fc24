/*
 * Builds small object trees in an Engine and checks path lookup, reparenting, sibling order,
 * transforms, update order, destruction and handles. Probe components write their starts and
 * updates to the fixture's log, and a FrameDriver steps whole frames so that a test can compare
 * the log with the exact order expected. Destruction takes two stages: Destroy marks a subtree at
 * once, and the end of the frame or FlushDestroyed removes it, after which handles give null.
 */
#include "engine/object.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"

namespace cw {
namespace {

// Records every call it gets into a shared log, by name.
class Probe : public Component {
 public:
  Probe(std::vector<std::string>& log, std::string tag) : _log(log), _tag(std::move(tag)) {}
  void Start() override { _log.push_back(_tag + ":start"); }
  void Update(float) override {
    _log.push_back(_tag + ":update");
    // Runs after the entry is logged, so an update that destroys or deactivates something still
    // shows in the log.
    if (onUpdate) onUpdate(*this);
  }
  // Counted rather than logged, so the exact log comparisons hold only starts and updates.
  void FixedUpdate(float) override { ++fixedSteps; }
  std::function<void(Probe&)> onUpdate;
  int fixedSteps = 0;

 private:
  std::vector<std::string>& _log;
  std::string _tag;
};

class ObjectTest : public ::testing::Test {
 protected:
  // Declared before the driver, whose initialiser uses it: members are built in declaration order.
  Engine engine;
  FrameDriver driver{engine};
  std::vector<std::string> log;
};

TEST_F(ObjectTest, FindByPathWalksNamesAndPicksRepeats) {
  Object* game = engine.CreateObject("GameView");
  Object* bg = game->CreateChild("BG");
  Object* safe = bg->CreateChild("Safe Box");
  Object* deal = safe->CreateChild("DealButton");
  Object* first = safe->CreateChild("Card");
  Object* second = safe->CreateChild("Card");
  Object* third = safe->CreateChild("Card");
  struct Case {
    const char* path;
    Object* expected;
  };
  // "#N" picks among siblings of the same name, counted from zero, so "Card" and "Card#0" are the
  // same object. An index past the last, a suffix that is no number, a trailing slash and an empty
  // path all give null.
  const Case cases[] = {
      {"GameView/BG/Safe Box/DealButton", deal},
      {"GameView/BG/Safe Box/Card", first},
      {"GameView/BG/Safe Box/Card#0", first},
      {"GameView/BG/Safe Box/Card#1", second},
      {"GameView/BG/Safe Box/Card#2", third},
      {"GameView/BG/Safe Box/Card#3", nullptr},
      {"GameView/BG/Safe Box/Card#x", nullptr},
      {"GameView/BG/Nothing", nullptr},
      {"GameView/BG/", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(engine.FindByPath(c.path), c.expected) << c.path;
  EXPECT_EQ(bg->FindByPath("Safe Box/DealButton"), deal);
  // A name that itself ends in "#N" is found by its exact name first.
  Object* literal = safe->CreateChild("Card#1");
  // The same path gave the second "Card" above; the new child's exact name now wins over the index
  // reading.
  EXPECT_EQ(safe->FindByPath("Card#1"), literal);
  EXPECT_EQ(safe->Find("DealButton"), deal);
}

TEST_F(ObjectTest, SetParentKeepsLocalValuesAndRefusesCycles) {
  Object* a = engine.CreateObject("A");
  Object* b = engine.CreateObject("B");
  Object* child = a->CreateChild("Child");
  b->SetLocalPosition({100, 50, 0});
  b->SetLocalScale(2);
  child->SetLocalPosition({10, 20, 5});
  child->SetSize({30, 40});
  ASSERT_TRUE(child->SetParent(b));
  EXPECT_EQ(child->Parent(), b);
  EXPECT_EQ(a->ChildCount(), 0u);
  EXPECT_EQ(child->LocalPosition(), (Vec3{10, 20, 5}));
  EXPECT_EQ(child->Size(), (Vec2{30, 40}));
  // The kept local position is read under the new parent: 100 + 2 * 10 = 120 and 50 + 2 * 20 = 90.
  const Vec2 world = child->WorldTransform().Apply({0, 0});
  EXPECT_FLOAT_EQ(world.x, 120);
  EXPECT_FLOAT_EQ(world.y, 90);
  // The child is under b by now, so this would close a loop; a refused move returns false.
  EXPECT_FALSE(b->SetParent(child));
  EXPECT_FALSE(b->SetParent(b));
  ASSERT_TRUE(child->SetParent(nullptr));
  EXPECT_EQ(engine.Find("Child"), child);
}

TEST_F(ObjectTest, SiblingOrderAndBringToFront) {
  Object* parent = engine.CreateObject("P");
  Object* a = parent->CreateChild("a");
  Object* b = parent->CreateChild("b");
  Object* c = parent->CreateChild("c");
  // The order goes from a, b, c to b, c, a here, and to c, b, a once c is moved first.
  a->SetAsLastSibling();
  EXPECT_EQ(parent->Child(0), b);
  EXPECT_EQ(parent->Child(1), c);
  EXPECT_EQ(parent->Child(2), a);
  c->SetAsFirstSibling();
  EXPECT_EQ(parent->Child(0), c);
  EXPECT_EQ(a->SiblingIndex(), 2u);
}

TEST_F(ObjectTest, TransformsComposeAndFlipSquashes) {
  Object* parent = engine.CreateObject("P");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalRotation({0, 0, 90});
  Object* child = parent->CreateChild("C");
  child->SetLocalPosition({5, 0, 0});
  // The point (1, 0) is (6, 0) in the parent's space; the 90 degree turn makes it (0, 6) and the
  // parent's position (10, 6). WorldToLocal below undoes all of it.
  const Vec2 p = child->WorldTransform().Apply({1, 0});
  EXPECT_NEAR(p.x, 10, 1e-4);
  EXPECT_NEAR(p.y, 6, 1e-4);
  const Vec2 back = child->WorldToLocal(p);
  EXPECT_NEAR(back.x, 1, 1e-4);
  EXPECT_NEAR(back.y, 0, 1e-4);
  // A turn of 60 degrees about the vertical axis halves the width on an orthographic camera.
  Object* card = engine.CreateObject("Card");
  card->SetLocalRotation({0, 60, 0});
  EXPECT_NEAR(card->WorldTransform().ScaleX(), 0.5, 1e-5);
  EXPECT_NEAR(card->WorldTransform().ScaleY(), 1, 1e-5);
}

TEST_F(ObjectTest, UpdatesRunInTreeOrderAndSkipInactiveSubtrees) {
  Object* root = engine.CreateObject("Root");
  Object* a = root->CreateChild("A");
  Object* a1 = a->CreateChild("A1");
  Object* b = root->CreateChild("B");
  Object* later = engine.CreateObject("Later");
  root->AddComponent<Probe>(log, "root");
  a->AddComponent<Probe>(log, "a");
  auto* a1Probe = a1->AddComponent<Probe>(log, "a1");
  b->AddComponent<Probe>(log, "b");
  later->AddComponent<Probe>(log, "later");
  driver.Step();
  // Each Start comes right before that component's own first Update, not in a separate pass.
  // Parents go before their children, and one root's whole subtree before the next root.
  EXPECT_EQ(log, (std::vector<std::string>{"root:start", "root:update", "a:start", "a:update",
                                           "a1:start", "a1:update", "b:start", "b:update",
                                           "later:start", "later:update"}));
  EXPECT_EQ(a1Probe->fixedSteps, 3);

  log.clear();
  a->SetActive(false);
  driver.Step();
  EXPECT_EQ(log, (std::vector<std::string>{"root:update", "b:update", "later:update"}));
  // Still the three steps of the first frame: an inactive ancestor stops FixedUpdate as well as
  // Update.
  EXPECT_EQ(a1Probe->fixedSteps, 3);
  // Deactivating a parent leaves the child's own flag alone; only the state worked out through its
  // ancestors changes.
  EXPECT_TRUE(a1->ActiveSelf());
  EXPECT_FALSE(a1->ActiveInHierarchy());
}

TEST_F(ObjectTest, ObjectDeactivatedDuringThePassIsSkipped) {
  Object* first = engine.CreateObject("First");
  Object* second = engine.CreateObject("Second");
  auto* probe = first->AddComponent<Probe>(log, "first");
  second->AddComponent<Probe>(log, "second");
  probe->onUpdate = [second](Probe&) { second->SetActive(false); };
  driver.Step();
  // Not even a start for the second object: whether it is active is checked when the pass reaches
  // it, not when the frame begins.
  EXPECT_EQ(log, (std::vector<std::string>{"first:start", "first:update"}));
}

TEST_F(ObjectTest, DestroyIsDeferredToTheEndOfTheFrame) {
  Object* root = engine.CreateObject("Root");
  Object* victim = root->CreateChild("Victim");
  Object* grandchild = victim->CreateChild("Grandchild");
  auto* probe = grandchild->AddComponent<Probe>(log, "g");
  ObjectHandle victimHandle = victim;
  ObjectHandle grandchildHandle = grandchild;
  Handle<Probe> probeHandle = probe;

  // Destroyed from inside its own Update: still whole until the frame ends.
  probe->onUpdate = [&](Probe& self) {
    // The parent here is the victim, so the probe is marked through its grandparent object's
    // subtree while its own Update is running.
    self.GetObject().Parent()->Destroy();
    EXPECT_TRUE(victimHandle.Get() != nullptr);
    // Get and Alive differ in this window: the pointer still works, but the object already counts
    // as destroyed.
    EXPECT_FALSE(victimHandle.Alive());
    EXPECT_TRUE(self.IsBeingDestroyed());
    EXPECT_EQ(self.GetObject().Name(), "Grandchild");
    EXPECT_FALSE(self.GetObject().ActiveInHierarchy());
    // The victim stays in its parent's child list until the frame ends, so indices do not shift
    // during the pass.
    EXPECT_EQ(root->ChildCount(), 1u);
  };
  driver.Step();
  EXPECT_EQ(victimHandle.Get(), nullptr);
  EXPECT_EQ(grandchildHandle.Get(), nullptr);
  EXPECT_EQ(probeHandle.Get(), nullptr);
  EXPECT_EQ(root->ChildCount(), 0u);
  EXPECT_EQ(engine.FindByPath("Root/Victim"), nullptr);
}

TEST_F(ObjectTest, DestroyedComponentGetsNoMoreCalls) {
  Object* object = engine.CreateObject("O");
  auto* probe = object->AddComponent<Probe>(log, "p");
  Handle<Probe> handle = probe;
  driver.Step();
  probe->Destroy();
  // Lookup skips a destroyed component at once, before the next step removes it.
  EXPECT_EQ(object->GetComponent<Probe>(), nullptr);
  log.clear();
  driver.Step();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(handle.Get(), nullptr);
  EXPECT_EQ(object->ComponentCount(), 0u);
}

TEST_F(ObjectTest, StaleHandleStaysNullWhenItsSlotIsReused) {
  Object* first = engine.CreateObject("First");
  ObjectHandle stale = first;
  // Read now, because the object is gone after the flush.
  const std::uint32_t slot = first->HandleSlot();
  first->Destroy();
  // Carries out the pending removal without running a frame.
  engine.FlushDestroyed();
  ASSERT_EQ(stale.Get(), nullptr);
  // The freed slot is taken by the next thing made; the old handle must not see it.
  Object* second = engine.CreateObject("Second");
  // An assertion, since the checks below prove nothing unless the slot really is reused. The
  // handles then differ only by generation.
  ASSERT_EQ(second->HandleSlot(), slot);
  EXPECT_EQ(stale.Get(), nullptr);
  EXPECT_FALSE(stale.Alive());
  ObjectHandle fresh = second;
  EXPECT_EQ(fresh.Get(), second);
  EXPECT_FALSE(stale == fresh);
  EXPECT_EQ(ObjectHandle{}.Get(), nullptr);
}

TEST_F(ObjectTest, HandlesOutliveTheEngine) {
  ObjectHandle handle;
  {
    Engine other;
    handle = other.CreateObject("Temporary");
    EXPECT_NE(handle.Get(), nullptr);
  }
  // The inner engine took its objects with it, and the handle reads null instead of dangling.
  EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(ObjectTest, GetComponentFindsDerivedAndParents) {
  Object* parent = engine.CreateObject("P");
  Object* child = parent->CreateChild("C");
  auto* probe = parent->AddComponent<Probe>(log, "p");
  // A lookup by base class finds the derived component. Plain GetComponent stays on its own
  // object; only the InParent form climbs.
  EXPECT_EQ(parent->GetComponent<Component>(), probe);
  EXPECT_EQ(child->GetComponent<Probe>(), nullptr);
  EXPECT_EQ(child->GetComponentInParent<Probe>(), probe);
  EXPECT_EQ(&probe->GetObject(), parent);
}

#ifndef NDEBUG
TEST_F(ObjectTest, IndexingPastTheEndIsAProgrammerError) {
  // This style runs the test again in a fresh process for each death check, rather than only
  // forking.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  Object* parent = engine.CreateObject("P");
  parent->CreateChild("Only");
  EXPECT_EQ(parent->Child(0)->Name(), "Only");
  EXPECT_DEATH(parent->Child(1), "object.hpp:[0-9]+: assertion failed: index < _children.size");
  EXPECT_DEATH(parent->ComponentAt(0), "assertion failed: index < _components.size");
  // The count itself is the first index out of range.
  EXPECT_DEATH(engine.Root(engine.RootCount()), "assertion failed: index < _roots.size");
}
#endif

}  // namespace
}  // namespace cw
