// Kills a game at random instants inside its money paths and checks, after every restart, that
// no coin was lost or made. The game runs in a forked child on the real stores (the SQLite
// preference store and the cash file in a temporary data folder); the child reports through a
// pipe what it is about to do and what the stores hold after each step, and the parent keeps the
// ledger: after a restart the stores must hold the state before the step that was cut, or the
// state that step makes, never anything in between.
//
// CARDWRIGHT_CRASH_KILLS sets how many kills land inside a money step (default 200);
// CARDWRIGHT_CRASH_SEED replays one run; CARDWRIGHT_CRASH_LATE_US holds each kill back that many
// microseconds more, so that kills land past the step aimed at, as on a heavily loaded machine,
// where the child plays on before the kill reaches it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/queued_writes.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "backends/headless/headless_platform.hpp"
#include "controller/cash_file.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "controller/round_director.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "engine/random.hpp"
#include "root_views.hpp"
#include "rules/double_up.hpp"
#include "settings/preference_keys.hpp"
#include "support/line_reader.hpp"

namespace cw {
namespace {

using Clock = std::chrono::steady_clock;

// The money paths a kill is aimed at.
enum class Path { kBonus, kAd, kDeal, kPayout, kPick, kBonusInRound, kNone };
constexpr Path kPaths[] = {Path::kBonus,  Path::kAd,           Path::kDeal,
                           Path::kPayout, Path::kBonusInRound, Path::kPick};
const char* Name(Path path) {
  switch (path) {
    case Path::kBonus:
      return "bonus";
    case Path::kAd:
      return "ad";
    case Path::kDeal:
      return "deal";
    case Path::kPayout:
      return "payout";
    case Path::kPick:
      return "pick";
    case Path::kBonusInRound:
      return "bonus-in-round";
    case Path::kNone:
      break;
  }
  return "none";
}

void WriteLine(int fd, const std::string& line) {
  const std::string text = line + "\n";
  // One write of less than PIPE_BUF bytes: the parent never sees half a line.
  [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
}

// The game's preference store, telling the parent the instant a durable step begins. The game
// writes through the persistence worker, as on the desktop, so this runs on the worker's thread,
// where the step really happens.
class ReportingPreferences final : public IPreferences {
 public:
  ReportingPreferences(IPreferences& inner, int fd) : _inner(inner), _fd(fd) {}
  std::string GetString(std::string_view key, std::string_view value) override {
    return _inner.GetString(key, value);
  }
  [[nodiscard]] bool SetString(std::string_view key, std::string_view value) override {
    return _inner.SetString(key, value);
  }
  std::int32_t GetInt(std::string_view key, std::int32_t value) override {
    return _inner.GetInt(key, value);
  }
  [[nodiscard]] bool SetInt(std::string_view key, std::int32_t value) override {
    return _inner.SetInt(key, value);
  }
  std::int64_t GetLong(std::string_view key, std::int64_t value) override {
    return _inner.GetLong(key, value);
  }
  [[nodiscard]] bool SetLong(std::string_view key, std::int64_t value) override {
    return _inner.SetLong(key, value);
  }
  [[nodiscard]] bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
  void BeginBatch() override {
    if (_depth++ == 0) {
      stepBegan = Clock::now();
      WriteLine(_fd, "step");
    }
    _inner.BeginBatch();
  }
  [[nodiscard]] bool EndBatch() override {
    if (_depth > 0) --_depth;
    return _inner.EndBatch();
  }

  // Set on the worker; read on the main thread only after a Flush.
  Clock::time_point stepBegan{};

 private:
  IPreferences& _inner;
  int _fd;
  int _depth = 0;
};

// What the stores hold: the ledger's view of the player.
struct State {
  std::int64_t cash = 0;  // "Cash"
  std::int64_t file = 0;  // the cash file, -1 when unreadable
  std::int64_t winTotal = 0;
  std::int64_t played = 0;
  std::int64_t bonus = 0;  // "BonusTime" in ticks, -1 when unreadable
  std::int64_t leftovers = 0;
  std::int64_t game = 0;  // the game's own _cash, at a start

  std::string Text() const {
    std::ostringstream out;
    out << cash << ' ' << file << ' ' << winTotal << ' ' << played << ' ' << bonus << ' '
        << leftovers << ' ' << game;
    return out.str();
  }
  static State Parse(std::istream& in) {
    State s;
    in >> s.cash >> s.file >> s.winTotal >> s.played >> s.bonus >> s.leftovers >> s.game;
    return s;
  }
  bool SameMoney(const State& o) const {
    return cash == o.cash && winTotal == o.winTotal && played == o.played && bonus == o.bonus;
  }
};

State Snapshot(IPreferences& prefs, IFiles& files, const Game& game) {
  State s;
  s.cash = prefs.GetLong(kCash.name, -1);
  const auto bytes = files.ReadAll(Folder::Data, kCashFileName);
  const CashFileRead read = bytes ? DecodeCashFile(*bytes) : CashFileRead{};
  s.file = read ? read.cash : -1;
  s.winTotal = prefs.GetLong(kWinTotal.name, 0);
  s.played = prefs.GetInt(kPlayCount.name, 0);
  const std::optional<DateTime> bonus = ParseDateTime(prefs.GetString(kBonusTime.name, ""));
  s.bonus = bonus ? bonus->Ticks() : -1;
  const std::string leftover = "." + std::string(kCashFileName) + ".tmp-";
  for (const std::string& name : files.List(Folder::Data)) {
    if (name.starts_with(leftover)) ++s.leftovers;
  }
  s.game = game.Money().Cash();
  return s;
}

// The child: starts the game on the folder, reports, then plays money steps until it is killed,
// the aimed path first. Never returns.
[[noreturn]] void RunChild(int fd, const std::string& folder, int run, Path aim,
                           std::uint64_t seed) {
  HeadlessPlatform headless(kReferenceScreen, "/nonexistent-assets");
  // Each run starts well after every bonus the runs before could have collected.
  headless.Clock().SetUtcNow(DateTime::FromTicks(
      DateTime::FromCalendar(2026, 3, 14, 15, 9, 26)->Ticks() + run * 1000 * kTicksPerHour));
  SqlitePreferences sqlite(folder, headless.Log());
  DesktopFiles files(headless.Log(), {folder, folder + "/cache"});
  ReportingPreferences prefs(sqlite, fd);
  PersistenceWorker writer;
  QueuedPreferences queuedPrefs(prefs, writer);
  QueuedFiles queuedFiles(files, writer);
  // A step counts as done once its writes are durable; the snapshots read the stores themselves.
  const auto settle = [&] { writer.Flush(); };
  const Platform& base = headless.Services();
  const Platform platform{queuedPrefs,     queuedFiles,     base.clock,         base.audio,
                          base.log,        base.screen,     base.gameServices,  base.ads,
                          base.consent,    base.videoAds,   base.notifications, base.http,
                          base.imageCodec, base.linkOpener, base.history,       base.config};
  {
    PreferencesBatch settings(sqlite);
    const bool stored = WritePreference(sqlite, kIsAutoHold, true) &&
                        WritePreference(sqlite, kHand, 3) && WritePreference(sqlite, kBet, 5) &&
                        WritePreference(sqlite, kSpeed, 4) && settings.End();
    if (!stored) {
      WriteLine(fd, "error the settings were not stored");
      ::_exit(1);
    }
  }
  {
    Engine engine;
    app::CreateRootViews(engine, app::RootViewSize(headless.Screen()));
    Game game(engine, platform);
    game.OpenTableAtStart(rules::GAME::jacks_or_better);
    engine.SetListener(&game);
    engine.SetRandom(std::make_unique<StdRandom>(seed));
    FrameDriver driver(engine);
    driver.Step();
    // A round the last kill left in play is played through again before anything is read.
    for (int frames = 0; frames < 5000 && game.Round().Replaying(); ++frames) driver.Step();
    settle();
    WriteLine(fd, "start " + Snapshot(prefs, files, game).Text());

    const auto stepUntil = [&](rules::RoundState state) {
      // Frames in which the game waits for the store do not count: on a loaded machine a sync
      // can take longer than thousands of frames.
      const Clock::time_point until = Clock::now() + std::chrono::minutes(2);
      for (int frames = 0; frames < 5000 && game.Seat().State() != state && Clock::now() < until;) {
        if (queuedPrefs.Settled()) ++frames;
        driver.Step();
      }
      if (game.Seat().State() != state) {
        WriteLine(fd, "error the game did not reach state " +
                          std::to_string(static_cast<int>(state)) + " from state " +
                          std::to_string(static_cast<int>(game.Seat().State())) + " (cash " +
                          std::to_string(game.Money().Cash()) + ", store settled " +
                          (queuedPrefs.Settled() ? "yes" : "no") + ", replaying " +
                          (game.Round().Replaying() ? "yes" : "no") + ")");
        ::_exit(1);
      }
    };
    const auto done = [&] {
      settle();
      const auto took =
          std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - prefs.stepBegan);
      WriteLine(fd,
                "done " + std::to_string(took.count()) + " " + Snapshot(prefs, files, game).Text());
    };
    const auto collect = [&](Path path) {
      headless.Clock().AdvanceSeconds(5 * 3600);
      driver.Step();
      const std::int64_t next = headless.Clock().UtcNow().Ticks() + 4 * kTicksPerHour;
      settle();
      WriteLine(fd, std::string("op ") + Name(path) + " " + std::to_string(next));
      game.Rewards().GetBonus();
      done();
    };
    // The draw: the round's pay, its count and its win total in one step (the debit was the
    // deal's own step).
    const auto draw = [&] {
      settle();
      WriteLine(fd, "op payout 0");
      game.Round().OnDeal();
      stepUntil(rules::RoundState::kReady);
      done();
    };
    // The pick under way decided: its stake paid or taken.
    const auto decide = [&] {
      const std::int64_t stake =
          rules::DoubleStake(game.Money().Win(), game.Money().Double()) * game.Money().Denom();
      settle();
      WriteLine(fd, "op pick " + std::to_string(stake));
      game.Round().OpenCard(1);
      stepUntil(rules::RoundState::kReady);
      done();
    };
    const auto round = [&](bool bonusInRound) {
      const std::int64_t debit =
          static_cast<std::int64_t>(game.Seat().Bet()) * game.Seat().Hand() * game.Money().Denom();
      settle();
      WriteLine(fd, "op deal " + std::to_string(debit));
      game.Round().OnDeal();
      stepUntil(rules::RoundState::kHolding);
      done();
      if (bonusInRound) collect(Path::kBonusInRound);
      draw();
    };
    const auto pick = [&] {
      // As DOUBLE? offers it: a lost pick ended the chain.
      if (game.Money().Win() <= 0 || !game.Money().CanDouble()) return false;
      // Dealing the pick's cards stores them, and no money.
      game.Round().OnDouble();
      stepUntil(rules::RoundState::kPicking);
      decide();
      return true;
    };
    // A round the start brought back is finished first.
    if (game.Seat().State() == rules::RoundState::kHolding) draw();
    if (game.Seat().State() == rules::RoundState::kPicking) decide();
    for (;;) {
      switch (aim) {
        case Path::kBonus:
          collect(Path::kBonus);
          break;
        case Path::kAd:
          settle();
          WriteLine(fd, "op ad 0");
          game.Rewards().GetAdReward();
          done();
          break;
        case Path::kDeal:
        case Path::kPayout:
          round(false);
          break;
        case Path::kBonusInRound:
          round(true);
          break;
        case Path::kPick:
          round(false);
          while (pick()) {
          }
          break;
        case Path::kNone:
          ::_exit(0);
      }
    }
  }
}

struct Op {
  std::string kind;
  std::int64_t value = 0;  // the next bonus time, a round's debit, a pick's stake (coins)
};

// Whether `after` is what the step makes of `before`.
bool Follows(const Op& op, const State& b, const State& a) {
  if (op.kind == "bonus" || op.kind == "bonus-in-round") {
    return a.cash == b.cash + 500 && a.bonus == op.value && a.winTotal == b.winTotal &&
           a.played == b.played;
  }
  if (op.kind == "ad") {
    return a.cash == b.cash + 50 && a.winTotal == b.winTotal && a.played == b.played &&
           a.bonus == b.bonus;
  }
  if (op.kind == "deal") {
    // The debit taken with the round it opens, nothing else.
    return a.cash == b.cash - op.value && a.winTotal == b.winTotal && a.played == b.played &&
           a.bonus == b.bonus;
  }
  if (op.kind == "payout") {
    // Paid with its win counted, or not at all (the debit was the deal's).
    return a.played == b.played + 1 && a.bonus == b.bonus && a.winTotal >= b.winTotal &&
           a.cash - b.cash == (a.winTotal - b.winTotal) - op.value;
  }
  if (op.kind == "pick") {
    const std::int64_t change = a.cash - b.cash;
    return (change == op.value || change == -op.value) && a.winTotal - b.winTotal == change &&
           a.played == b.played && a.bonus == b.bonus;
  }
  return false;
}

// What the round in play has won so far, in coins: its payout and the picks won on it, nothing
// once a pick is lost. A pick stakes exactly that; more would stake coins the round never won.
void Won(const Op& op, const State& before, const State& after, std::int64_t& won) {
  if (op.kind == "deal") won = 0;
  if (op.kind == "payout") won = after.winTotal - before.winTotal;
  if (op.kind == "pick") won = after.cash > before.cash ? won + (after.cash - before.cash) : 0;
}

int EnvInt(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::atoi(text) : fallback;
}

class Child {
 public:
  Child(const std::string& folder, int run, Path aim, std::uint64_t seed) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    std::fflush(nullptr);
    _pid = ::fork();
    if (_pid == 0) {
      ::close(fds[0]);
      RunChild(fds[1], folder, run, aim, seed);
    }
    ::close(fds[1]);
    _fd = fds[0];
    _lines = test::LineReader(_fd);
  }
  ~Child() {
    Kill();
    if (_fd >= 0) ::close(_fd);
  }
  bool Started() const { return _pid > 0 && _fd >= 0; }

  // The next line, or empty at the end of the stream or after two minutes (generous: a start-up
  // under the sanitizers on a busy two-core machine can take many seconds).
  std::optional<std::string> Line() { return _lines.Next(std::chrono::minutes(2)); }
  void Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
  }
  // Waits for a child that ends by itself; true when it exited with 0.
  bool Wait() {
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  pid_t _pid = -1;
  int _fd = -1;
  test::LineReader _lines;
};

TEST(MoneyCrash, NoCoinIsLostOrMadeByAKillInsideAMoneyStep) {
  const int wanted = EnvInt("CARDWRIGHT_CRASH_KILLS", 200);
  const long late = EnvInt("CARDWRIGHT_CRASH_LATE_US", 0);
  const auto seed = static_cast<std::uint64_t>(
      EnvInt("CARDWRIGHT_CRASH_SEED", static_cast<int>(std::random_device{}() & 0x7fffffff)));
  SCOPED_TRACE("CARDWRIGHT_CRASH_SEED=" + std::to_string(seed));
  std::mt19937_64 random(seed);
  std::string pattern = (std::filesystem::temp_directory_path() / "cw-money-crash-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::string folder = pattern;

  State committed;
  std::int64_t won = 0;
  std::optional<Op> pending;
  bool first = true;
  std::map<std::string, double> stepMicros;  // how long each path's step takes, smoothed
  std::map<std::string, int> inside;
  int kills = 0;
  int killsInside = 0;
  int cutShort = 0;  // restarts that found the step's new values (the step had not returned)

  // A restart: the stores must hold the last state, or the pending step's, in both copies.
  const auto checkStart = [&](const State& s) {
    EXPECT_EQ(s.cash, s.file) << "the two copies disagree after the start-up";
    EXPECT_EQ(s.game, s.cash);
    EXPECT_EQ(s.leftovers, 0);
    if (first) {
      EXPECT_EQ(s.cash, 30000);
    } else if (!s.SameMoney(committed)) {
      EXPECT_TRUE(pending && Follows(*pending, committed, s))
          << "after a kill in " << (pending ? pending->kind : "nothing") << ": found " << s.Text()
          << ", last stored " << committed.Text();
      if (pending) Won(*pending, committed, s, won);
      ++cutShort;
    }
    first = false;
    committed = s;
    pending.reset();
  };

  for (int run = 0; killsInside < wanted && !::testing::Test::HasFailure(); ++run) {
    ASSERT_LT(run, wanted * 4) << "too few kills landed inside a money step";
    const Path aim = kPaths[static_cast<std::size_t>(run) % std::size(kPaths)];
    Child child(folder, run, aim, random());
    ASSERT_TRUE(child.Started());
    bool armed = false;
    bool killed = false;
    // Until the stream ends: after the kill, what the child wrote before it died.
    for (;;) {
      const std::optional<std::string> line = child.Line();
      if (!line) {
        ASSERT_TRUE(killed) << "the child stopped talking (run " << run << ")";
        break;
      }
      std::istringstream in(*line);
      std::string word;
      in >> word;
      if (word == "error") FAIL() << *line;
      if (word == "start") {
        checkStart(State::Parse(in));
      } else if (word == "op") {
        Op op;
        in >> op.kind >> op.value;
        if (op.kind == "pick") {
          EXPECT_EQ(op.value, won) << "a pick stakes more or less than its round has won";
        }
        pending = op;
        armed = !killed && op.kind == Name(aim);
      } else if (word == "step" && armed) {
        // Somewhere inside the step, which takes about stepMicros; early instants are drawn more
        // often, since the preference commit comes first and is the shorter part.
        const auto known = stepMicros.find(pending->kind);
        const double typical = known != stepMicros.end() ? known->second : 3000;
        std::uniform_real_distribution<double> unit(0, 1);
        const double u = unit(random);
        const auto delay = static_cast<long>(u * u * typical * 1.1) + late;
        std::this_thread::sleep_for(std::chrono::microseconds(delay));
        child.Kill();
        killed = true;
        armed = false;
        ++kills;
      } else if (word == "done") {
        long took = 0;
        in >> took;
        const State s = State::Parse(in);
        ASSERT_TRUE(pending.has_value());
        EXPECT_TRUE(Follows(*pending, committed, s))
            << pending->kind << ": " << committed.Text() << " -> " << s.Text();
        EXPECT_EQ(s.cash, s.file);
        Won(*pending, committed, s, won);
        double& typical = stepMicros[pending->kind];
        typical = typical == 0 ? static_cast<double>(took)
                               : 0.8 * typical + 0.2 * static_cast<double>(took);
        committed = s;
        pending.reset();
      }
    }
    if (pending) {
      ++killsInside;
      ++inside[pending->kind];
    }
  }

  // The last kill's restart.
  Child last(folder, wanted * 4, Path::kNone, 1);
  ASSERT_TRUE(last.Started());
  std::istringstream in;
  for (std::string word; word != "start";) {
    const std::optional<std::string> line = last.Line();
    ASSERT_TRUE(line.has_value());
    in = std::istringstream(*line);
    in >> word;
  }
  checkStart(State::Parse(in));
  EXPECT_TRUE(last.Wait());

  std::ostringstream summary;
  summary << kills << " kills, " << killsInside << " inside a money step (";
  for (const auto& [kind, n] : inside) summary << kind << " " << n << ", ";
  summary << cutShort << " restarts found the cut step's new values; a step takes";
  for (const auto& [kind, micros] : stepMicros) summary << " " << kind << " " << micros << " us";
  summary << ")";
  std::printf("%s\n", summary.str().c_str());
  RecordProperty("kills", kills);
  EXPECT_GE(killsInside, wanted);
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace cw
