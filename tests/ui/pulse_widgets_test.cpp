/*
 * Checks the wave function PingPong01 and the Effect and Blink components on an engine stepped by
 * hand. The fixture tests build an object with the ui factory, start a component on it and advance
 * the driver by chosen times, reading colour, scale or lifetime in between. Expected values follow
 * from the sum of the steps so far, so a test's steps can't be reordered.
 */
#include "ui/pulse_widgets.hpp"

#include <gtest/gtest.h>

#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "ui/factory.hpp"
#include "widgets/image.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

TEST(PingPong, RisesThenFalls) {
  EXPECT_FLOAT_EQ(PingPong01(0), 0);
  EXPECT_FLOAT_EQ(PingPong01(0.25), 0.25f);
  EXPECT_FLOAT_EQ(PingPong01(1), 1);
  EXPECT_FLOAT_EQ(PingPong01(1.5), 0.5f);
  EXPECT_FLOAT_EQ(PingPong01(2), 0);
  // The wave repeats every 2: 3.25 is 1.25 into its second round, and 2 - 1.25 gives 0.75.
  EXPECT_FLOAT_EQ(PingPong01(3.25), 0.75f);
}

class Pulses : public testing::Test {
 protected:
  Engine engine;
  // Declared after the engine it refers to, so it is built later and destroyed first.
  FrameDriver driver{engine};
};

TEST_F(Pulses, OpacityPulseLastsItsPeriodAndGivesTheColourBack) {
  constexpr Color kRed{1, 0, 0, 1};
  Object* object = ui::CreateImage(engine, "Glow", "Images/rect", {100, 100}, kRed);
  auto* image = object->GetComponent<Image>();
  auto* effect = object->AddComponent<Effect>();
  effect->RunEffect();  // period 2, once, opacity 0.1 to 1
  driver.StepSeconds(0.5);
  // The rise takes half the 2 s period, so 0.5 s is halfway up: 0.55.
  EXPECT_NEAR(image->GetColor().a, 0.1f + 0.9f * 0.5f, 0.01f);
  EXPECT_EQ(image->GetColor().g, 1);  // white while pulsing
  driver.StepSeconds(0.5);
  EXPECT_NEAR(image->GetColor().a, 1, 0.01f);
  driver.StepSeconds(0.9);
  EXPECT_TRUE(effect->IsRunningEffect());
  driver.StepSeconds(0.15);  // a little over 2 s
  EXPECT_FALSE(effect->IsRunningEffect());
  EXPECT_EQ(image->GetColor(), kRed);
}

TEST_F(Pulses, ScalePulseEndsByRemovingItsObject) {
  Object* object = ui::CreateImage(engine, "Pop", "Images/star", {0, 0});
  // The object goes during the second step, so only the handle may be read after it.
  ObjectHandle handle = object;
  auto* effect = object->AddComponent<Effect>();
  effect->RunPop(2, 1, 0.5f, 1.5f);
  driver.StepSeconds(1);
  EXPECT_NEAR(object->LocalScale().x, 1.5f, 0.01f);
  driver.StepSeconds(1.1);
  EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(Pulses, NoTimesRunsUntilStopped) {
  Object* object = ui::CreateImage(engine, "Pop", "Images/star", {0, 0});
  auto* effect = object->AddComponent<Effect>();
  effect->RunPop(1, 0);
  driver.StepSeconds(5);
  EXPECT_TRUE(effect->IsRunningPop());
  effect->StopPop();
  EXPECT_EQ(object->LocalScale().x, 0);
  // No frame has been stepped since the stop, so the raw pointer can still be read.
  EXPECT_TRUE(object->IsBeingDestroyed());
}

TEST_F(Pulses, BlinkFadesOnHalfSecondsAndPausesWhilePressed) {
  Object* button = ui::CreateButton(engine, "Bonus", "Images/bt_yellow", {200, 80});
  auto* blink = button->AddComponent<Blink>();
  blink->startBlink("Images/star");
  Object* cover = blink->Cover();
  ASSERT_NE(cover, nullptr);
  // A second start must reuse the cover, not stack another child on the button.
  blink->startBlink("Images/star");
  EXPECT_EQ(blink->Cover(), cover);
  EXPECT_EQ(button->ChildCount(), 1u);
  EXPECT_EQ(cover->Size(), engine.Sprites().Load("Images/star")->Size());
  auto* image = cover->GetComponent<Image>();
  EXPECT_EQ(image->GetColor(), (Color{1, 1, 1, 0}));

  driver.StepSeconds(0.5);  // a half second: opaque
  EXPECT_NEAR(image->GetColor().a, 1, 1e-3f);
  driver.StepSeconds(0.25);
  EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-3f);

  // Pressed (through the highlight lying over the button): hidden and still.
  int clicks = 0;
  button->GetComponent<Button>()->AddListener([&] { ++clicks; });
  engine.Pointers().Queue({PointerInput::Type::Down, 0, {0, 0}});
  driver.Step();
  EXPECT_TRUE(blink->IsPaused());
  EXPECT_EQ(image->GetColor().a, 0);
  driver.StepSeconds(0.25);
  EXPECT_EQ(image->GetColor().a, 0);
  engine.Pointers().Queue({PointerInput::Type::Up, 0, {0, 0}});
  driver.Step();
  EXPECT_FALSE(blink->IsPaused());
  EXPECT_EQ(clicks, 1);
  // The release frame only ends the pause; the fade is checked one frame later.
  driver.Step();
  EXPECT_GT(image->GetColor().a, 0);
}

}  // namespace
}  // namespace cw
