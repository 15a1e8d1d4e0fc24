/*
 * Opens the options panel, the denomination picker and the hands picker from a running game by
 * tapping, then compares what they show with the game's state, the stored preferences and the
 * recorded audio calls. Cash and settings are put in place before Start, which brings the game up
 * from them. Popups are looked up by path on demand and go at the end of the frame, so a step has
 * to come between closing one and opening it again or checking that it has gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backends/headless/recording_audio.hpp"
#include "controller/views.hpp"
#include "support/table_fixture.hpp"
#include "ui/palette.hpp"
#include "ui/text_widgets.hpp"
#include "widgets/label.hpp"
#include "widgets/selectable.hpp"

namespace cw {
namespace {

// Both pickers appear at this one path, so the same prefix serves the Denom and the Hand buttons;
// the trailing slash lets a child's name follow directly.
constexpr const char* kPicker = "GameView/BG#1/Popup/";  // the popup over the table

// The options and the two pickers, opened from the table as a player opens them.
class PopupsTest : public test::TableFixture {
 protected:
  // Searches afresh on each call and gives null when nothing has that path, which is how the tests
  // tell that a popup has closed or a marker is absent.
  Object* Popup(const std::string& path) const { return engine->FindByPath(kPicker + path); }
  // EXPECT_NE records the failure but carries on, so the null case still has to be handled on the
  // return line.
  Button* ButtonAt(const std::string& path) const {
    Object* object = Popup(path);
    EXPECT_NE(object, nullptr) << path;
    return object == nullptr ? nullptr : object->GetComponent<Button>();
  }
  // A caption is a child with the same name as its button, so "Denom8" is read from
  // "Denom8/Denom8". Without a slash rfind gives npos, and adding 1 wraps to 0, which takes the
  // whole path as the name. The object and its label must exist.
  Color LabelColour(const std::string& path) const {
    return Popup(path + "/" + path.substr(path.rfind('/') + 1))->GetComponent<Label>()->GetColor();
  }
  // Takes the full path from the root, unlike Popup, so picker taps put kPicker in front. A failed
  // ASSERT leaves only this helper; the calling test runs on.
  void TapPopup(const std::string& path) { ASSERT_TRUE(GameHarness::Tap(path)); }
  // The total covers everything recorded since the records were last cleared, so tests count
  // before an action and compare the difference.
  int Clicks() {
    int n = 0;
    for (const AudioRecord& r : platform.Audio().Records()) {
      if (r.source == "audioSource" && r.clip == "Sounds/button" &&
          r.call == AudioCall::PlayOneShot)
        ++n;
    }
    return n;
  }
  // The Toggle sits on a box inside a named row of the panel, for example "Sound/SoundButton".
  Toggle* Switch(const std::string& row, const std::string& box) {
    Object* object = engine->FindByPath("GameView/Options/Popup/" + row + "/" + box);
    EXPECT_NE(object, nullptr) << row;
    return object == nullptr ? nullptr : object->GetComponent<Toggle>();
  }
};

TEST_F(PopupsTest, DenominationsTheCashCannotCoverAreGreyAndOneCreditPerHandIsYellow) {
  EXPECT_TRUE(WritePreference(Prefs(), kCash, 3000000));
  Settings(7, 5);
  Start();
  Tap("DenomButton");
  for (int k = 0; k < 15; ++k) {
    const std::string name = "Denom" + std::to_string(k);
    SCOPED_TRACE(name);
    Button* button = ButtonAt(name);
    ASSERT_NE(button, nullptr);
    const bool available = k <= 8;  // up to $1000
    EXPECT_EQ(button->Interactable(), available);
    EXPECT_EQ(button->GetTransition(), Transition::None);
    // 5 coins a credit is the denomination in play.
    EXPECT_EQ(Popup(name)->GetComponent<Image>()->SpritePath(), !available ? "Images/bt_gray"
                                                                : k == 1   ? "Images/bt_blue"
                                                                           : "Images/bt_orange");
    const Color colour = LabelColour(name);
    // At $1000 one credit on each of 7 hands costs 7 x 100,000 = 700,000 coins, which the
    // 3,000,000 cover, but the five credits in play would cost 3,500,000. Denom8 is therefore
    // available yet yellow.
    const Color expected = k == 8 ? ui::kTextYellow : Color{1, 1, 1, 1};
    EXPECT_EQ(colour.r, expected.r);
    EXPECT_EQ(colour.b, expected.b);
  }
  EXPECT_EQ(Popup("Denom8/Denom8")->GetComponent<Label>()->Text(), "$1000");
  // The bytes C2 A2 are the cent sign in UTF-8; the smallest denomination is captioned in cents,
  // not as a fraction of a dollar.
  EXPECT_EQ(Popup("Denom0/Denom0")->GetComponent<Label>()->Text(), "1\xC2\xA2");
  // A grey one cannot be tapped: the picker stays and nothing changes.
  TapPopup(std::string(kPicker) + "Denom9");
  EXPECT_NE(Popup("Denom9"), nullptr);
  EXPECT_EQ(game->Money().Denom(), 5);
}

// The value in play is drawn in the highlight colour and carries the marker; a choice moves both.
TEST_F(PopupsTest, ThePickersMarkTheCurrentValue) {
  // Collects the indices that carry a "Current" child and checks on the way that exactly those are
  // blue. It suits only a current value the cash covers, since an unaffordable one is marked but
  // grey.
  const auto marked = [this](const std::string& prefix, int count) {
    std::vector<int> found;
    for (int k = 0; k < count; ++k) {
      const std::string name = prefix + std::to_string(k);
      const bool mark = Popup(name + "/Current") != nullptr;
      EXPECT_EQ(Popup(name)->GetComponent<Image>()->SpritePath() == "Images/bt_blue", mark) << name;
      if (mark) found.push_back(k);
    }
    return found;
  };
  // The third argument is the denomination in coins: 25 is Denom2 here, and 500 is Denom4 in the
  // next test.
  Settings(7, 1, 25);
  Start();
  Tap("DenomButton");
  EXPECT_EQ(marked("Denom", 15), std::vector<int>{2});  // 25 cents
  TapPopup(std::string(kPicker) + "Denom3");            // $1
  // Ends the frame so that the old popup is gone; otherwise the lookups after the next tap could
  // still find its buttons at the same path.
  driver->Step();
  Tap("DenomButton");
  EXPECT_EQ(marked("Denom", 15), std::vector<int>{3});
  TapPopup(std::string(kPicker) + "Close");
  driver->Step();

  Tap("HandButton");
  EXPECT_EQ(marked("Hand", 6), std::vector<int>{2});  // 7 hands
  TapPopup(std::string(kPicker) + "Hand4");           // 25 hands
  driver->Step();
  Tap("HandButton");
  EXPECT_EQ(marked("Hand", 6), std::vector<int>{4});
}

// The denomination in play stays marked when the cash no longer covers it.
TEST_F(PopupsTest, AnUnaffordableCurrentDenominationIsGreyButMarked) {
  EXPECT_TRUE(WritePreference(Prefs(), kCash, 3000));
  // Even one credit a hand costs 7 x 500 = 3,500 coins, more than the 3,000 in cash. Grey then
  // wins over the blue of the current value, while the marker stays.
  Settings(7, 1, 500);
  Start();
  Tap("DenomButton");
  EXPECT_EQ(Popup("Denom4")->GetComponent<Image>()->SpritePath(), "Images/bt_gray");
  EXPECT_NE(Popup("Denom4/Current"), nullptr);
  EXPECT_FALSE(ButtonAt("Denom4")->Interactable());
}

// Zero cash does not cover even one coin a credit, yet Denom0 stays enabled, so the picker never
// opens without a choice.
TEST_F(PopupsTest, WithNoCashOnlyTheSmallestDenominationIsOffered) {
  EXPECT_TRUE(WritePreference(Prefs(), kCash, 0));
  Start();
  Tap("DenomButton");
  for (int k = 0; k < 15; ++k)
    EXPECT_EQ(ButtonAt("Denom" + std::to_string(k))->Interactable(), k == 0) << k;
}

TEST_F(PopupsTest, AYellowDenominationStepsTheBetDownToOneFirst) {
  Settings(7, 3);
  Start();
  Tap("DenomButton");
  // Counted after the picker has opened, so the click of opening it stays out of the difference.
  const int before = Clicks();
  // $25: 7 x 2,500 coins fit in 30,000, three credits a hand do not.
  TapPopup(std::string(kPicker) + "Denom5");
  EXPECT_EQ(Clicks() - before, 4);  // the choice, then the bet 4, 5, 1
  // The bet is stepped upward and wraps after 5, so getting from 3 to 1 takes three steps, each
  // with its own click.
  EXPECT_EQ(game->Seat().Bet(), 1);
  EXPECT_EQ(ReadPreference(Prefs(), kBet), 1);
  EXPECT_EQ(game->table.betText->Text(), "1");
  EXPECT_EQ(Text("Total/TotalBG/TotalText"), "7");
  EXPECT_EQ(game->Money().Denom(), 2500);
  // Credit is the cash divided by the new denomination: 30,000 / 2,500 = 12.
  EXPECT_EQ(game->Money().Credit(), 12);
  EXPECT_EQ(ReadPreference(Prefs(), kDenom), 2500);
  EXPECT_EQ(Text("DenomButton/Denom"), "$25");
  EXPECT_EQ(Text("CreditText"), "CREDIT: 12");
  driver->Step();
  EXPECT_EQ(Popup("Denom5"), nullptr);  // closed at the end of the frame
}

TEST_F(PopupsTest, FiftyHandsRebuildTheGrid) {
  Settings(7, 5);
  Start();
  Tap("HandButton");
  EXPECT_EQ(Popup("Title")->GetComponent<Label>()->Text(), "HANDS TO PLAY");
  TapPopup(std::string(kPicker) + "Hand5");
  driver->Step();
  EXPECT_EQ(game->Seat().Hand(), 50);
  // The table's lists include the first hand, while the panel holds only the further ones, hence
  // 50 entries here against 49 children below.
  EXPECT_EQ(game->table.cards.size(), 50u);
  EXPECT_EQ(game->table.winPanel.size(), 50u);
  EXPECT_EQ(Found("Cards Panel")->ChildCount(), 49u);
  EXPECT_EQ(game->table.handText->Text(), "50");
  EXPECT_EQ(Text("Total/TotalBG/TotalText"), "250");
  EXPECT_EQ(ReadPreference(Prefs(), kHand), 50);
  Object* board = &game->table.messageBoard->GetObject();
  // The new hands must not end up after the message board: it has to be the last child of its
  // parent again once the grid is rebuilt.
  EXPECT_EQ(board->SiblingIndex(), board->Parent()->ChildCount() - 1);
  // The next round deals all fifty.
  DealAndWait();
  DrawAndWait();
  EXPECT_EQ(game->Seat().Result().size(), 50u);
}

// Whether a tap clicks depends on the sound setting before it: switching off still clicks once,
// switching on does not.
TEST_F(PopupsTest, SwitchingSoundOffClicksAndOnIsSilent) {
  Start();
  Tap("Option");
  Toggle* sound = Switch("Sound", "SoundButton");
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->IsOn());
  int before = Clicks();
  TapPopup("GameView/Options/Popup/Sound/SoundButton");
  EXPECT_FALSE(game->isSound);
  EXPECT_EQ(Clicks() - before, 1);
  EXPECT_EQ(Prefs().GetString("isSound", ""), "False");
  before = Clicks();
  TapPopup("GameView/Options/Popup/Sound/SoundButton");
  EXPECT_TRUE(game->isSound);
  EXPECT_EQ(Clicks() - before, 0);
  EXPECT_EQ(Prefs().GetString("isSound", ""), "True");
}

TEST_F(PopupsTest, SwitchingAmbientOnRestartsTheLoop) {
  Start();
  driver->StepSeconds(1);  // the loop has started
  Tap("Option");
  TapPopup("GameView/Options/Popup/Ambient/AmbientButton");
  EXPECT_FALSE(game->isAmbient);
  EXPECT_FALSE(game->Sounds().ambientSource->IsPlaying());
  TapPopup("GameView/Options/Popup/Ambient/AmbientButton");
  EXPECT_TRUE(game->isAmbient);
  EXPECT_TRUE(game->Sounds().ambientSource->IsPlaying());
  // Already playing, switched on again through the listener: stopped and started over.
  platform.Audio().ClearRecords();
  Switch("Ambient", "AmbientButton")->SetIsOn(false);
  Switch("Ambient", "AmbientButton")->SetIsOn(true);
  int stops = 0;
  int plays = 0;
  for (const AudioRecord& r : platform.Audio().Records()) {
    // Other sources, such as the one that plays the button clicks, would distort the counts.
    if (r.source != "ambientSource") continue;
    stops += r.call == AudioCall::Stop ? 1 : 0;
    plays += r.call == AudioCall::Play ? 1 : 0;
  }
  // Switching off gives one stop; switching on stops once more before its single play, so the loop
  // starts from the beginning.
  EXPECT_EQ(stops, 2);
  EXPECT_EQ(plays, 1);
}

TEST_F(PopupsTest, OpeningTheOptionsChangesNothingAndSettingsSurviveARestart) {
  Start();
  Tap("Option");
  // Baseline taken with the panel already open, so that only the AutoHold tap is counted below.
  const int afterOpening = Clicks();
  EXPECT_FALSE(Prefs().HasKey("isAutoHold"));  // the switches were set without their listeners
  EXPECT_EQ(engine->FindByPath("GameView/Options/Popup/Version")->GetComponent<Label>()->Text(),
            "v1.5.3");
  TapPopup("GameView/Options/Popup/AutoHold/AutoHoldButton");
  EXPECT_EQ(Clicks() - afterOpening, 1);
  EXPECT_FALSE(game->isAutoHold);
  TapPopup("GameView/Options/Popup/Close");
  driver->Step();
  EXPECT_EQ(engine->FindByPath("GameView/Options"), nullptr);

  // The next launch on the same stores.
  Start();
  // This reads the newly started game, so the value can only have come from the stores. Sound was
  // not touched and comes up on.
  EXPECT_FALSE(game->isAutoHold);
  EXPECT_TRUE(game->isSound);
  Tap("Option");
  EXPECT_FALSE(Switch("AutoHold", "AutoHoldButton")->IsOn());
  EXPECT_TRUE(Switch("Sound", "SoundButton")->IsOn());
}

// Over the lobby and over the table, on every device: the panel lies in the safe area above the
// banner, every control inside the panel (the close button sits on its corner), no two controls
// overlap, and every caption fits its box.
TEST_F(PopupsTest, TheOptionsFitEveryDevice) {
  struct Box {
    std::string name;
    float left, bottom, right, top;
  };
  // Turns an object into its edges in world units. The local origin is taken as the centre, and
  // the size goes through ApplyVector so that scale counts but position does not. This holds for
  // objects that are not rotated.
  const auto boxOf = [](const Object& object) {
    const Vec2 centre = object.WorldTransform().Apply({0, 0});
    const Vec2 half = object.WorldTransform().ApplyVector(object.Size()) / 2.0f;
    return Box{object.Name(), centre.x - half.x, centre.y - half.y, centre.x + half.x,
               centre.y + half.y};
  };
  for (const char* device : {"reference", "phone-tall", "tablet", "phone-notch"}) {
    for (const bool atTable : {false, true}) {
      SCOPED_TRACE(std::string(device) + (atTable ? " table" : " lobby"));
      // The profile has to be in place before Start, so that the game comes up with that device's
      // safe area and banner height.
      platform.Screen() = *FindDeviceProfile(device);
      Start();
      Object* view = atTable ? game->gameView.Get() : game->mainView.Get();
      ShowOptions(*game, view);
      driver->Step();
      Object* popup = view->FindByPath("Options/Popup");
      ASSERT_NE(popup, nullptr);
      const Box panel = boxOf(*popup);
      const Vec2 safeCentre = game->SAFE_POSITION;
      EXPECT_LE(panel.top, safeCentre.y + game->SAFE_SIZE.y / 2 + 1e-3);
      // The lower limit is the bottom edge of the safe area raised by the banner's height; the
      // 1e-3 absorbs float rounding.
      EXPECT_GE(panel.bottom, safeCentre.y - game->SAFE_SIZE.y / 2 + game->BANNER_HEIGHT - 1e-3);
      EXPECT_EQ(popup->Find("BetMax") != nullptr, atTable);
      // The controls: the panel's buttons and the switches' boxes.
      std::vector<Box> controls;
      for (std::size_t i = 0; i < popup->ChildCount(); ++i) {
        const Object& child = *popup->Child(i);
        // The close button reaches past the panel's corner, so it is left out of both the
        // containment and the overlap checks.
        if (child.Name() == "Close") continue;
        const Box box = boxOf(child);
        EXPECT_GE(box.left, panel.left) << box.name;
        EXPECT_LE(box.right, panel.right) << box.name;
        EXPECT_GE(box.bottom, panel.bottom) << box.name;
        EXPECT_LE(box.top, panel.top) << box.name;
        if (const Label* label = child.GetComponent<Label>()) {
          EXPECT_TRUE(label->Layout().fits) << box.name;
        }
        if (child.GetComponent<Button>() != nullptr) controls.push_back(box);
        // Switch boxes and row captions sit one level deeper, so the children of each row are
        // examined too.
        for (std::size_t j = 0; j < child.ChildCount(); ++j) {
          const Object& inner = *child.Child(j);
          const Box innerBox = boxOf(inner);
          if (inner.GetComponent<Selectable>() != nullptr) {
            controls.push_back(innerBox);
            EXPECT_LE(innerBox.right, panel.right) << inner.Name();
          }
          if (const Label* label = inner.GetComponent<Label>()) {
            EXPECT_TRUE(label->Layout().fits) << inner.Name();
          }
        }
      }
      // A minimum keeps the overlap check from passing on an empty or short list; the table has
      // one more control than the lobby, BetMax.
      EXPECT_GE(controls.size(), atTable ? 10u : 9u);
      for (std::size_t i = 0; i < controls.size(); ++i) {
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
          const Box& a = controls[i];
          const Box& b = controls[j];
          // Separation along one axis is enough, and touching edges count as apart: a box ending
          // at 100 and one starting at 100 do not overlap.
          const bool apart =
              a.right <= b.left || b.right <= a.left || a.top <= b.bottom || b.top <= a.bottom;
          EXPECT_TRUE(apart) << a.name << " and " << b.name;
        }
      }
    }
  }
}

// The answer must reach both the running game and the stored preferences, and unlike a picker's
// choice it leaves the popup open.
TEST_F(PopupsTest, RateNowRemembersTheAnswerAndKeepsThePanel) {
  Start();
  Tap("Option");
  TapPopup("GameView/Options/Popup/ReviewButton");
  EXPECT_TRUE(game->isReview);
  EXPECT_TRUE(ReadPreference(Prefs(), kIsReview));
  EXPECT_NE(engine->FindByPath("GameView/Options/Popup"), nullptr);
}

}  // namespace
}  // namespace cw
