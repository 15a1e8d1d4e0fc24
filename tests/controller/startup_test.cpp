/*
 * Starts the game on in-memory fakes and checks what a start reads from preferences and cash
 * files, what it writes back, and which sounds it sets going. The platform object holds the
 * preferences, files, clock and log and outlives a single game, so a second start in one test sees
 * what the first left behind. Tests therefore seed the platform first, start the game, then
 * inspect both the game and the platform. Settings, cash recovery and recorded audio calls go
 * through one fixture; a second fixture swaps in audio that notes when a sound really begins, for
 * checks against engine time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_platform.hpp"
#include "controller/cash_file.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "money/money.hpp"
#include "services/timed_audio.hpp"
#include "settings/preference_keys.hpp"
#include "support/game_harness.hpp"

namespace cw {
namespace {

// 2026-03-14 15:09:26 UTC: the clock of every start below.
DateTime Now() {
  // The name expected for a damaged cash file below, ending in 20260314T150926, is built from this
  // moment, so changing the date means changing those names too.
  return *DateTime::FromCalendar(2026, 3, 14, 15, 9, 26);
}

// A game on the recording fakes, started the way the app starts it: the four roots first, then
// the game attached (early start-up), then the first frame (main start-up). Clips load without
// files, so each is one second long.
class StartupTest : public ::testing::Test, public test::HeadlessFakes, public test::GameHarness {
 protected:
  // HeadlessFakes stands before GameHarness in the base list, so the platform exists by the time
  // the harness is handed it.
  StartupTest()
      : test::HeadlessFakes(kReferenceScreen, "/nonexistent-assets"), test::GameHarness(platform) {
    // Set before any start, because the start-up takes the bonus time and the ticks from this
    // clock.
    platform.Clock().SetUtcNow(Now());
  }
  // Runs before the base destructors, so the game goes while the fakes it uses are still alive.
  ~StartupTest() override { Stop(); }

  // Attached, before the first frame.
  void Create() {
    // With no first frame the main start-up has not happened, so neither the cash file nor the
    // open count has been written.
    test::HarnessStart start;
    start.firstFrame = false;
    // The qualified name is needed because the Start declared below hides the harness's overloads.
    // The returned game is dropped; tests that use Create reach it through the game member.
    static_cast<void>(GameHarness::Start(std::move(start)));
  }
  // May be called several times in one test to act as a relaunch on the same preferences and
  // files. Take the returned reference anew after each call, since it belongs to that start's
  // game.
  Game& Start() { return GameHarness::Start(); }

  MemoryPreferences& Prefs() { return platform.Preferences(); }
  MemoryFiles& Files() { return platform.Files(); }
  void PutFile(std::string_view name, const std::vector<std::uint8_t>& bytes) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test is still
    // marked as failed.
    ASSERT_TRUE(Files().Replace(Folder::Data, name, bytes));
  }
  std::optional<std::vector<std::uint8_t>> FileBytes(std::string_view name) {
    return Files().ReadAll(Folder::Data, name);
  }
  // The cash the file holds, or empty when it is missing or unreadable.
  std::optional<std::int64_t> FileCash(std::string_view name) {
    const auto bytes = FileBytes(name);
    // An empty optional equals no number, so a comparison such as FileCash(name) with 30000 also
    // fails when the file is missing, without a check of its own.
    if (!bytes) return std::nullopt;
    const CashFileRead read = DecodeCashFile(*bytes);
    if (!read) return std::nullopt;
    return read.cash;
  }
};

// Preferences that note every set with the depth of the batches open around it.
class BatchNotingPreferences final : public IPreferences {
 public:
  // Keeps only a reference, so the wrapped store must outlive this object. Reads pass straight
  // through; a set is noted first and then forwarded, so it is on the list even if the inner store
  // refuses it.
  explicit BatchNotingPreferences(IPreferences& inner) : _inner(inner) {}
  struct Set {
    std::string key;
    // Number of batches open when the set arrived; 0 means it was made outside any batch.
    int depth;
  };
  std::vector<Set> sets;
  int outermostBatches = 0;

  std::string GetString(std::string_view key, std::string_view defaultValue) override {
    return _inner.GetString(key, defaultValue);
  }
  bool SetString(std::string_view key, std::string_view value) override {
    sets.push_back({std::string(key), _depth});
    return _inner.SetString(key, value);
  }
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) override {
    return _inner.GetInt(key, defaultValue);
  }
  bool SetInt(std::string_view key, std::int32_t value) override {
    sets.push_back({std::string(key), _depth});
    return _inner.SetInt(key, value);
  }
  std::int64_t GetLong(std::string_view key, std::int64_t defaultValue) override {
    return _inner.GetLong(key, defaultValue);
  }
  bool SetLong(std::string_view key, std::int64_t value) override {
    sets.push_back({std::string(key), _depth});
    return _inner.SetLong(key, value);
  }
  bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
  void BeginBatch() override {
    // Only the step from depth 0 to 1 counts. Begin, Begin, End, End adds one outermost batch,
    // while Begin, End, Begin, End adds two.
    if (_depth++ == 0) ++outermostBatches;
    _inner.BeginBatch();
  }
  bool EndBatch() override {
    --_depth;
    return _inner.EndBatch();
  }

 private:
  IPreferences& _inner;
  int _depth = 0;
};

// Everything the main start-up writes back (the bonus time, the open count, the first copy of
// the cash) is one batch, so it reaches the disk in one write, on a new device and on a later
// start.
TEST_F(StartupTest, TheMainStartUpWritesItsSettingsInOneBatch) {
  // Both passes share the fixture's platform, so the second finds the preferences and the cash
  // file the first one wrote.
  for (const char* start : {"first", "later"}) {
    SCOPED_TRACE(start);
    Stop();
    BatchNotingPreferences noting(platform.Preferences());
    const Platform& s = platform.Services();
    // The fake platform with only the preferences replaced by the noting wrapper. The initialisers
    // are positional, so they must follow the order of the members of Platform.
    const Platform services{noting,       s.files,      s.clock,         s.audio,
                            s.log,        s.screen,     s.gameServices,  s.ads,
                            s.consent,    s.videoAds,   s.notifications, s.http,
                            s.imageCodec, s.linkOpener, s.history,       s.config};
    // The game is put together by hand instead of through Start, because the notes have to be
    // cleared between attaching the game and its first frame. The four views are created before
    // the game.
    engine = std::make_unique<Engine>();
    for (const char* name : {"GameView", "MainView", "ShopView", "BannerView"})
      engine->CreateObject(name)->SetSize({640, 1136});
    game = std::make_unique<Game>(*engine, services);
    engine->SetListener(game.get());
    driver = std::make_unique<FrameDriver>(*engine);
    // Drops whatever attaching the game set, so that only the writes of the first frame are
    // judged.
    noting.sets.clear();
    noting.outermostBatches = 0;
    // This one frame runs the whole main start-up.
    driver->Step();
    std::vector<std::string> keys;
    for (const BatchNotingPreferences::Set& set : noting.sets) {
      keys.push_back(set.key);
      EXPECT_GT(set.depth, 0) << set.key << " written outside a batch";
    }
    EXPECT_EQ(noting.outermostBatches, 1);
    // Without these lookups the depth check above would also pass if nothing at all had been
    // written.
    for (const char* key : {"BonusTime", "OpenCount"})
      EXPECT_NE(std::find(keys.begin(), keys.end(), key), keys.end()) << key;
    // The cash's copy is written when it changed: at the first start, from the default.
    if (std::string(start) == "first") {
      EXPECT_NE(std::find(keys.begin(), keys.end(), "Cash"), keys.end());
    }
    // The wrapper is local to this pass and the game writes through it, so the game has to be gone
    // before the closing brace.
    Stop();
  }
  // One count for each of the two passes, read from the real store behind the wrapper.
  EXPECT_EQ(Prefs().GetInt("OpenCount", 0), 2);
}

// With no file and no keys, the cash is the default 30000 and the credit follows from it: 30000 /
// 5 = 6000.
TEST_F(StartupTest, FirstStartOnACleanDevice) {
  const Game& g = Start();
  EXPECT_EQ(g.Money().Cash(), 30000);
  EXPECT_EQ(FileCash(kCashFileName), 30000);
  // Compares the raw bytes as well as the decoded amount, so the file must be exactly what the
  // encoder produces.
  EXPECT_EQ(FileBytes(kCashFileName), EncodeCashFile(30000));
  EXPECT_FALSE(Files().Exists(Folder::Data, kLegacyCashFileName));
  // The default of -1 is never a valid amount, so a missing key cannot pass for a stored one.
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 30000);
  EXPECT_EQ(Prefs().GetString("BonusTime", ""), Now().ToText());
  EXPECT_EQ(Prefs().GetInt("OpenCount", -1), 1);
  EXPECT_EQ(g.Money().Denom(), 5);
  EXPECT_EQ(g.Round().Speed(), 4);
  EXPECT_EQ(g.Seat().Bet(), 5);
  EXPECT_EQ(g.Seat().Hand(), 7);
  EXPECT_EQ(g.Money().Credit(), 6000);
  EXPECT_EQ(g.Money().Win(), 0);
  EXPECT_EQ(g.Money().Double(), 0);
  EXPECT_EQ(g.Seat().Variant(), -1);
  EXPECT_TRUE(g.Seat().Deck().empty());
  EXPECT_TRUE(g.isSound);
  EXPECT_TRUE(g.isAmbient);
  EXPECT_TRUE(g.isAutoHold);
  EXPECT_FALSE(g.isReview);
  EXPECT_EQ(g.Rewards().bonusTime, Now());
  EXPECT_EQ(g.Rewards().ticks, Now().Ticks());
  // Nothing but what the start-up sets is in the store.
  for (const char* untouched : {"Denom", "Speed", "Bet", "Hand", "GamePlayed", "isSound"}) {
    EXPECT_FALSE(Prefs().HasKey(untouched)) << untouched;
  }
}

TEST_F(StartupTest, EarlyStartUpSetsTheLoopAndQuietSources) {
  Create();  // attached, no frame yet
  EXPECT_EQ(engine->TargetFrameRate(), 60);
  // 5,000,000 ns is 5 ms, or 200 fixed steps a second, independent of the 60 frames a second
  // above.
  EXPECT_EQ(engine->FixedStepNanos(), 5'000'000);
  // ASSERT rather than EXPECT, since the sources are dereferenced further down.
  ASSERT_NE(game->Sounds().audioSource, nullptr);
  ASSERT_NE(game->Sounds().ambientSource, nullptr);
  EXPECT_NE(game->Sounds().audioSource, game->Sounds().ambientSource);
  EXPECT_FALSE(game->Sounds().audioSource->IsPlaying());
  EXPECT_FALSE(game->Sounds().ambientSource->IsPlaying());
  EXPECT_TRUE(game->Sounds().ambientSource->Loop());
  EXPECT_FLOAT_EQ(game->Sounds().ambientSource->Volume(), 0.15f);
  ASSERT_NE(game->Sounds().ambientSound, nullptr);
  // The ambient clip is already in place before the first frame, though not yet playing. The
  // effects source has none: it gets a main clip only from a delayed sound.
  EXPECT_EQ(game->Sounds().ambientSource->Clip(), game->Sounds().ambientSound);
  EXPECT_EQ(game->Sounds().audioSource->Clip(), nullptr);
  // The main start-up has not run.
  EXPECT_FALSE(Prefs().HasKey("OpenCount"));
  EXPECT_FALSE(Files().Exists(Folder::Data, kCashFileName));
}

TEST_F(StartupTest, ClipsLoadFromTheirSoundPaths) {
  const Game& g = Start();
  const std::vector<std::pair<AudioClipPtr, std::string>> clips = {
      {g.Sounds().buttonSound, "Sounds/button"},   {g.Sounds().cardSound, "Sounds/card"},
      {g.Sounds().flipSound, "Sounds/flip"},       {g.Sounds().gameSound, "Sounds/game"},
      {g.Sounds().dealSound, "Sounds/deal"},       {g.Sounds().popupSound, "Sounds/popup"},
      {g.Sounds().creditSound, "Sounds/credit"},   {g.Sounds().openSound, "Sounds/open"},
      {g.Sounds().win1Sound, "Sounds/win1"},       {g.Sounds().win2Sound, "Sounds/win2"},
      {g.Sounds().ambientSound, "Sounds/ambient"}, {g.Sounds().handSound, "Sounds/hand"},
  };
  for (const auto& [clip, path] : clips) {
    ASSERT_NE(clip, nullptr) << path;
    // The fake names a clip after the path it was loaded from, so two swapped clips show up here.
    EXPECT_EQ(clip->Name(), path);
  }
}

TEST_F(StartupTest, TablesAndRootsAreReady) {
  const Game& g = Start();
  // The sizes are asserted before the indexing below, where 41 and 42 are the last two entries.
  ASSERT_EQ(g.TYPES.size(), 43u);
  EXPECT_EQ(g.TYPES[0], "NATURAL ROYAL FLUSH");
  EXPECT_EQ(g.TYPES[41], "JACKS OR BETTER");
  ASSERT_EQ(g.TYPE_ACHIEVEMENT.size(), 43u);
  EXPECT_EQ(g.TYPE_ACHIEVEMENT[10], rules::ACHIEVEMENT::five_aces);
  EXPECT_EQ(g.TYPE_ACHIEVEMENT[42], rules::ACHIEVEMENT::trivial);
  EXPECT_EQ(g.GAMES, 22);
  // With no "GamePlayed" stored there is still one zero for each of the 22 games.
  EXPECT_EQ(g.gamePlayedCount, std::vector<int>(22, 0));
  EXPECT_EQ(g.gameView.Get(), engine->Find("GameView"));
  EXPECT_EQ(g.mainView.Get(), engine->Find("MainView"));
  EXPECT_EQ(g.shopView.Get(), engine->Find("ShopView"));
  EXPECT_EQ(g.bannerView.Get(), engine->Find("BannerView"));
  // The four comparisons above would also hold if both sides were null; this rules that out for
  // the banner.
  EXPECT_NE(g.bannerView.Get(), nullptr);
}

// Apart from isAutoHold, the stored values differ from what a clean device starts with, so a
// setting that was not read shows up. The booleans are read without regard to case or surrounding
// blanks.
TEST_F(StartupTest, StoredSettingsAreRead) {
  EXPECT_TRUE(Prefs().SetString("isSound", "false"));
  EXPECT_TRUE(Prefs().SetString("isAmbient", " FALSE "));
  EXPECT_TRUE(Prefs().SetString("isAutoHold", "maybe"));  // not a boolean: the default
  EXPECT_TRUE(Prefs().SetString("isReview1.5.3", "true"));
  EXPECT_TRUE(Prefs().SetLong("Denom", 100));
  EXPECT_TRUE(Prefs().SetInt("Speed", 2));
  EXPECT_TRUE(Prefs().SetInt("Bet", 3));
  EXPECT_TRUE(Prefs().SetInt("Hand", 50));
  EXPECT_TRUE(Prefs().SetLong("Cash", 12345));
  EXPECT_TRUE(Prefs().SetInt("OpenCount", 41));
  const Game& g = Start();
  EXPECT_FALSE(g.isSound);
  EXPECT_FALSE(g.isAmbient);
  EXPECT_TRUE(g.isAutoHold);
  EXPECT_TRUE(g.isReview);
  EXPECT_EQ(g.Money().Denom(), 100);
  EXPECT_EQ(g.Round().Speed(), 2);
  EXPECT_EQ(g.Seat().Bet(), 3);
  EXPECT_EQ(g.Seat().Hand(), 50);
  EXPECT_EQ(g.Money().Cash(), 12345);
  // 12345 / 100 is 123.45, and the fraction is dropped.
  EXPECT_EQ(g.Money().Credit(), 123);
  // The stored 41 is read and raised by one for this start.
  EXPECT_EQ(Prefs().GetInt("OpenCount", -1), 42);
}

// The credit rule at the start-up: cash / denomination, truncating.
TEST_F(StartupTest, CreditsFollowCashAndDenomination) {
  struct Case {
    std::int64_t cash;
    std::int64_t denom;
    std::int64_t credit;
  };
  // 4 / 5 gives 0 credits, as the cash does not cover one. 9,000,000,000,123 / 50,000,000 gives
  // 180,000 with 123 coins left over, and that cash is too large for 32 bits, so a narrowed amount
  // would be noticed.
  const Case cases[] = {
      {4, 5, 0},  {30000, 5, 6000}, {30000, 1, 30000}, {9'000'000'000'123, 50'000'000, 180'000},
      {0, 25, 0},
  };
  for (const Case& c : cases) {
    // Both copies, as the game keeps them.
    PutFile(kCashFileName, EncodeCashFile(c.cash));
    EXPECT_TRUE(Prefs().SetLong("Cash", c.cash));
    EXPECT_TRUE(Prefs().SetLong("Denom", c.denom));
    const Game& g = Start();
    EXPECT_EQ(g.Money().Cash(), c.cash);
    EXPECT_EQ(g.Money().Denom(), c.denom);
    EXPECT_EQ(g.Money().Credit(), c.credit) << c.cash << " at " << c.denom;
  }
}

// No offered denomination is 0 or negative; such a stored value would divide by zero.
TEST_F(StartupTest, ABrokenDenominationFallsBackToTheDefault) {
  // No cash is seeded, so both passes hold the default 30000, and the fallback of 5 gives 6000
  // credits.
  for (const std::int64_t stored : {std::int64_t{0}, std::int64_t{-5}}) {
    EXPECT_TRUE(Prefs().SetLong("Denom", stored));
    const Game& g = Start();
    EXPECT_EQ(g.Money().Denom(), 5);
    EXPECT_EQ(g.Money().Credit(), 6000);
  }
}

// Where the cash comes from, and what is on disk afterwards.
TEST_F(StartupTest, CashSources) {
  const std::vector<std::uint8_t> garbage = {'n', 'o', 't', ' ', 'a', ' ', 'c', 'a', 's', 'h'};
  // Begins with the valid encoding of 555 and is padded with zeros to one byte over the limit. The
  // row that uses it expects 4321, so the 555 at the front must not be taken.
  std::vector<std::uint8_t> oversized = EncodeCashFile(555);
  oversized.resize(kMaxCashFileSize + 1, 0);
  // The cash file's name with the fixed clock's date and time added.
  const std::string aside = "playerinfolong.dat.damaged-20260314T150926";
  struct Case {
    const char* what;
    std::optional<std::vector<std::uint8_t>> file;
    std::optional<std::vector<std::uint8_t>> legacy;
    // Empty means the key is absent, which is not the same as a stored 0: a stored 0 is a valid
    // amount.
    std::optional<std::int64_t> cashKey;
    std::int64_t cash;
    bool saved;  // "Cash" and the file written by the start-up
    bool keptAside;
  };
  // The rows show the order of trust: a "Cash" that is not negative wins over the file; without
  // one a good file counts, then the legacy file, then the default 30000. Negative amounts are
  // refused in all three places, while amounts above kMaxCoins are lowered to it. Only a file that
  // is damaged or holds a negative amount is kept aside.
  const Case cases[] = {
      {"legacy only", {}, EncodeLegacyCashFile(12345), {}, 12345, true, false},
      {"both files: the legacy one is ignored", EncodeCashFile(500), EncodeLegacyCashFile(12345),
       500, 500, false, false},
      {"no \"Cash\": the file", EncodeCashFile(500), {}, {}, 500, false, false},
      {"\"Cash\" only", {}, {}, 777, 777, true, false},
      {"a cash file of zero", EncodeCashFile(0), {}, 0, 0, false, false},
      {"a file that differs from \"Cash\" is rewritten",
       EncodeCashFile(569966),
       {},
       45678,
       45678,
       true,
       false},
      {"damaged file: the last saved \"Cash\"", garbage, {}, 4321, 4321, true, true},
      {"negative cash: the last saved \"Cash\"", EncodeCashFile(-5), {}, 4321, 4321, true, true},
      {"oversized file", oversized, {}, 4321, 4321, true, true},
      {"empty file", std::vector<std::uint8_t>{}, {}, 4321, 4321, true, true},
      {"damaged file: \"Cash\" before a stale legacy file", garbage, EncodeLegacyCashFile(12345),
       99999, 99999, true, true},
      {"damaged file, no \"Cash\": the legacy file",
       garbage,
       EncodeLegacyCashFile(12345),
       {},
       12345,
       true,
       true},
      {"damaged file, no \"Cash\"", garbage, {}, {}, 30000, true, true},
      {"damaged legacy is skipped", {}, garbage, 999, 999, true, false},
      {"negative legacy is skipped", {}, EncodeLegacyCashFile(-7), {}, 30000, true, false},
      {"a negative \"Cash\" is not taken", {}, {}, -40, 30000, true, false},
      {"a negative \"Cash\" beside a damaged file", garbage, EncodeLegacyCashFile(12345), -40,
       12345, true, true},
      {"a file above the ceiling is held to it",
       EncodeCashFile(kMaxCoins + 1),
       {},
       {},
       kMaxCoins,
       true,
       false},
      {"a \"Cash\" above the ceiling is held to it", {}, {}, INT64_MAX, kMaxCoins, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new platform for each row, so no file, key or log line of an earlier row can influence
    // this one.
    HeadlessPlatform fresh(kReferenceScreen, "/nonexistent-assets");
    fresh.Clock().SetUtcNow(Now());
    if (c.file) {
      ASSERT_TRUE(fresh.Files().Replace(Folder::Data, kCashFileName, *c.file));
    }
    if (c.legacy) {
      ASSERT_TRUE(fresh.Files().Replace(Folder::Data, kLegacyCashFileName, *c.legacy));
    }
    if (c.cashKey) {
      EXPECT_TRUE(fresh.Preferences().SetLong("Cash", *c.cashKey));
    }
    {
      // The harness is gone at the end of this block, so the checks below look at what is left
      // after the run.
      test::GameHarness run(fresh);
      EXPECT_EQ(run.Start().Money().Cash(), c.cash);
    }
    const auto file = fresh.Files().ReadAll(Folder::Data, kCashFileName);
    ASSERT_TRUE(file.has_value());
    if (c.saved) {
      EXPECT_EQ(*file, EncodeCashFile(c.cash));
    } else {
      // Rows with saved set to false must supply a file, because it is dereferenced here.
      EXPECT_EQ(*file, *c.file);  // a good file is not rewritten
    }
    // Whatever was chosen, both copies hold it after the start-up.
    EXPECT_EQ(fresh.Preferences().GetLong("Cash", -1), c.cash);
    // The legacy file is only ever read.
    EXPECT_EQ(fresh.Files().ReadAll(Folder::Data, kLegacyCashFileName), c.legacy);
    // For a row that keeps nothing aside, the empty optional demands that no such file exists.
    EXPECT_EQ(fresh.Files().ReadAll(Folder::Data, aside),
              c.keptAside ? c.file : std::optional<std::vector<std::uint8_t>>{});
    if (c.keptAside) {
      EXPECT_GE(fresh.Log().Count(aside), 1u);
    }
    // Applies only to a legacy file that cannot be decoded; the row with a negative legacy amount
    // is not checked for this line.
    if (c.legacy && c.legacy == garbage) {
      EXPECT_GE(fresh.Log().Count("skipped"), 1u);
    }
  }
}

TEST_F(StartupTest, LaterStartsReadOnlyTheNewFile) {
  PutFile(kLegacyCashFileName, EncodeLegacyCashFile(12345));
  // The first start copies the legacy amount into the new file, and from then on that file exists.
  EXPECT_EQ(Start().Money().Cash(), 12345);
  EXPECT_EQ(FileCash(kCashFileName), 12345);
  // Whatever the legacy file says now, it is not read again.
  PutFile(kLegacyCashFileName, EncodeLegacyCashFile(99));
  EXPECT_EQ(Start().Money().Cash(), 12345);
  EXPECT_EQ(Prefs().GetInt("OpenCount", -1), 2);
  EXPECT_EQ(FileCash(kLegacyCashFileName), 99);
}

// A save commits "Cash" (with "CashBefore", the file's value when it began) before it replaces
// the file. A file that still holds "CashBefore" missed that save's end, and the start-up
// finishes it; any other difference is the unsealed file changed outside the game (single bit
// flips among them), and the sealed "Cash" wins with a line naming both.
TEST_F(StartupTest, ADifferenceOfTheTwoCopiesIsSettledAndWrittenToBoth) {
  struct Case {
    const char* what;
    std::int64_t file;
    std::int64_t cashKey;
    // Empty leaves "CashBefore" unset. The row with -1 really stores -1, which matches no file
    // amount and so means that no save is pending.
    std::optional<std::int64_t> before;
    std::int64_t cash;
    const char* line;
  };
  // The cash is the "Cash" value in all of these rows, so the log line is what tells the two paths
  // apart. File 500 with "CashBefore" 500 is an unfinished save and goes on to 800; file 500 with
  // "CashBefore" 300 is a foreign change, though it ends at 800 too. 274877952622 is 45678 with
  // bit 38 set.
  const Case cases[] = {
      {"killed before the file was replaced", 500, 800, 500, 800, "finishing it"},
      {"a lost pick cut short", 900, 400, 900, 400, "finishing it"},
      {"\"CashBefore\" names another file", 500, 800, 300, 800,
       "holds 500 but the sealed \"Cash\" holds 800"},
      {"no save pending", 569966, 45678, -1, 45678,
       "holds 569966 but the sealed \"Cash\" holds 45678; using 45678"},
      {"a high bit flipped",
       274877952622,
       45678,
       {},
       45678,
       "holds 274877952622 but the sealed \"Cash\" holds 45678"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessPlatform fresh(kReferenceScreen, "/nonexistent-assets");
    fresh.Clock().SetUtcNow(Now());
    ASSERT_TRUE(fresh.Files().Replace(Folder::Data, kCashFileName, EncodeCashFile(c.file)));
    EXPECT_TRUE(fresh.Preferences().SetLong("Cash", c.cashKey));
    if (c.before) {
      EXPECT_TRUE(fresh.Preferences().SetLong("CashBefore", *c.before));
    }
    {
      test::GameHarness run(fresh);
      EXPECT_EQ(run.Start().Money().Cash(), c.cash);
    }
    const auto file = fresh.Files().ReadAll(Folder::Data, kCashFileName);
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(DecodeCashFile(*file).cash, c.cash);
    EXPECT_EQ(fresh.Preferences().GetLong("Cash", -1), c.cash);
    // Exactly one line: the difference is reported once in a start.
    EXPECT_EQ(fresh.Log().Count(c.line), 1u);
  }
}

// The same, end to end: a save whose file cannot be replaced is finished by the next start.
TEST_F(StartupTest, ASaveWhoseFileWasNotReplacedIsFinishedByTheNextStart) {
  Game& g = Start();
  // GainCoins adds an amount, so a target is reached by passing the difference: 31234 - 30000 =
  // 1234.
  g.GainCoins(31234 - g.Money().Cash());
  // Only file writes fail from here; the preferences still accept the new amount. This leaves the
  // state of a save that stopped halfway: "Cash" 31234, file 30000.
  Files().SetFailWrites(true);
  g.SaveCash(true);
  Files().SetFailWrites(false);
  EXPECT_EQ(FileCash(kCashFileName), 30000);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 31234);
  EXPECT_EQ(Start().Money().Cash(), 31234);
  EXPECT_EQ(FileCash(kCashFileName), 31234);
  // A "Cash" set afterwards (as `prefs --set` does) is the sealed value: it wins and is written
  // to the file, also after a save that found the file already holding the cash.
  EXPECT_TRUE(Prefs().SetLong("Cash", 5));
  EXPECT_EQ(Start().Money().Cash(), 5);
  EXPECT_EQ(FileCash(kCashFileName), 5);
  // Uses the member because g came from the first start and newer games have replaced it since.
  // This save finds 5 in both places already.
  game->SaveCash(true);
  EXPECT_TRUE(Prefs().SetLong("Cash", 6));
  EXPECT_EQ(Start().Money().Cash(), 6);
  EXPECT_EQ(FileCash(kCashFileName), 6);
}

// A kill inside the file's replace leaves its temporary file; the start-up removes it and
// nothing else.
TEST_F(StartupTest, LeftoversOfTheCashFilesReplaceAreRemoved) {
  // The first two names have both the leading dot and the cash file's name before the .tmp- part,
  // and one of them is empty. The other two miss one of these marks each, another file's name or
  // no dot, and must survive.
  PutFile(".playerinfolong.dat.tmp-a1B2c3", EncodeCashFile(1));
  PutFile(".playerinfolong.dat.tmp-zzzzzz", {});
  PutFile(".prefs.key.tmp-a1B2c3", {1});
  PutFile("playerinfolong.dat.tmp-notours", {2});
  EXPECT_EQ(Start().Money().Cash(), 30000);
  EXPECT_FALSE(Files().Exists(Folder::Data, ".playerinfolong.dat.tmp-a1B2c3"));
  EXPECT_FALSE(Files().Exists(Folder::Data, ".playerinfolong.dat.tmp-zzzzzz"));
  EXPECT_TRUE(Files().Exists(Folder::Data, ".prefs.key.tmp-a1B2c3"));
  EXPECT_TRUE(Files().Exists(Folder::Data, "playerinfolong.dat.tmp-notours"));
  // At least one log line for each file removed.
  EXPECT_GE(platform.Log().Count("leftover"), 2u);
}

TEST_F(StartupTest, ADamagedFileIsKeptAsideOnEveryStartItHappens) {
  // Gives the start-up a good amount to fall back on, so the damaged file does not change the
  // cash.
  EXPECT_TRUE(Prefs().SetLong("Cash", 2500));
  const std::vector<std::uint8_t> first = {1, 2, 3};
  const std::vector<std::uint8_t> second = {4, 5, 6};
  PutFile(kCashFileName, first);
  // Keeps the bytes 1, 2, 3 aside and writes a good file with 2500 in its place.
  Start();
  // Damaged again within the same second: the earlier copy is not replaced.
  PutFile(kCashFileName, second);
  EXPECT_EQ(Start().Money().Cash(), 2500);
  EXPECT_EQ(FileBytes("playerinfolong.dat.damaged-20260314T150926"), first);
  // The clock has not moved, so the plain name is taken and the second copy gets the suffix -2.
  EXPECT_EQ(FileBytes("playerinfolong.dat.damaged-20260314T150926-2"), second);
  EXPECT_EQ(FileCash(kCashFileName), 2500);
}

TEST_F(StartupTest, GamePlayedIsReadIntoTheCounts) {
  struct Case {
    std::optional<std::string> stored;
    std::vector<int> head;  // the first counts; the rest of the 22 are 0
  };
  std::string thirty;
  // Builds "1|2|...|30", eight entries more than there are games; the surplus is dropped.
  for (int i = 1; i <= 30; ++i) thirty += (i > 1 ? "|" : "") + std::to_string(i);
  std::vector<int> first22;
  for (int i = 1; i <= 22; ++i) first22.push_back(i);
  // The row without a value has to stay first: the store is kept between rows and nothing removes
  // the key. An empty field counts as 0 but keeps its place, so "3||7" gives 3, 0, 7. In the fifth
  // row x is no number, 2147483648 is one more than an int holds and -4 is negative, so only the 5
  // survives.
  const Case cases[] = {
      {std::nullopt, {}},
      {"", {}},
      {"3||7", {3, 0, 7}},
      {"0||12|3|", {0, 0, 12, 3, 0}},
      {"x|5|2147483648|-4", {0, 5, 0, 0}},  // no count is negative
      {thirty, first22},
  };
  for (const Case& c : cases) {
    if (c.stored) {
      EXPECT_TRUE(Prefs().SetString("GamePlayed", *c.stored));
    }
    const Game& g = Start();
    std::vector<int> expected = c.head;
    expected.resize(22, 0);
    EXPECT_EQ(g.gamePlayedCount, expected) << c.stored.value_or("(missing)");
  }
}

TEST_F(StartupTest, BonusTimeIsReadAndWrittenBack) {
  struct Case {
    std::optional<std::string> stored;
    DateTime bonus;
  };
  // Almost four hours after the clock, so a stored time is clearly told from the current one; a
  // time still ahead is kept as it is.
  const DateTime later = *DateTime::FromCalendar(2026, 3, 14, 19, 0, 5);
  // The row without a value comes first because each start writes the key. Missing, empty and
  // unreadable texts give the current time, and 13/45/2026 has the shape of a date but names no
  // real day.
  const Case cases[] = {
      {std::nullopt, Now()},   {"", Now()},
      {"not a time", Now()},   {"13/45/2026 99:00:00", Now()},
      {later.ToText(), later}, {"2026-03-14T19:00:05", later},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("(missing)"));
    if (c.stored) {
      EXPECT_TRUE(Prefs().SetString("BonusTime", *c.stored));
    }
    const Game& g = Start();
    EXPECT_EQ(g.Rewards().bonusTime, c.bonus);
    EXPECT_EQ(g.Rewards().ticks, Now().Ticks());
    // The key is written back in the ToText form, so the value stored with a T between date and
    // time is rewritten in that form.
    EXPECT_EQ(Prefs().GetString("BonusTime", ""), c.bonus.ToText());
  }
  // The two unreadable texts account for these lines.
  EXPECT_GE(platform.Log().Count("not a date-time"), 2u);
}

TEST_F(StartupTest, SaveCashWritesTheKeyAndOptionallyTheFile) {
  Game& g = Start();
  // The difference is negative here, 123 - 30000 = -29877, so GainCoins also takes coins away.
  g.GainCoins(123 - g.Money().Cash());
  g.SaveCash(false);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 123);
  // Without the flag only the key changes, and the file still holds the amount from the start-up.
  EXPECT_EQ(FileCash(kCashFileName), 30000);
  g.GainCoins(456 - g.Money().Cash());
  g.SaveCash(true);
  EXPECT_EQ(Prefs().GetLong("Cash", -1), 456);
  EXPECT_EQ(FileCash(kCashFileName), 456);
  // A failed write keeps the old file and says so; the game goes on.
  Files().SetFailWrites(true);
  g.GainCoins(789 - g.Money().Cash());
  g.SaveCash(true);
  EXPECT_EQ(FileCash(kCashFileName), 456);
  EXPECT_GE(platform.Log().Count("was not written"), 1u);
}

// The effects source as the recorder saw it after the start-up.
std::vector<AudioRecord> EffectCalls(const RecordingAudio& audio) {
  std::vector<AudioRecord> calls;
  for (const AudioRecord& record : audio.Records()) {
    // Drops the records of the ambient source, which shares the same recorder.
    if (record.source == "audioSource") calls.push_back(record);
  }
  return calls;
}

TEST_F(StartupTest, PlaySoundIsSilentWithSoundOff) {
  EXPECT_TRUE(Prefs().SetString("isSound", "False"));
  Game& g = Start();
  // Clears the calls made during the start-up, so only the sounds asked for below are counted.
  platform.Audio().ClearRecords();
  g.PlaySound(g.Sounds().buttonSound, 1.0f, 0.0f);
  g.PlaySound(g.Sounds().dealSound, 1.0f, 0.3f);
  // Runs past the 0.3 second delay, so a sound that was merely postponed would show up.
  driver->StepSeconds(0.5);
  EXPECT_TRUE(EffectCalls(platform.Audio()).empty());
  EXPECT_FALSE(g.Sounds().audioSource->IsPlaying());
}

TEST_F(StartupTest, PlaySoundAtOnceOverlapsAtTheGivenVolume) {
  Game& g = Start();
  platform.Audio().ClearRecords();
  g.PlaySound(g.Sounds().buttonSound, 0.7f, 0.0f);
  // The second sound is asked for with no frame in between, and each one-shot must keep its own
  // volume.
  g.PlaySound(g.Sounds().cardSound, 0.4f, 0.0f);
  const std::vector<AudioRecord> calls = EffectCalls(platform.Audio());
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].call, AudioCall::PlayOneShot);
  EXPECT_EQ(calls[0].clip, "Sounds/button");
  EXPECT_FLOAT_EQ(calls[0].volume, 0.7f);
  EXPECT_EQ(calls[1].clip, "Sounds/card");
  EXPECT_FLOAT_EQ(calls[1].volume, 0.4f);
  EXPECT_EQ(g.Sounds().audioSource->Clip(), nullptr);  // one-shots leave the main clip alone
}

TEST_F(StartupTest, DelayedPlaySoundMakesTheClipTheMainClip) {
  Game& g = Start();
  platform.Audio().ClearRecords();
  g.PlaySound(g.Sounds().dealSound, 0.2f, 0.25f);
  const std::vector<AudioRecord> calls = EffectCalls(platform.Audio());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].call, AudioCall::PlayDelayed);
  EXPECT_EQ(calls[0].clip, "Sounds/deal");
  EXPECT_DOUBLE_EQ(calls[0].delay, 0.25);
  EXPECT_FLOAT_EQ(calls[0].volume, 1.0f);  // the source's volume, not the one asked for
  EXPECT_EQ(g.Sounds().audioSource->Clip(), g.Sounds().dealSound);
  // Waiting counts as playing; the clip (one second here) sounds once the delay has run out.
  driver->StepSeconds(0.2);
  EXPECT_TRUE(g.Sounds().audioSource->IsPlaying());
  driver->StepSeconds(0.9);
  EXPECT_TRUE(g.Sounds().audioSource->IsPlaying());
  driver->StepSeconds(0.3);
  EXPECT_FALSE(g.Sounds().audioSource->IsPlaying());
}

// Audio that notes when each source really starts a sound, on the engine time it was moved to.
class VoiceAudio final : public TimedAudio {
 public:
  struct Voice {
    double time;
    std::string source;
    std::string clip;
    float volume;
    bool loop;
  };

  [[nodiscard]] AudioClipPtr LoadClip(std::string_view path) override {
    // Needs no file: any path gives a clip of one second that carries the path as its name.
    return std::make_shared<AudioClip>(std::string(path), 1.0);
  }
  std::vector<Voice> voices;

 protected:
  std::unique_ptr<TimedAudioSource> MakeSource(std::string_view name) override {
    return std::make_unique<Source>(std::string(name), *this);
  }

 private:
  class Source final : public TimedAudioSource {
   public:
    Source(std::string name, VoiceAudio& owner)
        : TimedAudioSource(std::move(name)), owner_(owner) {}

   protected:
    int StartVoice(const AudioClip& clip, float volume, bool loop) override {
      // Stamped with the audio's own time, which follows the engine, so tests can compare it with
      // the moment they asked for the sound.
      owner_.voices.push_back({owner_.Time(), Name(), clip.Name(), volume, loop});
      // The number of voices so far serves as the voice's id: 1 for the first, 2 for the next, so
      // no two are alike.
      return static_cast<int>(owner_.voices.size());
    }

   private:
    // The sources refer back to the audio that made them, so it must outlive them.
    VoiceAudio& owner_;
  };
};

class SoundTimingTest : public ::testing::Test,
                        public test::HeadlessFakes,
                        public test::GameHarness {
 protected:
  // Members are built in the order they are declared, so fakes and audio must stay above services,
  // which is made from both.
  SoundTimingTest() : test::GameHarness(platform), services(fakes.Services().WithAudio(audio)) {}
  // Needed here because the game uses audio and services, which are members of this class and are
  // destroyed before the harness base is.
  ~SoundTimingTest() override { Stop(); }

  Game& Start() {
    test::HarnessStart start;
    // The harness gets a pointer, so the replaced platform is a member of the fixture and not a
    // local of this method.
    start.services = &services;
    return GameHarness::Start(std::move(start));
  }
  std::vector<VoiceAudio::Voice> VoicesOf(std::string_view source) const {
    std::vector<VoiceAudio::Voice> found;
    for (const auto& voice : audio.voices) {
      if (voice.source == source) found.push_back(voice);
    }
    return found;
  }

  HeadlessPlatform& fakes = platform;
  VoiceAudio audio;
  Platform services;
};

// Audio time moves on only with a frame, so a sound may begin up to one frame after it is due; the
// time checks below allow for that.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(SoundTimingTest, AmbientLoopStartsHalfASecondIntoTheRun) {
  Game& g = Start();
  // 0.45 and then 0.55 seconds lie on either side of the half second at which the loop is due.
  driver->StepSeconds(0.45);
  EXPECT_TRUE(VoicesOf("ambientSource").empty());
  driver->StepSeconds(0.1);
  const auto voices = VoicesOf("ambientSource");
  ASSERT_EQ(voices.size(), 1u);
  // The 1e-9 only absorbs rounding in the summed frame times.
  EXPECT_GE(voices[0].time, 0.5 - 1e-9);
  EXPECT_LE(voices[0].time, 0.5 + kFrame + 1e-9);
  EXPECT_EQ(voices[0].clip, "Sounds/ambient");
  EXPECT_TRUE(voices[0].loop);
  EXPECT_FLOAT_EQ(voices[0].volume, 0.15f);
  // A loop keeps sounding past its clip's length.
  driver->StepSeconds(3.0);
  EXPECT_TRUE(g.Sounds().ambientSource->IsPlaying());
  // Still a single voice after three more seconds: the loop carries on by itself and is not
  // started again for each one-second round.
  EXPECT_EQ(VoicesOf("ambientSource").size(), 1u);
}

TEST_F(SoundTimingTest, AmbientStaysQuietWhenOff) {
  EXPECT_TRUE(fakes.Preferences().SetString("isAmbient", "False"));
  Game& g = Start();
  driver->StepSeconds(2.0);
  EXPECT_TRUE(VoicesOf("ambientSource").empty());
  EXPECT_FALSE(g.Sounds().ambientSource->IsPlaying());
}

TEST_F(SoundTimingTest, DelayedEffectStartsAfterItsDelay) {
  Game& g = Start();
  // Moves engine time well away from zero, so a delay counted from the start of the run and not
  // from the request would be caught.
  driver->StepSeconds(1.0);
  const double askedAt = engine->Time();
  g.PlaySound(g.Sounds().dealSound, 0.2f, 0.25f);
  // The checks at 0.2 and 0.3 seconds lie on either side of the 0.25 second delay.
  driver->StepSeconds(0.2);
  EXPECT_TRUE(VoicesOf("audioSource").empty());
  driver->StepSeconds(0.1);
  const auto voices = VoicesOf("audioSource");
  ASSERT_EQ(voices.size(), 1u);
  EXPECT_EQ(voices[0].clip, "Sounds/deal");
  EXPECT_GE(voices[0].time, askedAt + 0.25 - 1e-9);
  EXPECT_LE(voices[0].time, askedAt + 0.25 + kFrame + 1e-9);
  EXPECT_FLOAT_EQ(voices[0].volume, 1.0f);  // the source's volume
  EXPECT_FALSE(voices[0].loop);
}

TEST_F(SoundTimingTest, EffectsAreSilentWithSoundOff) {
  EXPECT_TRUE(fakes.Preferences().SetString("isSound", "False"));
  Game& g = Start();
  g.PlaySound(g.Sounds().buttonSound, 1.0f, 0.0f);
  g.PlaySound(g.Sounds().dealSound, 1.0f, 0.1f);
  driver->StepSeconds(0.5);
  EXPECT_TRUE(VoicesOf("audioSource").empty());
  // The ambient loop has its own switch.
  EXPECT_EQ(VoicesOf("ambientSource").size(), 1u);
}

// Engine time drives the audio: without the game's frames nothing would ever start.
TEST_F(StartupTest, AudioFollowsEngineTime) {
  Start();
  driver->StepSeconds(1.0);
  // The recording fake is driven by the same frames, so after a second both clocks must agree.
  EXPECT_NEAR(platform.Audio().Time(), engine->Time(), 1e-9);
}

}  // namespace
}  // namespace cw
