#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/scroll_rect.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

TEST(NineSlice, CornersKeepTheirSizeAndTheMiddleStretches) {
  Sprite sprite;
  sprite.widthPx = 100;
  sprite.heightPx = 60;
  sprite.pixelsPerUnit = 2;  // the borders are half as many units as pixels
  sprite.borderLeft = 20;
  sprite.borderRight = 10;
  sprite.borderBottom = 16;
  sprite.borderTop = 8;
  const std::vector<SlicePiece> pieces = SliceSprite(sprite, {-100, -50, 200, 100}, true);
  ASSERT_EQ(pieces.size(), 9u);
  // Top-left corner: PNG pixels (0,0)-(20,8), drawn 10 x 4 units at the top-left.
  EXPECT_EQ(pieces[0].source, (Rect{0, 0, 20, 8}));
  EXPECT_EQ(pieces[0].dest, (Rect{-100, 46, 10, 4}));
  // Centre: the PNG's middle stretched over what the borders leave.
  EXPECT_EQ(pieces[4].source, (Rect{20, 8, 70, 36}));
  EXPECT_EQ(pieces[4].dest, (Rect{-90, -42, 185, 88}));
  // Bottom-right corner.
  EXPECT_EQ(pieces[8].source, (Rect{90, 44, 10, 16}));
  EXPECT_EQ(pieces[8].dest, (Rect{95, -50, 5, 8}));

  // Smaller than the borders: they shrink in proportion and nothing is left in the middle.
  const std::vector<SlicePiece> small = SliceSprite(sprite, {0, 0, 10, 6}, true);
  float width = 0;
  for (const SlicePiece& p : small) {
    if (p.dest.y == 0) width += p.dest.w;
  }
  EXPECT_FLOAT_EQ(width, 10);
  for (const SlicePiece& p : small) EXPECT_NE(p.source, (Rect{20, 8, 70, 36}));

  // Simple drawing, or a sprite without borders, is one piece.
  EXPECT_EQ(SliceSprite(sprite, {0, 0, 5, 5}, false).size(), 1u);
  sprite.borderLeft = sprite.borderRight = sprite.borderTop = sprite.borderBottom = 0;
  EXPECT_EQ(SliceSprite(sprite, {0, 0, 5, 5}, true).size(), 1u);
}

class UiTest : public ::testing::Test {
 protected:
  Engine engine;
  FrameDriver driver{engine};
  Object* root = engine.CreateObject("Root");

  Object* MakeImage(Object* parent, const char* name, Vec2 size, Vec2 at) {
    Object* object = parent->CreateChild(name);
    object->AddComponent<Image>();
    object->SetSize(size);
    object->SetLocalPosition(at.x, at.y);
    return object;
  }
  void Tap(Vec2 at) {
    engine.Pointers().Queue({PointerInput::Type::Down, 1, at, true});
    driver.Step();
    engine.Pointers().Queue({PointerInput::Type::Up, 1, at, true});
    driver.Step();
  }
};

TEST_F(UiTest, HitTestTakesTheTopmostTarget) {
  root->SetSize({1000, 1000});  // no graphic: takes nothing itself
  Object* back = MakeImage(root, "Back", {200, 200}, {0, 0});
  Object* front = MakeImage(root, "Front", {100, 100}, {50, 0});
  Object* child = MakeImage(back, "Child", {40, 40}, {-60, 0});
  Object* text = root->CreateChild("Text");
  text->SetSize({500, 500});
  text->AddComponent<Label>()->SetText("covers everything");
  Object* hidden = MakeImage(root, "Hidden", {500, 500}, {0, 0});
  hidden->SetActive(false);

  EXPECT_EQ(HitTest(engine, {60, 0}), front);   // the later sibling covers the earlier one
  EXPECT_EQ(HitTest(engine, {-60, 0}), child);  // a child draws over its parent
  EXPECT_EQ(HitTest(engine, {-20, 80}), back);  // the label above does not block
  EXPECT_EQ(HitTest(engine, {400, 400}), nullptr);
  back->GetComponent<Image>()->SetRaycastTarget(false);
  EXPECT_EQ(HitTest(engine, {-20, 80}), nullptr);
  // A later root draws over an earlier one: a full-screen dimmer is modal.
  Object* dimmer = engine.CreateObject("Dimmer");
  dimmer->AddComponent<Image>();
  dimmer->SetSize({1000, 1000});
  EXPECT_EQ(HitTest(engine, {60, 0}), dimmer);
}

TEST_F(UiTest, MaskedChildrenAreHitOnlyInsideTheMask) {
  Object* view = MakeImage(root, "View", {100, 100}, {0, 0});
  view->AddComponent<Mask>(false);
  Object* content = MakeImage(view, "Content", {100, 400}, {0, -150});
  EXPECT_EQ(HitTest(engine, {0, 0}), content);
  EXPECT_EQ(HitTest(engine, {0, -120}), nullptr);  // on the content, outside the view
}

TEST_F(UiTest, ButtonTintFollowsPressAndInteractable) {
  Object* object = MakeImage(root, "Button", {100, 50}, {0, 0});
  auto* image = object->GetComponent<Image>();
  auto* button = object->AddComponent<Button>();
  image->SetColor({1, 0, 0, 1});
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  driver.Step();
  EXPECT_EQ(image->DrawColor(), (Color{1, 0, 0, 1}));

  engine.Pointers().Queue({PointerInput::Type::Down, 1, {0, 0}, true});
  driver.Step();
  EXPECT_TRUE(button->IsPressed());
  EXPECT_NEAR(image->DrawColor().r, 0.784f, 1e-3);
  EXPECT_EQ(image->GetColor(), (Color{1, 0, 0, 1}));  // the colour itself is untouched
  engine.Pointers().Queue({PointerInput::Type::Up, 1, {0, 0}, true});
  driver.Step();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(image->DrawColor(), (Color{1, 0, 0, 1}));

  button->SetInteractable(false);
  EXPECT_NEAR(image->DrawColor().a, 0.502f, 1e-3);
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  object->SetActive(false);
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, SpriteSwapAndNoFeedback) {
  Object* object = MakeImage(root, "Button", {100, 50}, {0, 0});
  auto* image = object->GetComponent<Image>();
  auto* button = object->AddComponent<Button>();
  button->SetTransition(Transition::None);
  engine.Pointers().Queue({PointerInput::Type::Down, 1, {0, 0}, true});
  driver.Step();
  EXPECT_EQ(image->DrawColor(), (Color{1, 1, 1, 1}));
  button->SetTransition(Transition::SpriteSwap);
  EXPECT_EQ(image->ActiveSprite(), nullptr);  // no pressed sprite given: the sprite stays
  EXPECT_EQ(image->DrawColor(), (Color{1, 1, 1, 1}));
}

TEST_F(UiTest, ListenersRunInOrderAndMayDestroyTheirButton) {
  Object* object = MakeImage(root, "Button", {100, 50}, {0, 0});
  auto* button = object->AddComponent<Button>();
  std::vector<int> order;
  ObjectHandle handle = object;
  button->AddListener([&] {
    order.push_back(1);
    object->Destroy();
  });
  button->AddListener([&] {
    // Still whole during the frame it was destroyed in.
    order.push_back(handle.Get() != nullptr && handle->Name() == "Button" ? 2 : -2);
  });
  Tap({0, 0});
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(UiTest, ChildImageOnAButtonStillClicksIt) {
  Object* object = MakeImage(root, "Card", {100, 150}, {0, 0});
  auto* button = object->AddComponent<Button>();
  MakeImage(object, "Held", {80, 30}, {0, 0});
  int clicks = 0;
  button->AddListener([&] { ++clicks; });
  Tap({0, 0});
  EXPECT_EQ(clicks, 1);
}

// Records drag events on its object.
class DragProbe : public Component {
 public:
  std::vector<std::string> log;
  void OnBeginDrag(const PointerEvent&) override { log.push_back("begin"); }
  void OnDrag(const PointerEvent&) override { log.push_back("drag"); }
  void OnEndDrag(const PointerEvent&) override { log.push_back("end"); }
  void OnPointerExit(const PointerEvent&) override { log.push_back("exit"); }
  bool HandlesDrag() const override { return true; }
};

TEST_F(UiTest, DragFromAButtonGoesToTheRowAndDoesNotClick) {
  Object* row = root->CreateChild("Row");
  row->SetSize({500, 150});
  auto* probe = row->AddComponent<DragProbe>();
  Object* card = MakeImage(row, "Card", {100, 150}, {-200, 0});
  MakeImage(row, "Other", {100, 150}, {0, 0});
  int clicks = 0;
  card->AddComponent<Button>()->AddListener([&] { ++clicks; });

  engine.Pointers().Queue({PointerInput::Type::Down, 1, {-200, 0}, true});
  driver.Step();
  engine.Pointers().Queue({PointerInput::Type::Move, 1, {-196, 0}, true});  // under the threshold
  driver.Step();
  EXPECT_TRUE(probe->log.empty());
  engine.Pointers().Queue({PointerInput::Type::Move, 1, {0, 0}, true});     // onto the other cell
  engine.Pointers().Queue({PointerInput::Type::Move, 1, {-200, 0}, true});  // back on the card
  engine.Pointers().Queue({PointerInput::Type::Up, 1, {-200, 0}, true});
  driver.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(probe->log, (std::vector<std::string>{"begin", "drag", "drag", "end", "exit"}));

  // A small wobble is still a tap.
  probe->log.clear();
  engine.Pointers().Queue({PointerInput::Type::Down, 1, {-200, 0}, true});
  engine.Pointers().Queue({PointerInput::Type::Up, 1, {-195, 3}, true});
  driver.Step();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, LeavingAnObjectSendsExit) {
  Object* row = root->CreateChild("Row");
  row->SetSize({500, 150});
  auto* probe = row->AddComponent<DragProbe>();
  MakeImage(row, "A", {100, 150}, {-100, 0});
  MakeImage(row, "B", {100, 150}, {100, 0});
  engine.Pointers().Queue({PointerInput::Type::Down, 1, {-100, 0}, true});
  engine.Pointers().Queue({PointerInput::Type::Move, 1, {100, 0}, true});  // A to B: still on Row
  driver.Step();
  EXPECT_EQ(std::count(probe->log.begin(), probe->log.end(), "exit"), 0);
  engine.Pointers().Queue({PointerInput::Type::Move, 1, {100, 400}, true});  // off the row
  driver.Step();
  EXPECT_EQ(std::count(probe->log.begin(), probe->log.end(), "exit"), 1);
}

TEST_F(UiTest, ToggleFlipsOnTapAndCanBeSetWithoutNotify) {
  Object* box = MakeImage(root, "Box", {50, 50}, {0, 0});
  Object* check = MakeImage(box, "Check", {50, 50}, {0, 0});
  auto* toggle = box->AddComponent<Toggle>();
  toggle->SetCheckGraphic(check->GetComponent<Image>());
  std::vector<bool> heard;
  toggle->AddListener([&](bool on) { heard.push_back(on); });
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(check->GetComponent<Image>()->DrawColor().a, 1);

  Tap({0, 0});  // the tap lands on the check, a child: the toggle still takes it
  EXPECT_FALSE(toggle->IsOn());
  EXPECT_EQ(check->GetComponent<Image>()->DrawColor().a, 0);
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(toggle->IsOn());
  EXPECT_EQ(check->GetComponent<Image>()->DrawColor().a, 1);
  toggle->SetIsOn(true);  // no change: no notice
  toggle->SetIsOn(false);
  EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(UiTest, ScrollViewDragsCoastsAndSpringsBack) {
  Object* view = MakeImage(root, "View", {200, 200}, {0, 0});
  view->AddComponent<Mask>();
  Object* content = MakeImage(view, "Content", {200, 1000}, {0, -400});  // top at the view's top
  auto* scroll = view->AddComponent<ScrollRect>(content);
  Object* button = MakeImage(content, "Item", {200, 50}, {0, 400});
  int clicks = 0;
  button->AddComponent<Button>()->AddListener([&] { ++clicks; });

  // Drag up by 60 across several frames, starting on the button: the view scrolls, no click.
  engine.Pointers().Queue({PointerInput::Type::Down, 1, {0, 0}, true});
  driver.Step();
  for (int i = 1; i <= 6; ++i) {
    engine.Pointers().Queue(
        {PointerInput::Type::Move, 1, {0, 10.0f * static_cast<float>(i)}, true});
    driver.Step();
  }
  EXPECT_NEAR(content->LocalPosition().y, -340, 1e-3);
  engine.Pointers().Queue({PointerInput::Type::Up, 1, {0, 60}, true});
  driver.Step();
  EXPECT_EQ(clicks, 0);
  // Inertia carries it on, slowing down, and then it stops.
  const float released = content->LocalPosition().y;
  driver.Step(5);
  EXPECT_GT(content->LocalPosition().y, released);
  driver.StepSeconds(5);
  EXPECT_EQ(scroll->Velocity(), 0);

  // Pulled down past the top end: the content follows less than the finger, then springs back.
  content->SetLocalPosition(0, -400);
  engine.Pointers().Queue({PointerInput::Type::Down, 1, {0, 0}, true});
  driver.Step();
  for (int i = 1; i <= 10; ++i) {
    engine.Pointers().Queue(
        {PointerInput::Type::Move, 1, {0, -10.0f * static_cast<float>(i)}, true});
    driver.Step();
  }
  EXPECT_GT(content->LocalPosition().y, -500);
  EXPECT_LT(content->LocalPosition().y, -400);
  engine.Pointers().Queue({PointerInput::Type::Up, 1, {0, -100}, true});
  driver.StepSeconds(2);
  EXPECT_NEAR(content->LocalPosition().y, -400, 0.05);
  EXPECT_EQ(scroll->Overshoot(), 0);
}

TEST_F(UiTest, LabelNeverTakesTouchesAndFitsItsBox) {
  Object* object = root->CreateChild("Label");
  object->SetSize({100, 100});
  auto* label = object->AddComponent<Label>();
  label->SetRaycastTarget(true);
  EXPECT_FALSE(label->IsTouchTarget());
  label->SetText("ABCDEFGHIJ");
  label->SetBestFit(true);
  label->SetBestFitRange(1, 40);
  EXPECT_EQ(label->Layout().fontSize, 20);  // half-em glyphs of the stand-in measurer
}

}  // namespace
}  // namespace cw
