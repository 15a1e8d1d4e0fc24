/*
 * Builds confirm and alert dialogs and checks their layout, their answers and their removal. The
 * Dialogs fixture works on a bare engine: it calls the ui builders under a plain view, taps
 * through the pointer router and counts answers and clicks in its own fields. The last test goes
 * through a started game instead, where ShowConfirm and ShowAlert put the dialog up a frame later
 * and the recorded audio is compared as well. In both, an answer arrives during the click, while
 * the dialog leaves the tree only as frames are stepped.
 */
#include "ui/dialogs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/layout_units.hpp"
#include "controller/views.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/pointer_router.hpp"
#include "settings/preference_keys.hpp"
#include "support/started_game.hpp"
#include "ui/factory.hpp"
#include "ui/layout.hpp"
#include "ui/palette.hpp"
#include "widgets/effects.hpp"
#include "widgets/image.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

// The game's layout units of a device, as its early start-up computes them.
ui::ScreenUnits UnitsOf(const ScreenMetrics& screen) {
  // The screen is computed first and the banner estimated next, so the units read at the end
  // reflect both.
  LayoutUnits units;
  units.ComputeLayoutUnits(screen);
  units.EstimateBannerHeight();
  return units.Units();
}

Vec2 WorldCentre(const Object* object) {
  return object->WorldTransform().Apply({0, 0});
}

// The dialogs built on an engine alone, over a view of the reference screen.
class Dialogs : public testing::Test {
 protected:
  // The view takes the frame's size here because both members are already initialised when the
  // constructor body runs.
  Dialogs() { view->SetSize(frame.winSize); }

  Engine engine;
  FrameDriver driver{engine};
  ui::PopupFrame frame = ui::PopupFrameOf(UnitsOf(kReferenceScreen));
  Object* view = engine.CreateObject("GameView");
  // Holds one entry per answer, in order, so a comparison catches a repeated answer as well as a
  // wrong one.
  std::vector<bool> answers;
  int clicks = 0;

  std::function<void()> Click() {
    return [this] { ++clicks; };
  }
  void Confirm() {
    ui::BuildConfirm(engine, view, frame, "NOT ENOUGH CREDIT", "GET MORE COINS?", "YES", "NO",
                     Click(), [this](bool yes) { answers.push_back(yes); });
  }
  // Dialogs are direct children of the view in the order they were built, so the index also counts
  // any other child added before them.
  Object* Dimmer(std::size_t index = 0) const { return view->Child(index); }
  // A tap on the object's centre, as the script driver makes it (see TapAt).
  void Tap(const Object* object) {
    // A failed ASSERT here leaves only this helper; the calling test goes on to its own checks.
    ASSERT_NE(object, nullptr);
    TapAt(engine.Pointers(), TapPoint(*object), [this] { driver.Step(); });
  }
};

// Pins the tree, sizes, texts and sprites that the other tests rely on when they look up paths
// such as "Popup/Ok".
TEST_F(Dialogs, ConfirmIsBuiltAsLaidOut) {
  Confirm();
  ASSERT_EQ(view->ChildCount(), 1u);
  Object* bg = Dimmer();
  EXPECT_EQ(bg->Name(), "BG");
  EXPECT_EQ(bg->Size(), frame.winSize);
  EXPECT_EQ(bg->GetComponent<Image>()->GetColor(), (Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(bg->GetComponent<Image>()->GetSprite(), nullptr);

  Object* popup = bg->Find("Popup");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->Size(), (Vec2{540, 340}));
  EXPECT_EQ(popup->GetComponent<Image>()->SpritePath(), "Images/popup");
  // Reference screen, banner strip 170.4: the panel centres at (0, 85.2) of the screen.
  EXPECT_NEAR(WorldCentre(popup).x, 0, 1e-4f);
  EXPECT_NEAR(WorldCentre(popup).y, 85.2f, 1e-4f);

  struct Text {
    const char* path;
    const char* text;
    int size;
    Color color;
    Vec2 box;
    Vec3 at;
  };
  const Color white{1, 1, 1, 1};
  // A button and its caption share a name, so "Ok/Ok" is the label inside the Ok button and its
  // zero position is relative to that button.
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
  // Ok is 220 wide and centred at 120, so it spans 10 to 230: clear of the middle and inside the
  // panel's half width of 270.
  EXPECT_EQ(ok->LocalPosition(), (Vec3{120, -105, 0}));
  EXPECT_EQ(cancel->LocalPosition(), (Vec3{-120, -105, 0}));
  EXPECT_EQ(ok->Size(), (Vec2{220, kLeastTarget}));
  EXPECT_EQ(ok->GetComponent<Image>()->SpritePath(), "Images/bt_green");
  EXPECT_EQ(cancel->GetComponent<Image>()->SpritePath(), "Images/bt_gray");
  EXPECT_NE(ok->GetComponent<Button>(), nullptr);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Dialogs, PanelCentresOverTheSafeAreaAboveTheBannerStripOnANotchedPhone) {
  Object* root = engine.CreateObject("MainView");
  ui::BuildAlert(engine, root, ui::PopupFrameOf(UnitsOf(*FindDeviceProfile("phone-notch"))), "T",
                 "B", "OK", {}, {});
  const Vec2 centre = WorldCentre(root->FindByPath("BG/Popup"));
  EXPECT_NEAR(centre.x, 0, 1e-3f);
  // Half the strip is added, as 170.4 / 2 gives 85.2 on the reference screen: -10.67 + 70.77 =
  // 60.10. The inputs have two decimals, hence the wider tolerance.
  EXPECT_NEAR(centre.y, -10.67f + 141.54f / 2, 0.01f);
}

TEST_F(Dialogs, EachButtonAnswersOnceThenTheDialogIsGone) {
  for (const bool pressOk : {true, false}) {
    SCOPED_TRACE(pressOk ? "Ok" : "Cancel");
    answers.clear();
    clicks = 0;
    Confirm();
    // A handle yields null once its object is destroyed, so it can still be asked after the tap,
    // when a raw pointer would dangle.
    ObjectHandle dimmer = Dimmer();
    Object* button = Dimmer()->FindByPath(pressOk ? "Popup/Ok" : "Popup/Cancel");
    // Starts false, so the check below also fails if the listener never runs.
    bool dialogWasUp = false;
    // The answer runs while the dialog is still there.
    button->GetComponent<Button>()->AddListener([&] { dialogWasUp = dimmer.Get() != nullptr; });
    Tap(button);
    EXPECT_EQ(answers, std::vector<bool>{pressOk});
    EXPECT_TRUE(dialogWasUp);
    EXPECT_EQ(dimmer.Get(), nullptr);
    EXPECT_EQ(view->ChildCount(), 0u);
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(Dialogs, TwoTapsInOneFrameAnswerOnce) {
  Confirm();
  auto* ok = Dimmer()->FindByPath("Popup/Ok")->GetComponent<Button>();
  auto* cancel = Dimmer()->FindByPath("Popup/Cancel")->GetComponent<Button>();
  // Clicking the components directly steps no frame, so all three clicks fall in one. The dialog
  // has to survive the first answer until the next step, since the two later clicks still use its
  // buttons.
  ok->Click();
  ok->Click();
  cancel->Click();
  EXPECT_EQ(answers, std::vector<bool>{true});
  EXPECT_EQ(clicks, 1);
  driver.Step();
  EXPECT_EQ(view->ChildCount(), 0u);
}

TEST_F(Dialogs, WithoutACallbackEitherButtonStillCloses) {
  for (const char* path : {"Popup/Ok", "Popup/Cancel"}) {
    clicks = 0;
    ui::BuildConfirm(engine, view, frame, "RATE", "LIKE IT?", "OK", "LATER", Click(), {});
    Tap(Dimmer()->FindByPath(path));
    EXPECT_EQ(view->ChildCount(), 0u) << path;
    EXPECT_EQ(clicks, 1) << path;
  }
}

TEST_F(Dialogs, AlertHasOneButtonAndAnswersOnce) {
  int answered = 0;
  ui::BuildAlert(engine, view, frame, "FREE COINS", "You got <color=#FFEB04>500</color> coins",
                 "OK", Click(), [&] { ++answered; });
  Object* popup = Dimmer()->Find("Popup");
  EXPECT_EQ(popup->Find("Cancel"), nullptr);
  Object* ok = popup->Find("Ok");
  EXPECT_EQ(ok->LocalPosition(), (Vec3{0, -105, 0}));
  // Taken before the tap, because the button no longer exists afterwards.
  const Vec2 okAt = WorldCentre(ok);
  Tap(ok);
  // Tapping the same place again reaches nothing of the dialog.
  TapAt(engine.Pointers(), okAt, [this] { driver.Step(); });
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(view->ChildCount(), 0u);

  // No action at all.
  ui::BuildAlert(engine, view, frame, "T", "B", "OK", {}, {});
  Tap(Dimmer()->FindByPath("Popup/Ok"));
  EXPECT_EQ(view->ChildCount(), 0u);
}

// The dimmer blocks everything under it; the newest dialog draws and answers on top, and closing
// it leaves the older one up.
TEST_F(Dialogs, DialogsAreModalAndTheNewestIsOnTop) {
  int under = 0;
  Object* deal =
      ui::CreateButton(engine, "DealButton", "Images/bt_yellow", {200, 80}, [&] { ++under; });
  // Becomes child 0 of the view, so the two dialogs built next are children 1 and 2.
  deal->SetParent(view);
  // The dialog's Ok is centred at y 85.2 - 105 = -19.8, only 5 below this centre, so a tap on Ok
  // would also hit this button if the dimmer let it through.
  deal->SetLocalPosition(120, -14.8f);  // right under the dialog's Ok
  Confirm();
  // This callback stores the opposite of its answer: Ok here records false while Ok on the first
  // dialog records true, which shows which of the two was tapped.
  ui::BuildConfirm(engine, view, frame, "SECOND", "", "A", "B", Click(),
                   [this](bool yes) { answers.push_back(!yes); });
  ASSERT_EQ(view->ChildCount(), 3u);
  Object* newest = Dimmer(2);
  EXPECT_EQ(HitTest(engine, WorldCentre(newest->FindByPath("Popup/Ok"))),
            newest->FindByPath("Popup/Ok"));
  Tap(newest->FindByPath("Popup/Ok"));
  EXPECT_EQ(answers, std::vector<bool>{false});
  ASSERT_EQ(view->ChildCount(), 2u);
  EXPECT_EQ(Dimmer(1)->FindByPath("Popup/Title")->GetComponent<Label>()->Text(),
            "NOT ENOUGH CREDIT");
  Tap(Dimmer(1)->FindByPath("Popup/Ok"));
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  EXPECT_EQ(under, 0);
  // With the dialogs gone the button under them answers again.
  Tap(deal);
  EXPECT_EQ(under, 1);
}

// The dialog is a child of the view, so it follows the view's active state without being closed.
TEST_F(Dialogs, HiddenViewHidesItsDialog) {
  Confirm();
  view->SetActive(false);
  EXPECT_FALSE(Dimmer()->FindByPath("Popup/Ok")->ActiveInHierarchy());
  view->SetActive(true);
  EXPECT_TRUE(Dimmer()->FindByPath("Popup/Ok")->ActiveInHierarchy());
}

// The game's dialogs: they open at the frame's point for screen changes, with the popup's sound,
// and their buttons click; with the sound off they answer in silence.
class GameDialogs : public test::StartedGame {
 public:
  struct Played {
    std::string clip;
    float volume;
    friend bool operator==(const Played&, const Played&) = default;
  };
  // Keeps only one-shot plays on "audioSource", in the order they were made; other sources and
  // calls are left out of the comparison.
  std::vector<Played> PlayedSounds() {
    std::vector<Played> played;
    for (const AudioRecord& r : platform.Audio().Records()) {
      if (r.source == "audioSource" && r.call == AudioCall::PlayOneShot)
        played.push_back({r.clip, r.volume});
    }
    return played;
  }
};

// Each case makes its own game, because the sound preference has to be written before Start.
TEST(GameDialog, OpensAtTheNextFrameWithItsSoundAndClicksItsAnswer) {
  struct Case {
    const char* name;
    bool confirm;
    bool sound;
    std::vector<GameDialogs::Played> opened;
    // The records are not cleared between the two checks, so this list repeats the popup sound
    // before the button's.
    std::vector<GameDialogs::Played> answered;
  };
  const Case cases[] = {
      {"confirm",
       true,
       true,
       {{"Sounds/popup", 0.35f}},
       {{"Sounds/popup", 0.35f}, {"Sounds/button", 1}}},
      {"alert",
       false,
       true,
       {{"Sounds/popup", 0.5f}},
       {{"Sounds/popup", 0.5f}, {"Sounds/button", 1}}},
      {"sound off", true, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameDialogs s;
    EXPECT_TRUE(WritePreference(s.platform.Preferences(), kIsSound, c.sound));
    Game& game = s.Start();
    // Drops whatever was recorded during start-up, so the lists hold only the dialog's sounds.
    s.platform.Audio().ClearRecords();
    std::vector<bool> answers;
    Object* lobby = s.Find("MainView");
    if (c.confirm) {
      ShowConfirm(game, lobby, "T", "B", "YES", "NO", [&](bool yes) { answers.push_back(yes); });
    } else {
      ShowAlert(game, lobby, "T", "B", "OK", [&] { answers.push_back(true); });
    }
    // Asking for a dialog builds nothing yet; it appears in the step that follows.
    EXPECT_TRUE(s.Dialogs("MainView").empty());
    s.Step();
    ASSERT_EQ(s.Dialogs("MainView").size(), 1u);
    EXPECT_EQ(s.PlayedSounds(), c.opened);
    ASSERT_TRUE(
        s.Tap(s.Dialogs("MainView").front()->FindByPath(c.confirm ? "Popup/Cancel" : "Popup/Ok")));
    // Confirm cases tap Cancel and expect false; the alert taps Ok, whose callback pushes true.
    // Both equal !c.confirm.
    EXPECT_EQ(answers, std::vector<bool>{!c.confirm});
    EXPECT_TRUE(s.Dialogs("MainView").empty());
    EXPECT_EQ(s.PlayedSounds(), c.answered);
  }
}

}  // namespace
}  // namespace cw
