// No text is drawn over another text or over the edge of its button, on every device, in the
// screens a player sees most: the lobby, the table before and after a round, the options over
// both, HISTORY and the trainer's panels. Read from the rectangles the headless dump gives for each
// label's glyphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_runner.hpp"
#include "support/json_value.hpp"

namespace cw::app {
namespace {

using test::JsonReader;
using test::JsonValue;

struct Box {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return right - left <= 0 || top - bottom <= 0; }
  Box Inset(float x, float y) const { return {left + x, bottom + y, right - x, top - y}; }
  bool Inside(const Box& outer) const {
    return left >= outer.left && right <= outer.right && bottom >= outer.bottom && top <= outer.top;
  }
  Box Clip(const Box& to) const {
    return {std::max(left, to.left), std::max(bottom, to.bottom), std::min(right, to.right),
            std::min(top, to.top)};
  }
};

struct Text {
  std::string path;
  std::string text;
  Box glyphs;
  int depth = 0;
};

// A transform of translations and scales, as the screens use (no rotation at rest).
struct Frame {
  float x = 0, y = 0, sx = 1, sy = 1;
  Box Map(float lx, float ly, float w, float h) const {
    const float l = x + lx * sx, b = y + ly * sy;
    return {std::min(l, l + w * sx), std::min(b, b + h * sy), std::max(l, l + w * sx),
            std::max(b, b + h * sy)};
  }
};

float Num(const JsonValue& v, const char* key, std::size_t i) {
  const JsonValue* a = v.Get(key);
  return a != nullptr && a->array.size() > i ? static_cast<float>(a->array[i].number) : 0.0f;
}

// A button with words on it (the cards are buttons too, and the result panels sit over them).
bool HasCaption(const JsonValue& o) {
  if (const JsonValue* children = o.Get("children")) {
    for (const JsonValue& child : children->array) {
      const JsonValue* text = child.Get("text");
      if (text != nullptr && !text->string.empty()) return true;
    }
  }
  return false;
}

class Walk {
 public:
  std::vector<Text> texts;
  std::vector<std::string> faults;
  std::vector<std::pair<std::string, Box>> buttons;

  void Visit(const JsonValue& o, const Frame& parent, const std::string& path, int depth,
             const Box* clip, const Box* button) {
    const JsonValue* active = o.Get("activeInHierarchy");
    if (active != nullptr && !active->boolean) return;
    const std::string name = o.Get("name") != nullptr ? o.Get("name")->string : "";
    const std::string here = path.empty() ? name : path + "/" + name;
    Frame f = parent;
    f.x = parent.x + Num(o, "position", 0) * parent.sx;
    f.y = parent.y + Num(o, "position", 1) * parent.sy;
    f.sx = parent.sx * Num(o, "scale", 0);
    f.sy = parent.sy * Num(o, "scale", 1);
    const float w = Num(o, "size", 0), h = Num(o, "size", 1);
    const Box rect = f.Map(-w / 2, -h / 2, w, h);
    // The lobby's list clips its tiles to its window.
    Box clipped;
    if (name == "ScrollView") {
      clipped = clip != nullptr ? rect.Clip(*clip) : rect;
      clip = &clipped;
    }
    const JsonValue* text = o.Get("text");
    if (text != nullptr && !text->string.empty() && o.Get("textRect") != nullptr) {
      Box glyphs = f.Map(Num(o, "textRect", 0), Num(o, "textRect", 1), Num(o, "textRect", 2),
                         Num(o, "textRect", 3));
      if (clip != nullptr) glyphs = glyphs.Clip(*clip);
      if (!glyphs.Empty()) {
        texts.push_back({here, text->string, glyphs, depth});
        // A caption keeps clear of its button's rim: the buttons' art draws a border about eight
        // units wide at the sides.
        if (button != nullptr && !glyphs.Inside(button->Inset(8, 2))) {
          faults.push_back("\"" + text->string + "\" runs over the edge of its button (" + here +
                           ")");
        }
      }
    }
    Box asButton;
    const Box* nextButton = nullptr;
    if (o.Get("interactable") != nullptr && o.Get("sprite") != nullptr &&
        !o.Get("sprite")->string.empty() && w > 0 && h > 0) {
      asButton = clip != nullptr ? rect.Clip(*clip) : rect;
      nextButton = &asButton;
      if (!asButton.Empty() && HasCaption(o)) buttons.push_back({here, asButton});
    }
    if (const JsonValue* children = o.Get("children")) {
      for (const JsonValue& child : children->array)
        Visit(child, f, here, depth + 1, clip, nextButton);
    }
  }

  // A text keeps six units to the side of every captioned button it is not on, and never runs
  // into one.
  void CheckButtons() {
    for (const Text& t : texts) {
      for (const auto& [path, box] : buttons) {
        if (t.path.rfind(path + "/", 0) == 0 || path.rfind(t.path + "/", 0) == 0) continue;
        const Box near = t.glyphs.Clip(box.Inset(-6, 0));
        if (!near.Empty()) {
          faults.push_back("\"" + t.text + "\" (" + t.path +
                           ") comes within 6 units of the button " + path);
        }
      }
    }
  }

  void CheckPairs() {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      for (std::size_t j = i + 1; j < texts.size(); ++j) {
        const Text& a = texts[i];
        const Text& b = texts[j];
        // A label inside another (a caption's own line) is one text.
        if (b.path.rfind(a.path + "/", 0) == 0 || a.path.rfind(b.path + "/", 0) == 0) continue;
        const Box both = a.glyphs.Clip(b.glyphs);
        if (both.right - both.left > 1 && both.top - both.bottom > 1) {
          faults.push_back("\"" + a.text + "\" (" + a.path + ") and \"" + b.text + "\" (" + b.path +
                           ") overlap");
        }
      }
    }
  }
};

std::vector<std::string> FaultsOf(const std::string& dumpLine) {
  const auto root = JsonReader::Parse(dumpLine);
  if (!root) return {"the dump is not JSON"};
  Walk walk;
  walk.Visit(*root, Frame{}, "", 0, nullptr, nullptr);
  walk.CheckPairs();
  walk.CheckButtons();
  return walk.faults;
}

// Runs `script` headless on `device` and checks every dump it prints, named by `screens` in order.
void CheckScreens(const char* device, const std::string& args, const std::string& script,
                  const std::vector<std::string>& screens, const std::string& tag) {
  const auto dir = testing::FreshDataDir("text_overlap_test", tag + "_" + device, false);
  const testing::CommandResult run = testing::RunCardwright(
      std::string("--headless --device ") + device + " " + args + " --data-dir '" + dir.string() +
          "' --cache-dir '" + (dir / "cache").string() + "' --script -",
      script, tag + "_" + device);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::istringstream lines(run.out);
  std::size_t screen = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.empty() || line.front() != '{') continue;
    ASSERT_LT(screen, screens.size());
    SCOPED_TRACE(screens[screen]);
    for (const std::string& fault : FaultsOf(line)) ADD_FAILURE() << fault;
    ++screen;
  }
  EXPECT_EQ(screen, screens.size());
}

constexpr const char* kDevices[] = {"reference", "phone-tall", "tablet", "phone-notch",
                                    "844x390@3"};

TEST(TextOverlap, TheLobbyAndItsOptionsOnEveryDevice) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    CheckScreens(device, "",
                 "wait 2\n"
                 "dump MainView\n"
                 "tap MainView/BG/Safe Box/Option\n"
                 "wait 0.5\n"
                 "dump MainView/Options\n"
                 "tap MainView/Options/Popup/Close\n"
                 "wait 0.5\n"
                 "tap MainView/BG/Safe Box/ScrollView/GameListPanel/Game0\n"
                 "wait 2\n"
                 "key space\n"
                 "wait 3\n"
                 "key space\n"
                 "wait 6\n"
                 "tap GameView/BG/Safe Box/Lobby\n"
                 "wait 2\n"
                 "dump MainView\n"
                 "quit\n",
                 {"lobby", "lobby options", "lobby with its flags"}, "lobby");
  }
}

// The table with the longest title, before and after a round, and its options.
TEST(TextOverlap, TheTableBeforeAndAfterARoundOnEveryDevice) {
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    CheckScreens(device, "--variant double_double_aces_n_faces",
                 "wait 2\n"
                 "dump GameView\n"
                 "tap GameView/BG/Safe Box/Option\n"
                 "wait 0.5\n"
                 "dump GameView/Options\n"
                 "tap GameView/Options/Popup/Close\n"
                 "wait 0.5\n"
                 "seed 4\n"
                 "key space\n"
                 "wait 3\n"
                 "key space\n"
                 "wait 4\n"
                 "dump GameView\n"
                 "wait 6\n"
                 "dump GameView\n"
                 "quit\n",
                 {"table", "table options", "table after a round", "table a while later"}, "table");
  }
}

// The further hands' short names at 10 and 50 hands, the first hand's framed cards, and the
// double-up's plates on the dealer's card and the pick, while it is open, once it is decided and
// when the idle board would be due.
TEST(TextOverlap, ManyHandsAndTheDoubleUpOnEveryDevice) {
  const std::string table = "GameView/BG/Safe Box/";
  const auto hands = [&table](const char* choice) {
    return "tap " + table + "HandButton\nwait 1\ntap GameView/BG#1/Popup/" + choice + "\nwait 1\n";
  };
  const auto round = [&table](int seed, int drawWait) {
    return "seed " + std::to_string(seed) + "\ntap " + table + "DealButton\nwait 3\ntap " + table +
           "Cards0 Panel/Card1\ntap " + table + "Cards0 Panel/Card2\ntap " + table +
           "DealButton\nwait " + std::to_string(drawWait) + "\ndump GameView\n";
  };
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    CheckScreens(device, "--variant jacks_or_better",
                 "wait 1\n" + hands("Hand3") + round(7, 5) + hands("Hand5") + round(5, 9) +
                     "seed 11\ntap " + table + "DoubleButton\nwait 3\ndump GameView\ntap " + table +
                     "Cards0 Panel/Card2\nwait 4\ndump GameView\nwait 6\ndump GameView\nquit\n",
                 {"10 hands after a draw", "50 hands after a draw", "the pick open",
                  "the pick decided", "the pick a while later"},
                 "many");
  }
}

// HISTORY at a round's first and a further hand, and the trainer's panels: its session panel,
// the review and a mistake opened.
TEST(TextOverlap, TheHistoryAndTheTrainersPanelsOnEveryDevice) {
  const std::string table = "GameView/BG/Safe Box/";
  const std::string options = "GameView/Options/Popup/";
  const std::string round = "key space\nwait 3\ntap " + table + "Cards0 Panel/Card2\ntap " + table +
                            "Cards0 Panel/Card4\nkey space\nwait 1\nkey space\nwait 5\n";
  for (const char* device : kDevices) {
    SCOPED_TRACE(device);
    CheckScreens(
        device, "--variant double_double_aces_n_faces",
        "wait 2\ntap " + table + "Option\nwait 0.5\ntap " + options +
            "Trainer/TrainerButton\nwait 0.5\ntap " + options + "Close\nwait 10\nseed 4\n" + round +
            "seed 5\n" + round + "tap " + table + "Option\nwait 0.5\ntap " + options +
            "History\nwait 1\ndump GameView/History\n"
            "tap GameView/History/Popup/NextHand\nwait 0.5\ndump GameView/History\n"
            "tap GameView/History/Popup/Close\nwait 0.5\n"
            // The options HISTORY opened from are there again.
            "tap " +
            options +
            "TrainerStats\nwait 1\ndump GameView/TrainerStats\n"
            "tap GameView/TrainerStats/Popup/Review\nwait 1\n"
            "dump GameView/TrainerReview\n"
            "tap GameView/TrainerReview/Popup/Mistake1\nwait 1\n"
            "dump GameView/TrainerMistake\nquit\n",
        {"history", "history, hand 2", "trainer stats", "review", "opened mistake"}, "panels");
  }
}

}  // namespace
}  // namespace cw::app
