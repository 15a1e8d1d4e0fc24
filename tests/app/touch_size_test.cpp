// A finger can hit everything a screen offers and every text can be read, on the phones and the
// tablet the page is played on: no button or toggle drawn under 44 x 44 CSS pixels, no text under
// 11 CSS pixels. The desktop lays a browser's viewport out as the page does ("--device
// 390x844@3"), so the headless dump measures what the page draws.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_runner.hpp"
#include "support/json_value.hpp"

namespace cw::app {
namespace {

using test::JsonReader;
using test::JsonValue;

constexpr float kLeastTarget = 44.0f;
constexpr float kLeastText = 11.0f;

struct Viewport {
  const char* device;
  float cssWidth;
  float cssHeight;
};

constexpr Viewport kViewports[] = {
    {"390x844@3", 390, 844},
    {"360x640@2", 360, 640},
    {"820x1180@2", 820, 1180},
    {"844x390@3", 844, 390},
};

float Num(const JsonValue& v, const char* key, std::size_t i) {
  const JsonValue* a = v.Get(key);
  return a != nullptr && a->array.size() > i ? static_cast<float>(a->array[i].number) : 0.0f;
}

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return right - left <= 0 || top - bottom <= 0; }
  Box Clip(const Box& to) const {
    return {std::max(left, to.left), std::max(bottom, to.bottom), std::min(right, to.right),
            std::min(top, to.top)};
  }
};

// The smallest size a label draws at: its own, or a smaller one a <size=N> tag gives a part.
float SmallestSize(const std::string& text, float fontSize) {
  float least = fontSize;
  for (std::size_t at = text.find("<size="); at != std::string::npos;
       at = text.find("<size=", at + 1)) {
    least = std::min(least, std::stof(text.substr(at + 6)));
  }
  return least;
}

std::string Describe(const std::string& what, const std::string& path, float w, float h) {
  char size[64];
  std::snprintf(size, sizeof size, " %.1f x %.1f", w, h);
  return what + " " + path + size;
}

// Walks one screen with positions and scales multiplied down the tree, in CSS pixels.
class Measure {
 public:
  Measure(float perUnit, Box screen) : _perUnit(perUnit), _screen(screen) {}
  std::vector<std::string> faults;
  std::set<std::string> shownNames;

  void Visit(const JsonValue& o, const std::string& path, float x, float y, float sx, float sy,
             const Box* clip) {
    const JsonValue* active = o.Get("activeInHierarchy");
    if (active != nullptr && !active->boolean) return;
    const std::string name = o.Get("name") != nullptr ? o.Get("name")->string : "";
    const std::string here = path.empty() ? name : path + "/" + name;
    x += Num(o, "position", 0) * sx;
    y += Num(o, "position", 1) * sy;
    sx *= Num(o, "scale", 0);
    sy *= Num(o, "scale", 1);
    const float w = std::abs(Num(o, "size", 0) * sx);
    const float h = std::abs(Num(o, "size", 1) * sy);
    const Box rect{x - w / 2, y - h / 2, x + w / 2, y + h / 2};
    // The lobby's list shows its tiles through a window; what is scrolled out of it is not shown.
    Box window;
    if (name == "ScrollView") {
      window = clip != nullptr ? rect.Clip(*clip) : rect;
      clip = &window;
    }
    const bool shown = clip == nullptr || !rect.Clip(*clip).Empty();
    if (shown) shownNames.insert(name);
    const JsonValue* interactable = o.Get("interactable");
    if (shown && interactable != nullptr && interactable->boolean && w > 0 && h > 0) {
      const float cw = w * _perUnit, ch = h * _perUnit;
      ++targets;
      leastTarget = std::min(leastTarget, std::min(cw, ch));
      if (cw < kLeastTarget || ch < kLeastTarget)
        faults.push_back(Describe("target", here, cw, ch));
      // A finger cannot reach what is drawn past the screen's edge.
      const Box seen = clip != nullptr ? rect.Clip(*clip) : rect;
      const Box on = seen.Clip(_screen);
      if (on.right - on.left < seen.right - seen.left - 1 ||
          on.top - on.bottom < seen.top - seen.bottom - 1)
        faults.push_back(Describe("target off the screen", here, cw, ch));
    }
    const JsonValue* text = o.Get("text");
    const JsonValue* colour = o.Get("textColor");
    const bool inked = colour != nullptr && colour->array.size() > 3 && colour->array[3].number > 0;
    if (shown && text != nullptr && inked &&
        text->string.find_first_not_of(" \n") != std::string::npos) {
      const JsonValue* fontSize = o.Get("fontSize");
      const float em = fontSize != nullptr ? static_cast<float>(fontSize->number) : 0.0f;
      const float px = SmallestSize(text->string, em) * std::abs(sy) * _perUnit;
      ++texts;
      leastText = std::min(leastText, px);
      if (px < kLeastText) {
        char size[32];
        std::snprintf(size, sizeof size, " %.1f px", px);
        faults.push_back("text \"" + text->string + "\" " + here + size);
      }
    }
    if (const JsonValue* children = o.Get("children")) {
      for (const JsonValue& child : children->array) Visit(child, here, x, y, sx, sy, clip);
    }
  }

  int targets = 0;
  int texts = 0;
  float leastTarget = 1e9f;
  float leastText = 1e9f;

 private:
  float _perUnit;
  Box _screen;
};

// The CSS pixels of one layout unit: the camera fits the game's screen (the size of every root
// view) into the viewport.
float PerUnit(const JsonValue& root, const Viewport& v) {
  return std::min(v.cssWidth / Num(root, "size", 0), v.cssHeight / Num(root, "size", 1));
}

// Runs `script` on the viewport and checks every dump it prints, named by `screens`. The first is
// a root (all have the screen's size), which gives the scale of the rest. Where `shows` names an
// object for a screen, the dump must show it: the script reached that screen.
void CheckScreens(const Viewport& v, const std::string& args, const std::string& script,
                  const std::vector<std::string>& screens, const std::string& tag,
                  const std::vector<std::string>& shows = {}) {
  SCOPED_TRACE(v.device);
  std::string name = v.device;
  std::replace(name.begin(), name.end(), '@', '_');
  const auto dir = testing::FreshDataDir("touch_size_test", tag + "_" + name, false);
  const testing::CommandResult run = testing::RunCardwright(
      std::string("--headless --device ") + v.device + " " + args + " --data-dir '" + dir.string() +
          "' --cache-dir '" + (dir / "cache").string() + "' --script -",
      script + "quit\n", tag + "_" + name);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::size_t screen = 0;
  float perUnit = 0;
  Box screenBox;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() != '{') continue;
    ASSERT_LT(screen, screens.size());
    SCOPED_TRACE(screens[screen]);
    const auto root = JsonReader::Parse(line);
    ASSERT_TRUE(root) << "the dump is not JSON";
    if (screen == 0) {
      perUnit = PerUnit(*root, v);
      const float w = Num(*root, "size", 0), h = Num(*root, "size", 1);
      screenBox = {-w / 2, -h / 2, w / 2, h / 2};
    }
    ASSERT_GT(perUnit, 0.0f);
    Measure measure(perUnit, screenBox);
    measure.Visit(*root, "", 0, 0, 1, 1, nullptr);
    // A screen that shows nothing was not reached.
    EXPECT_GT(measure.texts, 0);
    if (screen < shows.size() && !shows[screen].empty()) {
      EXPECT_EQ(measure.shownNames.count(shows[screen]), 1u) << "not shown: " << shows[screen];
    }
    for (const std::string& fault : measure.faults) ADD_FAILURE() << fault;
    std::printf("%s %s: %d targets, least %.1f px; %d texts, least %.1f px\n", v.device,
                screens[screen].c_str(), measure.targets, measure.leastTarget, measure.texts,
                measure.leastText);
    ++screen;
  }
  EXPECT_EQ(screen, screens.size());
}

const std::string kLobby = "MainView/BG/Safe Box";
const std::string kTable = "GameView/BG/Safe Box";
// Popups over the table are dimmers named "BG" after the table's own.
const std::string kPopupDimmer = "GameView/BG#1";
const std::string kPopup = kPopupDimmer + "/Popup";
const std::string kOptions = "GameView/Options/Popup";

TEST(TouchSize, TheLobbyItsOptionsTheCoinScreenAndTheBanner) {
  for (const Viewport& v : kViewports) {
    CheckScreens(v, "",
                 "wait 2\ndump MainView\ndump AdOverlay\n"
                 "tap " +
                     kLobby +
                     "/Option\nwait 1\ndump MainView/Options\n"
                     "tap MainView/Options/Popup/Close\nwait 1\n"
                     "tap " +
                     kLobby + "/Plus\nwait 1\ndump ShopView\n",
                 {"lobby", "banner", "lobby options", "coin screen"}, "lobby");
  }
}

TEST(TouchSize, TheTablesPopups) {
  for (const Viewport& v : kViewports) {
    CheckScreens(v, "",
                 "wait 1\ndump MainView\ntap " + kLobby +
                     "/ScrollView/GameListPanel/Game0\nwait 2\ndump " + kPopupDimmer + "\n" +
                     "tap " + kPopup + "/Cancel\nwait 1\n" + "tap " + kTable +
                     "/HandButton\nwait 1\ndump " + kPopupDimmer + "\n" + "tap " + kPopup +
                     "/Hand0\nwait 1\n" + "tap " + kTable + "/DenomButton\nwait 1\ndump " +
                     kPopupDimmer + "\n" + "tap " + kPopup + "/Close\nwait 1\n" + "tap " + kTable +
                     "/Option\nwait 1\ndump GameView/Options\n",
                 {"lobby", "bonus dialog", "hands picker", "denomination picker", "table options"},
                 "popups");
  }
}

// A seeded deal, two cards held and the draw.
std::string Round(int seed, int drawWait) {
  return "seed " + std::to_string(seed) + "\ntap " + kTable + "/DealButton\nwait 3\ntap " + kTable +
         "/Cards0 Panel/Card1\ntap " + kTable + "/Cards0 Panel/Card2\ntap " + kTable +
         "/DealButton\nwait " + std::to_string(drawWait) + "\n";
}

std::string Hands(const std::string& choice) {
  return "tap " + kTable + "/HandButton\nwait 1\ntap " + kPopup + "/" + choice + "\nwait 1\n";
}

// The table after a draw at 7 (a win), 3, 10 and 50 hands, the double-up, and the history of
// those rounds. The further hands' cards take no touch; their result texts count.
TEST(TouchSize, TheTableAfterADrawTheDoubleUpAndTheHistory) {
  const std::string table = "dump GameView/BG\n";
  for (const Viewport& v : kViewports) {
    CheckScreens(
        v, "",
        "wait 1\ndump MainView\ntap " + kLobby + "/ScrollView/GameListPanel/Game0\nwait 2\ntap " +
            kPopup + "/Cancel\nwait 1\n" + Round(1, 5) + table + "seed 11\ntap " + kTable +
            "/DoubleButton\nwait 3\n" + table + "tap " + kTable + "/Cards0 Panel/Card2\nwait 4\n" +
            Hands("Hand0") + Round(4, 4) + table + Hands("Hand3") + Round(7, 4) + table +
            Hands("Hand5") + Round(5, 9) + table + "tap " + kTable + "/Option\nwait 1\ntap " +
            kOptions + "/History\nwait 1\ndump GameView/History\n",
        {"lobby", "7 hands after a draw", "double-up", "3 hands after a draw",
         "10 hands after a draw", "50 hands after a draw", "history"},
        "table");
  }
}

// The trainer: the table with HINT and CHART while a dealt hand waits, the MISTAKE, the session
// panel, the review of its mistakes and one of them opened.
TEST(TouchSize, TheTrainersScreens) {
  const std::string deal = "tap " + kTable + "/DealButton\nwait 3\n";
  for (const Viewport& v : kViewports) {
    CheckScreens(
        v, "",
        "wait 1\ndump MainView\ntap " + kLobby + "/ScrollView/GameListPanel/Game0\nwait 2\ntap " +
            kPopup + "/Cancel\nwait 1\ntap " + kTable + "/Option\nwait 1\ntap " + kOptions +
            "/Trainer/TrainerButton\nwait 1\ntap " + kOptions + "/Close\nwait 10\nseed 7\n" + deal +
            "dump GameView/BG\ntap " + kTable + "/Cards0 Panel/Card1\ntap " + kTable +
            "/Cards0 Panel/Card3\ntap " + kTable + "/DealButton\nwait 1\ndump GameView/BG\ntap " +
            kTable + "/DealButton\nwait 4\ntap " + kTable + "/Option\nwait 1\ntap " + kOptions +
            "/TrainerStats\nwait 1\ndump GameView/TrainerStats\n"
            "tap GameView/TrainerStats/Popup/Review\nwait 1\ndump GameView/TrainerReview\n"
            "tap GameView/TrainerReview/Popup/Mistake1\nwait 1\n"
            "dump GameView/TrainerMistake\n",
        {"lobby", "hint at the holds", "mistake", "trainer stats", "review", "opened mistake"},
        "trainer");
  }
}

// The strategy chart the trainer's CHART opens on a dealt hand.
TEST(TouchSize, TheStrategyChart) {
  for (const Viewport& v : kViewports) {
    CheckScreens(v, "",
                 "wait 1\ndump MainView\ntap " + kLobby +
                     "/ScrollView/GameListPanel/Game0\nwait 2\ntap " + kPopup +
                     "/Cancel\nwait 1\ntap " + kTable + "/Option\nwait 1\ntap " + kOptions +
                     "/Trainer/TrainerButton\nwait 1\ntap " + kOptions +
                     "/Close\nwait 1\nseed 3\ntap " + kTable + "/DealButton\nwait 4\ntap " +
                     kTable + "/ChartButton\nwait 1\ndump GameView/Strategy\n",
                 {"lobby", "strategy chart"}, "chart", {"", "ChartLines"});
  }
}

// The ads' screens over the game: the consent form, an interstitial, a rewarded video.
TEST(TouchSize, TheAdsScreens) {
  // The child inherits the environment; ctest runs each test in a process of its own.
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_CONSENT_REQUIRED", "1", 1), 0);
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_LATENCY", "0.5", 1), 0);
  ASSERT_EQ(setenv("CARDWRIGHT_ADS_CLOSE_DELAY", "3", 1), 0);
  for (const Viewport& v : kViewports) {
    CheckScreens(v, "--variant jacks_or_better",
                 "wait 3\ndump AdOverlay\ntap AdOverlay/ConsentForm/Card/Consent\nwait 0.1\ntap " +
                     kTable + "/Lobby\nwait 4\ndump AdOverlay\n" +
                     "tap AdOverlay/Interstitial/Card/Close\nwait 1\n"
                     "tap MainView/BG#1/Popup/Cancel\nwait 1\ntap " +
                     kLobby +
                     "/Plus\nwait 1\ntap ShopView/Popup/FreeCoin\nwait 2\ndump AdOverlay\n",
                 {"consent form", "interstitial", "rewarded video"}, "ads",
                 {"ConsentForm", "Interstitial", "Progress"});
  }
  unsetenv("CARDWRIGHT_ADS_CONSENT_REQUIRED");
  unsetenv("CARDWRIGHT_ADS_LATENCY");
  unsetenv("CARDWRIGHT_ADS_CLOSE_DELAY");
}

}  // namespace
}  // namespace cw::app
