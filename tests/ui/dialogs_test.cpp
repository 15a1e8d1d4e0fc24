#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.hpp"
#include "ui/factory.hpp"
#include "ui/layout.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

class Dialogs : public testing::Test {
 protected:
  Dialogs() { view->SetSize(f.game.WIN_SIZE); }

  test::GameFixture f;
  Object* view = f.engine.CreateObject("GameView");
  std::vector<bool> answers;

  void Confirm() {
    f.game.ShowConfirm(view, "NOT ENOUGH CREDIT", "GET MORE COINS?", "YES", "NO",
                       [this](bool yes) { answers.push_back(yes); });
  }
  Object* Dimmer(std::size_t index = 0) const { return view->Child(index); }
};

TEST_F(Dialogs, ConfirmIsBuiltAsLaidOut) {
  Confirm();
  ASSERT_EQ(view->ChildCount(), 1u);
  Object* bg = Dimmer();
  EXPECT_EQ(bg->Name(), "BG");
  EXPECT_EQ(bg->Size(), f.game.WIN_SIZE);
  EXPECT_EQ(bg->GetComponent<Image>()->GetColor(), (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(bg->GetComponent<Image>()->GetSprite(), nullptr);

  Object* popup = bg->Find("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Size(), (Vec2{540, 340}));
  EXPECT_EQ(popup->GetComponent<Image>()->SpritePath(), "Images/popup");
  // Reference screen, banner strip 170.4: the panel centres at (0, 85.2) of the screen.
  EXPECT_NEAR(f.WorldCentre(popup).x, 0, 1e-4f);
  EXPECT_NEAR(f.WorldCentre(popup).y, 85.2f, 1e-4f);

  struct Text {
    const char* path;
    const char* text;
    int size;
    Color color;
    Vec2 box;
    Vec3 at;
  };
  const Color white{1, 1, 1, 1};
  for (const Text& t :
       {Text{"Title", "NOT ENOUGH CREDIT", 40, ui::kTextYellow, {500, 200}, {0, 100, 0}},
        Text{"Body", "GET MORE COINS?", 30, white, {500, 200}, {0, 10, 0}},
        Text{"Ok/Ok", "YES", 35, white, {240, 100}, {0, 0, 0}},
        Text{"Cancel/Cancel", "NO", 35, white, {240, 100}, {0, 0, 0}}}) {
    SCOPED_TRACE(t.path);
    Object* object = popup->FindByPath(t.path);
    ASSERT_NE(object, nullptr);
    auto* label = object->GetComponent<Label>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Text(), t.text);
    EXPECT_EQ(label->Font(), ui::kCommonFont);
    EXPECT_EQ(label->FontSize(), t.size);
    EXPECT_EQ(label->GetColor(), t.color);
    EXPECT_EQ(object->Size(), t.box);
    EXPECT_EQ(object->LocalPosition(), t.at);
  }
  for (const char* path : {"Ok/Ok", "Cancel/Cancel"}) {
    auto* outline = popup->FindByPath(path)->GetComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_EQ(outline->effectColor, (Color{0, 0, 0, 1}));
  }
  Object* ok = popup->Find("Ok");
  Object* cancel = popup->Find("Cancel");
  EXPECT_EQ(ok->LocalPosition(), (Vec3{120, -105, 0}));
  EXPECT_EQ(cancel->LocalPosition(), (Vec3{-120, -105, 0}));
  EXPECT_EQ(ok->Size(), (Vec2{220, kLeastTarget}));
  EXPECT_EQ(ok->GetComponent<Image>()->SpritePath(), "Images/bt_green");
  EXPECT_EQ(cancel->GetComponent<Image>()->SpritePath(), "Images/bt_gray");
  EXPECT_NE(ok->GetComponent<Button>(), nullptr);

  EXPECT_EQ(f.PlayedSounds(), (std::vector<test::GameFixture::Played>{{"Sounds/popup", 0.35f}}));
}

TEST_F(Dialogs, PanelCentresOverTheSafeAreaAboveTheBannerStripOnANotchedPhone) {
  test::GameFixture notch(*FindDeviceProfile("phone-notch"));
  Object* root = notch.engine.CreateObject("MainView");
  notch.game.ShowAlert(root, "T", "B", "OK");
  const Vec2 centre = notch.WorldCentre(root->FindByPath("BG/Popup"));
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  EXPECT_NEAR(centre.y, -10.67f + 141.54f / 2, 0.01f);
}

TEST_F(Dialogs, EachButtonAnswersOnceThenTheDialogIsGone) {
  for (const bool pressOk : {true, false}) {
    SCOPED_TRACE(pressOk ? "Ok" : "Cancel");
    answers.clear();
    f.platform.Audio().ClearRecords();
    Confirm();
    ObjectHandle dimmer = Dimmer();
    Object* button = Dimmer()->FindByPath(pressOk ? "Popup/Ok" : "Popup/Cancel");
    bool dialogWasUp = false;
    // The answer runs while the dialog is still there.
    button->GetComponent<Button>()->AddListener([&] { dialogWasUp = dimmer.Get() != nullptr; });
    f.Tap(button);
    EXPECT_EQ(answers, std::vector<bool>{pressOk});
    EXPECT_TRUE(dialogWasUp);
    EXPECT_EQ(dimmer.Get(), nullptr);
    EXPECT_EQ(view->ChildCount(), 0u);
    EXPECT_EQ(f.PlayedSounds(), (std::vector<test::GameFixture::Played>{{"Sounds/popup", 0.35f},
                                                                        {"Sounds/button", 1}}));
  }
}

TEST_F(Dialogs, TwoTapsInOneFrameAnswerOnce) {
  Confirm();
  auto* ok = Dimmer()->FindByPath("Popup/Ok")->GetComponent<Button>();
  auto* cancel = Dimmer()->FindByPath("Popup/Cancel")->GetComponent<Button>();
  ok->Click();
  ok->Click();
  cancel->Click();
  EXPECT_EQ(answers, std::vector<bool>{true});
  f.driver.Step();
  EXPECT_EQ(view->ChildCount(), 0u);
}

TEST_F(Dialogs, WithoutACallbackEitherButtonStillCloses) {
  for (const char* path : {"Popup/Ok", "Popup/Cancel"}) {
    f.platform.Audio().ClearRecords();
    f.game.ShowConfirm(view, "RATE", "LIKE IT?", "OK", "LATER", {});
    f.Tap(Dimmer()->FindByPath(path));
    EXPECT_EQ(view->ChildCount(), 0u) << path;
    EXPECT_EQ(f.PlayedSounds().back(), (test::GameFixture::Played{"Sounds/button", 1}));
  }
}

TEST_F(Dialogs, AlertHasOneButtonAndAnswersOnce) {
  int answered = 0;
  f.game.ShowAlert(view, "FREE COINS", "You got <color=#FFEB04>500</color> coins", "OK",
                   [&] { ++answered; });
  Object* popup = Dimmer()->Find("Popup");
  EXPECT_EQ(popup->Find("Cancel"), nullptr);
  Object* ok = popup->Find("Ok");
  EXPECT_EQ(ok->LocalPosition(), (Vec3{0, -105, 0}));
  EXPECT_EQ(f.PlayedSounds(), (std::vector<test::GameFixture::Played>{{"Sounds/popup", 0.5f}}));
  const Vec2 okAt = f.WorldCentre(ok);
  f.Tap(ok);
  // Tapping the same place again reaches nothing of the dialog.
  TapAt(f.engine.Pointers(), okAt, [this] { f.driver.Step(); });
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(view->ChildCount(), 0u);

  // No action at all.
  f.game.ShowAlert(view, "T", "B", "OK");
  f.Tap(Dimmer()->FindByPath("Popup/Ok"));
  EXPECT_EQ(view->ChildCount(), 0u);
}

// The dimmer blocks everything under it; the newest dialog draws and answers on top, and closing
// it leaves the older one up.
TEST_F(Dialogs, DialogsAreModalAndTheNewestIsOnTop) {
  int under = 0;
  Object* deal =
      ui::CreateButton(f.engine, "DealButton", "Images/bt_yellow", {200, 80}, [&] { ++under; });
  deal->SetParent(view);
  deal->SetLocalPosition(120, -14.8f);  // right under the dialog's Ok
  Confirm();
  f.game.ShowConfirm(view, "SECOND", "", "A", "B", [this](bool yes) { answers.push_back(!yes); });
  ASSERT_EQ(view->ChildCount(), 3u);
  Object* newest = Dimmer(2);
  EXPECT_EQ(HitTest(f.engine, f.WorldCentre(newest->FindByPath("Popup/Ok"))),
            newest->FindByPath("Popup/Ok"));
  f.Tap(newest->FindByPath("Popup/Ok"));
  EXPECT_EQ(answers, std::vector<bool>{false});
  ASSERT_EQ(view->ChildCount(), 2u);
  EXPECT_EQ(Dimmer(1)->FindByPath("Popup/Title")->GetComponent<Label>()->Text(),
            "NOT ENOUGH CREDIT");
  f.Tap(Dimmer(1)->FindByPath("Popup/Ok"));
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(under, 0);
  // With the dialogs gone the button under them answers again.
  f.Tap(deal);
  EXPECT_EQ(under, 1);
}

TEST_F(Dialogs, SoundOffStillAnswers) {
  f.game.isSound = false;
  Confirm();
  f.Tap(Dimmer()->FindByPath("Popup/Cancel"));
  EXPECT_EQ(answers, std::vector<bool>{false});
  EXPECT_TRUE(f.PlayedSounds().empty());
}

TEST_F(Dialogs, HiddenViewHidesItsDialog) {
  Confirm();
  view->SetActive(false);
  EXPECT_FALSE(Dimmer()->FindByPath("Popup/Ok")->ActiveInHierarchy());
  view->SetActive(true);
  EXPECT_TRUE(Dimmer()->FindByPath("Popup/Ok")->ActiveInHierarchy());
}

}  // namespace
}  // namespace cw
