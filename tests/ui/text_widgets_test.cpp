/*
 * Checks on a bare engine how a button and an image panel take over an existing label object. Each
 * test builds the host object, passes it a label through SetLabel, then changes the widget's state
 * and reads the outcome from both the host and the label. No frame is stepped, so a change has to
 * show as soon as the call returns.
 */
#include "ui/text_widgets.hpp"

#include <gtest/gtest.h>

#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "ui/factory.hpp"
#include "ui/palette.hpp"

namespace cw {
namespace {

class TextWidgets : public testing::Test {
 protected:
  Object* MakeLabel(Color color) {
    Object* text =
        ui::CreateLabel(engine, "Text", ui::kCommonFont, "DEAL", 35, color, Vec2{200, 80});
    // Off the origin, so that a move onto the button that reset the local position would show.
    text->SetLocalPosition(5, -3);
    return text;
  }
  Engine engine;
};

TEST_F(TextWidgets, DisabledButtonKeepsItsLabelColourAtHalfOpacity) {
  Object* object = ui::CreateButton(engine, "DealButton", "Images/bt_yellow", {220, 90});
  auto* textButton = object->AddComponent<TextButton>()->SetLabel(MakeLabel(ui::kTextYellow));
  ASSERT_NE(textButton->Label(), nullptr);
  // The label's object is moved onto the button with its local values.
  EXPECT_EQ(textButton->Label()->GetObject().Parent(), object);
  EXPECT_EQ(textButton->Label()->GetObject().LocalPosition(), (Vec3{5, -3, 0}));

  textButton->SetInteractable(false);
  EXPECT_FALSE(object->GetComponent<Button>()->Interactable());
  Color faded = ui::kTextYellow;
  faded.a = 0.5f;
  EXPECT_EQ(textButton->Label()->GetColor(), faded);
  textButton->SetInteractable(false);
  EXPECT_EQ(textButton->Label()->GetColor(), faded);  // half, not a quarter

  // The faded label no longer holds its full alpha, so the original colour must survive both
  // disables.
  textButton->SetInteractable(true);
  EXPECT_TRUE(object->GetComponent<Button>()->Interactable());
  EXPECT_EQ(textButton->Label()->GetColor(), ui::kTextYellow);
}

TEST_F(TextWidgets, AnObjectWithoutALabelIsLeftAlone) {
  Object* object = ui::CreateButton(engine, "Button", "Images/bt_pale", {100, 60});
  Object* notALabel = ui::CreateImage(engine, "Icon", "Images/star", {0, 0});
  auto* textButton = object->AddComponent<TextButton>()->SetLabel(notALabel);
  EXPECT_EQ(textButton->Label(), nullptr);
  EXPECT_EQ(notALabel->Parent(), nullptr);
  // With no label to fade, disabling must still reach the Button.
  textButton->SetInteractable(false);
  EXPECT_FALSE(object->GetComponent<Button>()->Interactable());
  EXPECT_EQ(object->AddComponent<TextBoard>()->SetLabel(nullptr)->Label(), nullptr);
}

TEST_F(TextWidgets, BoardShowsAndHidesPanelAndLabelTogether) {
  Object* panel = ui::CreateImage(engine, "WinPanel", "Images/rect", {300, 60});
  auto* board = panel->AddComponent<TextBoard>()->SetLabel(MakeLabel({1, 1, 1, 1}));
  EXPECT_EQ(board->Board(), panel->GetComponent<Image>());
  ASSERT_NE(board->Label(), nullptr);
  EXPECT_EQ(board->Label()->GetObject().Parent(), panel);
  board->SetActive(false);
  EXPECT_FALSE(panel->ActiveSelf());
  // ActiveInHierarchy counts the parents too, so this holds whether the label is switched off
  // itself or through its panel.
  EXPECT_FALSE(board->Label()->GetObject().ActiveInHierarchy());
  board->SetActive(true);
  EXPECT_TRUE(board->Label()->GetObject().ActiveInHierarchy());
}

}  // namespace
}  // namespace cw
