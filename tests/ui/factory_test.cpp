/*
 * Builds images, labels and buttons through the cw::ui helpers on a bare engine and checks what
 * comes out: parent, position, size, sprite mode, text fitting and click handling. The tests share
 * a fixture that holds an engine and a frame driver, with no game controller behind them. The
 * checks read the finished object and its components directly, except in the touch test, which
 * also sends taps through the pointer router and steps frames. The size rule of images runs as a
 * parameterised test over a table of sizes.
 */
#include <gtest/gtest.h>

#include "backends/headless/script_runner.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

constexpr Color kRed{1, 0, 0, 1};

class Factory : public testing::Test {
 protected:
  // The driver is built from this engine, so the engine must stay declared first: members are
  // constructed in declaration order and destroyed in reverse.
  Engine engine;
  FrameDriver driver{engine};
};

TEST_F(Factory, MadeObjectsAreUnattachedAndUnplacedUntilTheCallerAttachesThem) {
  Object* view = engine.CreateObject("View");
  view->SetLocalPosition(100, 50);
  Object* image = ui::CreateImage(engine, "Panel", "Images/popup", {300, 200}, kRed);
  Object* label = ui::CreateLabel(engine, "", ui::kCommonFont, "HI", 30, kRed, Vec2{10, 10});
  Object* button = ui::CreateButton(engine, "Go", "Images/bt_green", {0, 0});
  for (Object* made : {image, label, button}) {
    EXPECT_EQ(made->Parent(), nullptr);
    EXPECT_EQ(made->LocalPosition(), (Vec3{0, 0, 0}));
  }
  EXPECT_EQ(image->Name(), "Panel");
  EXPECT_FALSE(label->Name().empty());  // no name given: the default one

  // Attached with its local values, then placed: the order does not matter.
  image->SetParent(view);
  image->SetLocalPosition(-20, 30);
  button->SetLocalPosition(-20, 30);
  button->SetParent(view);
  EXPECT_EQ(image->Size(), (Vec2{300, 200}));
  // With the view unscaled at (100, 50), both centres come to (80, 80). The image was attached
  // first and the button placed first, so a SetParent that rewrote local values would make them
  // differ.
  EXPECT_EQ(image->WorldTransform().Apply({0, 0}), button->WorldTransform().Apply({0, 0}));
  EXPECT_EQ(view->Find("Panel"), image);
}

TEST_F(Factory, AttachKeepsTheLocalValuesAndPlacesTheChild) {
  Object* parent = engine.CreateObject("Parent");
  parent->SetLocalPosition(100, 50);
  parent->SetLocalScale(2);
  Object* child = ui::CreateImage(engine, "Child", "", {10, 10}, kRed);
  child->SetLocalScale(0.5f);
  EXPECT_EQ(ui::Attach(child, parent, -20, 30), child);
  EXPECT_EQ(child->Parent(), parent);
  EXPECT_EQ(child->LocalPosition(), (Vec3{-20, 30, 0}));
  EXPECT_EQ(child->LocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
  // The parent's scale applies to the child's place: 100 + 2 * -20 = 60 and 50 + 2 * 30 = 110. The
  // child's own scale of 0.5 does not move its centre.
  EXPECT_EQ(child->WorldTransform().Apply({0, 0}), (Vec2{60, 110}));
  // Without a parent only the place changes.
  Object* root = ui::CreateImage(engine, "Root", "", {10, 10}, kRed);
  ui::Attach(root, nullptr, Vec2{7, 8});
  EXPECT_EQ(root->Parent(), nullptr);
  EXPECT_EQ(root->LocalPosition(), (Vec3{7, 8, 0}));
}

struct SizeCase {
  const char* name;
  Vec2 size;
  bool ownSize;
};

// Factory already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ImageSize : public Factory, public testing::WithParamInterface<SizeCase> {};

// (0, 0), or anything whose squared length is below 1e-10, means the sprite's own size in the
// plain mode; any other size is set with the nine-slice mode.
TEST_P(ImageSize, ZeroMeansTheSpritesOwnSize) {
  const SizeCase& c = GetParam();
  Object* object = ui::CreateImage(engine, "Image", "Images/bt_green", c.size, kRed);
  auto* image = object->GetComponent<Image>();
  // An assertion, because the branch below reads the sprite's size through this pointer.
  ASSERT_NE(image->GetSprite(), nullptr);
  if (c.ownSize) {
    EXPECT_EQ(object->Size(), image->GetSprite()->Size());
    EXPECT_EQ(image->Type(), ImageType::Simple);
  } else {
    EXPECT_EQ(object->Size(), c.size);
    EXPECT_EQ(image->Type(), ImageType::Sliced);
  }
  EXPECT_EQ(image->GetColor(), kRed);
}

// The two middle cases stand on either side of the limit: 5e-6 squared twice is 5e-11, below
// 1e-10, while 1e-4 squared is 1e-8, above it. GoogleTest builds test names from the case names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Sizes, ImageSize,
                         testing::Values(SizeCase{"zero", {0, 0}, true},
                                         SizeCase{"almost_zero", {5e-6f, 5e-6f}, true},
                                         SizeCase{"small", {1e-4f, 0}, false},
                                         SizeCase{"wide", {220, 60}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(Factory, ImagesWithoutAPictureArePlainRectangles) {
  // No path: a plain rectangle in the colour, at the given size.
  Object* plain = ui::CreateImage(engine, "BG", "", {640, 1136}, Color{0, 0, 0, 0.5f});
  EXPECT_EQ(plain->GetComponent<Image>()->GetSprite(), nullptr);
  EXPECT_EQ(plain->Size(), (Vec2{640, 1136}));
  // A path that names nothing, at size (0, 0): the kit's default size stays.
  const Vec2 defaultSize = engine.CreateObject("Plain")->Size();
  Object* missing = ui::CreateImage(engine, "Missing", "Images/no_such_art", {0, 0}, kRed);
  EXPECT_EQ(missing->GetComponent<Image>()->GetSprite(), nullptr);
  EXPECT_EQ(missing->Size(), defaultSize);
  // The path stays readable although no sprite was found for it, so SpritePath tells what was
  // asked for, not what was loaded.
  EXPECT_EQ(missing->GetComponent<Image>()->SpritePath(), "Images/no_such_art");
}

TEST_F(Factory, OtherImageOverloads) {
  Object* white = ui::CreateImage(engine, "White", "Images/rect", {50, 40});
  EXPECT_EQ(white->GetComponent<Image>()->GetColor(), (Color{1, 1, 1, 1}));
  EXPECT_EQ(white->GetComponent<Image>()->Type(), ImageType::Sliced);

  const std::shared_ptr<const Sprite> star = engine.Sprites().Load("Images/star");
  ASSERT_NE(star, nullptr);
  Object* fromSprite = ui::CreateImage(engine, "Star", star, {0, 0}, kRed);
  EXPECT_EQ(fromSprite->GetComponent<Image>()->GetSprite(), star);
  EXPECT_EQ(fromSprite->Size(), star->Size());
  // The written-out pointer type selects the overload that takes a sprite. A null sprite still
  // gets the size asked for.
  Object* none = ui::CreateImage(engine, "None", std::shared_ptr<const Sprite>{}, {20, 20}, kRed);
  EXPECT_EQ(none->GetComponent<Image>()->GetSprite(), nullptr);
  EXPECT_EQ(none->Size(), (Vec2{20, 20}));
}

// Images take touches and block whatever lies under them; labels never take one, so a label on
// a button leaves the press to the button.
TEST_F(Factory, ImagesTakeTouchesAndLabelsNever) {
  // The button's handler captures this local by reference, and the engine outlives it as a fixture
  // member, so no click may be delivered after the test body ends.
  int clicks = 0;
  Object* button =
      ui::CreateButton(engine, "Button", "Images/bt_green", {200, 80}, [&] { ++clicks; });
  // At 300 by 100 the label covers the whole 200 by 80 button, so the hit test at the centre
  // passes through it to reach the button.
  Object* label = ui::CreateLabel(engine, "Text", ui::kCommonFont, "TAP", 30, kRed, Vec2{300, 100});
  label->SetParent(button);
  EXPECT_EQ(HitTest(engine, {0, 0}), button);
  TapAt(engine.Pointers(), {0, 0}, [this] { driver.Step(); });
  EXPECT_EQ(clicks, 1);

  // A label alone takes nothing; an image over the button takes the press away from it.
  Object* lone = ui::CreateLabel(engine, "Lone", ui::kCommonFont, "X", 30, kRed, Vec2{50, 50});
  lone->SetLocalPosition(500, 0);
  // The button ends at x = 100, so nothing but the label lies at x = 500 and a null result shows
  // that the label itself was skipped.
  EXPECT_EQ(HitTest(engine, {500, 0}), nullptr);
  // The cover has no sprite and is half transparent, yet it still takes the press: neither a
  // picture nor full opacity is needed to block what lies below.
  Object* cover = ui::CreateImage(engine, "Cover", "", {640, 1136}, Color{0, 0, 0, 0.5f});
  EXPECT_EQ(HitTest(engine, {0, 0}), cover);
  TapAt(engine.Pointers(), {0, 0}, [this] { driver.Step(); });
  EXPECT_EQ(clicks, 1);
}

TEST_F(Factory, LabelInABox) {
  Object* object = ui::CreateLabel(engine, "Title", ui::kNarrowFont, "BET\n<size=20>PER</size>", 40,
                                   ui::kTextYellow, Vec2{500, 200});
  auto* label = object->GetComponent<Label>();
  EXPECT_EQ(label->Font(), "Fonts/Roboto-BoldCondensed");
  EXPECT_EQ(label->Text(), "BET\n<size=20>PER</size>");
  EXPECT_EQ(label->FontSize(), 40);
  EXPECT_TRUE(label->BestFit());
  // The size asked for is also the upper limit of the fitting, so the text may shrink to stay in
  // the box but does not grow past 40.
  EXPECT_EQ(label->BestFitMax(), 40);
  EXPECT_EQ(label->GetColor(), ui::kTextYellow);
  EXPECT_EQ(label->Anchor(), TextAnchor::MiddleCenter);
  EXPECT_FLOAT_EQ(label->LineSpacing(), 1);
  EXPECT_EQ(object->Size(), (Vec2{500, 200}));

  Object* left = ui::CreateLabel(engine, "Left", ui::kCommonFont, "A", 0, kRed, Vec2{80, 40},
                                 TextAnchor::LowerLeft, 0.8f);
  auto* leftLabel = left->GetComponent<Label>();
  EXPECT_EQ(leftLabel->Anchor(), TextAnchor::LowerLeft);
  EXPECT_FLOAT_EQ(leftLabel->LineSpacing(), 0.8f);
  // No size of its own: the kit's default size stays and the text still shrinks to fit.
  EXPECT_EQ(leftLabel->FontSize(), Label().FontSize());
  EXPECT_EQ(leftLabel->BestFitMax(), Label().BestFitMax());
  EXPECT_TRUE(leftLabel->BestFit());
}

TEST_F(Factory, LabelWithoutABoxFitsAsAsked) {
  const Vec2 defaultBox = engine.CreateObject("Plain")->Size();
  struct Case {
    int fontSize;
    bool bestFit;
    bool expectFit;
  };
  // The expected result is bestFit or a font size of zero or less: {-1, false} still fits, because
  // without a usable size the text has to be fitted, while {30, false} keeps its fixed size.
  for (const Case c : {Case{30, true, true}, Case{30, false, false}, Case{0, false, true},
                       Case{-1, false, true}, Case{0, true, true}}) {
    SCOPED_TRACE(testing::Message() << "size " << c.fontSize << " fit " << c.bestFit);
    Object* object =
        ui::CreateLabel(engine, "L", ui::kCommonFont, "TEXT", c.fontSize, kRed, c.bestFit);
    auto* label = object->GetComponent<Label>();
    EXPECT_EQ(label->BestFit(), c.expectFit);
    EXPECT_EQ(object->Size(), defaultBox);
    if (c.fontSize > 0) {
      EXPECT_EQ(label->FontSize(), c.fontSize);
      // This holds for {30, false} too: the limit follows the font size even while fitting is off.
      EXPECT_EQ(label->BestFitMax(), c.fontSize);
    }
  }
}

TEST_F(Factory, ButtonKeepsTintFeedbackUnlessASpriteIsNamed) {
  Object* plain = ui::CreateButton(engine, "Plain", "Images/bt_gray", {220, 60});
  auto* button = plain->GetComponent<Button>();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->TargetGraphic(), plain->GetComponent<Image>());
  EXPECT_EQ(button->GetTransition(), Transition::ColorTint);
  // No handler was passed, so none is registered; an empty one does not count as a listener.
  EXPECT_EQ(button->ListenerCount(), 0u);
  EXPECT_EQ(plain->GetComponent<Image>()->Type(), ImageType::Sliced);
  EXPECT_EQ(plain->GetComponent<Image>()->GetColor(), (Color{1, 1, 1, 1}));

  // Only a disabled sprite: swaps to it when disabled, and shows its own sprite when pressed.
  Object* swap =
      ui::CreateButton(engine, "Swap", "Images/bt_green", {0, 0}, {}, "", "Images/bt_gray");
  auto* swapButton = swap->GetComponent<Button>();
  auto* image = swap->GetComponent<Image>();
  EXPECT_EQ(swapButton->GetTransition(), Transition::SpriteSwap);
  EXPECT_EQ(image->Type(), ImageType::Simple);
  // The swap shows without a frame being stepped, since ActiveSprite is read straight after the
  // state changes.
  swapButton->SetInteractable(false);
  ASSERT_NE(image->ActiveSprite(), nullptr);
  EXPECT_EQ(image->ActiveSprite()->path, "Images/bt_gray");
  swapButton->SetInteractable(true);
  // Calls the handler directly, without the pointer router. The button was made interactive again
  // first, so the pressed state is what decides the sprite.
  swapButton->OnPointerDown({});
  EXPECT_EQ(image->ActiveSprite()->path, "Images/bt_green");
}

}  // namespace
}  // namespace cw
