#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "controller/cash_file.hpp"
#include "engine/random.hpp"
#include "rules/variants.hpp"
#include "settings/preference_keys.hpp"
#include "support/game_harness.hpp"
#include "ui/card.hpp"
#include "widgets/label.hpp"

namespace cw::test {

// Deals chosen cards: each draw takes the next wanted code out of the list being drawn from, and
// falls back to a seeded generator once the wanted codes run out (or one is not there). The
// list is mirrored from the game's deck: a draw over the whole deck starts a fresh copy (the
// deal itself, or the first card of each hand's own copy at the draw).
class StackedRandom final : public IRandom {
 public:
  StackedRandom(const std::vector<int>& deck, std::uint64_t seed) : _deck(deck), _fallback(seed) {}
  void Want(std::initializer_list<int> codes) { _wanted.insert(_wanted.end(), codes); }
  void Want(const std::vector<int>& codes) {
    _wanted.insert(_wanted.end(), codes.begin(), codes.end());
  }

  int Range(int minInclusive, int maxExclusive) override {
    if (static_cast<std::size_t>(maxExclusive) == _deck.size()) _mirror = _deck;
    int index = -1;
    if (!_wanted.empty() && static_cast<std::size_t>(maxExclusive) == _mirror.size()) {
      const auto at = std::find(_mirror.begin(), _mirror.end(), _wanted.front());
      if (at != _mirror.end()) index = static_cast<int>(at - _mirror.begin());
      _wanted.pop_front();
    }
    if (index < 0) index = _fallback.Range(minInclusive, maxExclusive);
    if (static_cast<std::size_t>(index) < _mirror.size()) {
      const int code = _mirror[static_cast<std::size_t>(index)];
      _mirror.erase(std::find(_mirror.begin(), _mirror.end(), code));
    }
    return index;
  }

 private:
  const std::vector<int>& _deck;
  std::vector<int> _mirror;
  std::deque<int> _wanted;
  StdRandom _fallback;
};

// A game started the way the app starts it (see GameHarness) straight onto a table, on the
// recording fakes, dealing from a StackedRandom. The stores live in the fixture, so a second
// Start() is the next launch on the same device.
class TableFixture : public ::testing::Test, public HeadlessFakes, public GameHarness {
 protected:
  static constexpr const char* kSafe = "GameView/BG/Safe Box/";

  TableFixture() : HeadlessFakes(kReferenceScreen, "/nonexistent-assets"), GameHarness(platform) {
    platform.Clock().SetUtcNow(*DateTime::FromCalendar(2026, 3, 14, 15, 9, 26));
  }
  ~TableFixture() override { Stop(); }

  // Settings stored before the start, as a player left them.
  void Settings(int hand, int bet, std::int64_t denom = 5, int speed = 4) {
    EXPECT_TRUE(WritePreference(Prefs(), kHand, hand));
    EXPECT_TRUE(WritePreference(Prefs(), kBet, bet));
    EXPECT_TRUE(WritePreference(Prefs(), kDenom, denom));
    EXPECT_TRUE(WritePreference(Prefs(), kSpeed, speed));
  }

  Game& Start(rules::GAME variant = rules::GAME::jacks_or_better, std::uint64_t seed = 1) {
    Stop();
    // Stacked cards do not follow from the round's seed, so a round left in play by the last
    // launch could not be dealt again: every launch here opens a table with no round on it.
    if (!ReadPreference(Prefs(), kRoundInPlay).empty()) {
      EXPECT_TRUE(WritePreference(Prefs(), kRoundInPlay, ""));
    }
    HarnessStart start;
    start.beforeAttach = [variant](Game& made) { made.OpenTableAtStart(variant); };
    start.beforeFirstFrame = [this, seed](Game& made) {
      auto random = std::make_unique<StackedRandom>(made.Seat().Deck(), seed);
      stacked = random.get();
      engine->SetRandom(std::move(random));
      DealFromEngineRandom(made, *engine);
    };
    return GameHarness::Start(std::move(start));
  }
  void Stop() {
    GameHarness::Stop();
    stacked = nullptr;
  }

  MemoryPreferences& Prefs() { return platform.Preferences(); }
  std::optional<std::int64_t> FileCash() {
    const auto bytes = platform.Files().ReadAll(Folder::Data, "playerinfolong.dat");
    if (!bytes) return std::nullopt;
    const CashFileRead read = DecodeCashFile(*bytes);
    if (!read) return std::nullopt;
    return read.cash;
  }

  Object* At(const std::string& path) const { return engine->FindByPath(kSafe + path); }
  Object* Found(const std::string& path) const {
    Object* object = At(path);
    EXPECT_NE(object, nullptr) << path;
    return object;
  }
  std::string Text(const std::string& path) const {
    Object* object = At(path);
    if (object == nullptr) return "<missing " + path + ">";
    const auto* label = object->GetComponent<Label>();
    return label == nullptr ? "<no label>" : label->Text();
  }
  bool Shown(const std::string& path) const {
    Object* object = At(path);
    return object != nullptr && object->ActiveInHierarchy();
  }

  // The labels showing `text` that the player can see, anywhere under the four roots.
  int Visible(const std::string& text) const {
    int found = 0;
    const std::function<void(const Object&)> walk = [&](const Object& object) {
      if (!object.ActiveInHierarchy()) return;
      const auto* label = object.GetComponent<Label>();
      if (label != nullptr && label->Text().find(text) != std::string::npos) ++found;
      for (std::size_t i = 0; i < object.ChildCount(); ++i) walk(*object.Child(i));
    };
    for (const char* root : {"GameView", "MainView", "ShopView", "BannerView"}) {
      if (const Object* object = engine->FindByPath(root)) walk(*object);
    }
    return found;
  }
  // Taps the OK of the table's alert titled `title`.
  void DismissAlert(const std::string& title) {
    Object* ok = nullptr;
    const std::function<void(Object&)> walk = [&](Object& object) {
      const auto* label = object.GetComponent<Label>();
      if (label != nullptr && label->Text() == title && object.Parent() != nullptr) {
        for (std::size_t i = 0; i < object.Parent()->ChildCount(); ++i) {
          if (object.Parent()->Child(i)->Name() == "Ok") ok = object.Parent()->Child(i);
        }
      }
      for (std::size_t i = 0; i < object.ChildCount(); ++i) walk(*object.Child(i));
    };
    walk(*engine->FindByPath("GameView"));
    ASSERT_TRUE(GameHarness::Tap(ok));
    driver->Step();  // the dimmer goes at the end of the frame
  }

  // A tap on the object at `path` under the safe box (see GameHarness::Tap).
  void Tap(const std::string& path) { static_cast<void>(GameHarness::Tap(kSafe + path)); }
  void Key(cw::Key key) {
    engine->Keys().Queue(key);
    driver->Step();
  }
  // Frames until the condition holds; the number of frames it took, or -1 after `limit`.
  int StepUntil(const std::function<bool()>& done, int limit = 2000) {
    for (int frames = 0; frames <= limit; ++frames) {
      if (done()) return frames;
      driver->Step();
    }
    return -1;
  }
  // Deal, then run until the cards can be held (state 1).
  void DealAndWait() {
    Tap("DealButton");
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kHolding; }), 0);
  }
  // Draw, then run until the round is paid (state 0).
  void DrawAndWait() {
    Tap("DealButton");
    ASSERT_GE(StepUntil([this] { return game->Seat().State() == rules::RoundState::kReady; }), 0);
  }

  StackedRandom* stacked = nullptr;
};

// Card codes: suit * 100 + rank; suits 1..4, ace 14.
constexpr int C(int suit, int rank) {
  return suit * 100 + rank;
}

}  // namespace cw::test
