#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/game_harness.hpp"
#include "widgets/label.hpp"

namespace cw::test {

// 2026-03-14 15:09:26 UTC: the wall clock when the game starts.
inline DateTime StartTime() {
  return *DateTime::FromCalendar(2026, 3, 14, 15, 9, 26);
}

// A whole game on the fakes, started the way the app starts it (see GameHarness), on the
// reference screen unless told otherwise.
class StartedGame : public HeadlessFakes, public GameHarness {
 public:
  explicit StartedGame(const ScreenMetrics& screen = kReferenceScreen)
      : HeadlessFakes(screen), GameHarness(platform) {
    platform.Clock().SetUtcNow(StartTime());
  }

  // Up to the end of the first frame, unless `services` replaces the platform's bundle.
  Game& Start(const Platform* services = nullptr) {
    HarnessStart start;
    start.services = services;
    return GameHarness::Start(std::move(start));
  }

  // Moves the wall clock on, then runs one frame.
  void AdvanceClock(double seconds) {
    platform.Clock().AdvanceSeconds(seconds);
    Step();
  }

  // The dialogs ("BG" dimmers with a "Popup/Title") directly on `view`, oldest first.
  std::vector<Object*> Dialogs(std::string_view view) const {
    std::vector<Object*> found;
    const Object* root = Find(view);
    if (root == nullptr) return found;
    for (std::size_t i = 0; i < root->ChildCount(); ++i) {
      Object* child = root->Child(i);
      if (child->Name() == "BG" && child->FindByPath("Popup/Title") != nullptr &&
          !child->IsBeingDestroyed()) {
        found.push_back(child);
      }
    }
    return found;
  }
  static std::string TitleOf(const Object* dialog) {
    return dialog->FindByPath("Popup/Title")->GetComponent<Label>()->Text();
  }
};

}  // namespace cw::test
