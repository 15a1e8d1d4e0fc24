// The money save through the persistence worker, as the desktop makes it: a write that fails on
// the worker reaches the player a frame later, and the save after it still brings the cash file
// in line with "Cash".
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "backends/desktop/queued_writes.hpp"
#include "backends/headless/headless_platform.hpp"
#include "controller/cash_file.hpp"
#include "controller/game.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "settings/preference_keys.hpp"

namespace cw {
namespace {

class QueuedSaveTest : public ::testing::Test {
 protected:
  QueuedSaveTest()
      : headless(kReferenceScreen, "/nonexistent-assets"),
        prefs(headless.Preferences(), writer),
        files(headless.Files(), writer),
        platform{prefs,
                 files,
                 headless.Services().clock,
                 headless.Services().audio,
                 headless.Services().log,
                 headless.Services().screen,
                 headless.Services().gameServices,
                 headless.Services().ads,
                 headless.Services().consent,
                 headless.Services().videoAds,
                 headless.Services().notifications,
                 headless.Services().http,
                 headless.Services().imageCodec,
                 headless.Services().linkOpener,
                 headless.Services().history,
                 headless.Services().config} {
    headless.Clock().SetUtcNow(*DateTime::FromCalendar(2026, 3, 14, 15, 9, 26));
    for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"}) {
      engine.CreateObject(name)->SetSize({640, 1136});
    }
    game = std::make_unique<Game>(engine, platform);
    game->OpenTableAtStart(rules::GAME::jacks_or_better);
    engine.SetListener(game.get());
    driver = std::make_unique<FrameDriver>(engine);
    driver->Step();
    writer.Flush();
  }
  ~QueuedSaveTest() override {
    writer.Flush();
    engine.SetListener(nullptr);
  }

  std::int64_t FileCash() {
    const auto bytes = headless.Files().ReadAll(Folder::Data, kCashFileName);
    const CashFileRead read = bytes ? DecodeCashFile(*bytes) : CashFileRead{};
    return read ? read.cash : -1;
  }
  void FailWrites(bool fail) {
    headless.Preferences().SetFailWrites(fail);
    headless.Files().SetFailWrites(fail);
  }

  HeadlessPlatform headless;
  PersistenceWorker writer;
  QueuedPreferences prefs;
  QueuedFiles files;
  Platform platform;
  Engine engine;
  std::unique_ptr<Game> game;
  std::unique_ptr<FrameDriver> driver;
};

TEST_F(QueuedSaveTest, AFailureOnTheWorkerIsToldAndTheNextSaveMendsTheFile) {
  const std::int64_t start = game->Money().Cash();
  ASSERT_EQ(FileCash(), start);

  FailWrites(true);
  game->GainCoins(50);
  game->SaveCash(true);
  writer.Flush();
  FailWrites(false);
  EXPECT_EQ(FileCash(), start) << "the file is left as it was";
  EXPECT_EQ(headless.Log().Count("progress not saved"), 0u) << "told on the next frame";

  driver->Step();
  EXPECT_EQ(headless.Log().Count("progress not saved"), 1u);
  EXPECT_EQ(ReadPreference(headless.Preferences(), kCash), start);

  // The same cash again: the game must not take the failed file for written.
  game->SaveCash(true);
  writer.Flush();
  EXPECT_EQ(ReadPreference(headless.Preferences(), kCash), start + 50);
  EXPECT_EQ(FileCash(), start + 50);
}

TEST_F(QueuedSaveTest, PausingWaitsUntilEveryHandedOverWriteIsDurable) {
  // The worker is held by a slow write ahead of the save, let go only well after the pause began.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  writer.Post(PersistenceWorker::Origin::kPreferences, [released]() -> std::optional<std::string> {
    released.wait();
    return std::nullopt;
  });
  const std::int64_t start = game->Money().Cash();
  game->GainCoins(500);
  game->SaveCash(true);
  std::thread releaser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    release.set_value();
  });
  engine.Pause();
  EXPECT_EQ(ReadPreference(headless.Preferences(), kCash), start + 500);
  EXPECT_EQ(FileCash(), start + 500);
  releaser.join();
  engine.Resume();
}

}  // namespace
}  // namespace cw
