// The executable killed with SIGKILL at random frames after DEAL, after holds toggled, after DRAW
// and after a pick, then started again on the same data folder: every card the last screen dump
// before the kill showed face up shows again, with the holds and the credit it showed (or, when
// the kill came before the round's pay showed, that credit and the win), and at the end every
// paid round has its one row.
// CARDWRIGHT_KILLS sets the kills per case (2 by default).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "backends/desktop/sqlite_history.hpp"
#include "backends/headless/recording_log.hpp"
#include "command_runner.hpp"
#include "support/line_reader.hpp"

namespace cw::app::testing {
namespace {

constexpr const char* kBack = "Images/Cards/back";

// What the table showed in one dump.
struct Screen {
  std::vector<std::string> cards;  // every card's picture, first hand first
  std::vector<bool> held;          // whether each card wears its HELD marker
  std::int64_t credit = -1;
  std::int64_t win = 0;  // 0 while the win meter is blank
  std::string deal;      // DEAL or DRAW
  bool dealLive = false;
  bool doubleLive = false;
  bool picking = false;
};

std::int64_t Digits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') digits += c;
  }
  return digits.empty() ? 0 : std::stoll(digits);
}

// The object named `name` in a dump: its own fields, up to its children.
std::string Fields(const std::string& dump, const std::string& name, std::size_t from = 0) {
  const std::size_t at = dump.find("{\"name\":\"" + name + "\"", from);
  if (at == std::string::npos) return {};
  const std::size_t end = dump.find("\"children\":", at);
  return dump.substr(at, end - at);
}
// A field's value: a string's text (still escaped) or true/false.
std::string Value(const std::string& fields, const std::string& key) {
  const std::string opening = "\"" + key + "\":";
  std::size_t at = fields.find(opening);
  if (at == std::string::npos) return {};
  at += opening.size();
  if (fields.compare(at, 4, "true") == 0) return "true";
  if (fields.compare(at, 5, "false") == 0) return "false";
  if (at >= fields.size() || fields[at] != '"') return {};
  std::size_t end = ++at;
  while (end < fields.size() && fields[end] != '"') end += fields[end] == '\\' ? 2 : 1;
  return fields.substr(at, end - at);
}

Screen Read(const std::string& dump) {
  Screen screen;
  // Every card object with its picture: the cards are named Card1 to Card5 in every hand.
  for (std::size_t at = dump.find("{\"name\":\"Card"); at != std::string::npos;
       at = dump.find("{\"name\":\"Card", at + 1)) {
    const std::string fields = dump.substr(at, dump.find("\"children\":", at) - at);
    const std::string name = Value(fields, "name");
    if (name.size() == 5 && name[4] >= '1' && name[4] <= '5') {
      screen.cards.push_back(Value(fields, "sprite"));
      // The marker is the card's child: between its fields and the next card.
      const std::size_t next = dump.find("{\"name\":\"Card", at + 1);
      const std::size_t marker = dump.find("{\"name\":\"Held\"", at);
      screen.held.push_back(marker != std::string::npos && marker < next);
    }
  }
  screen.credit = Digits(Value(Fields(dump, "CreditText"), "text"));
  screen.win = Digits(Value(Fields(dump, "WinText"), "text"));
  screen.deal = Value(Fields(dump, "DealText"), "text");
  screen.dealLive = Value(Fields(dump, "DealButton"), "interactable") == "true";
  const std::string doubled = Fields(dump, "DoubleButton");
  screen.doubleLive =
      Value(doubled, "activeInHierarchy") == "true" && Value(doubled, "interactable") == "true";
  const std::string board = Fields(dump, "MessageBoard");
  screen.picking = Value(board, "activeInHierarchy") == "true" &&
                   Value(Fields(dump, "MessageText"), "text") == "SELECT HIGHER CARD";
  return screen;
}

// One run of the game reading its script from a pipe.
class Game {
 public:
  Game(const std::filesystem::path& data, int seed) {
    int in[2];
    int out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    const std::string dataDir = data.string();
    const std::string cacheDir = (data / "cache").string();
    const std::string err = (data / "stderr.txt").string();
    _pid = ::fork();
    if (_pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (e >= 0) ::dup2(e, 2);
      ::close(in[1]);
      ::close(out[0]);
      ::execl(CW_EXECUTABLE, CW_EXECUTABLE, "--headless", "--variant", "jacks_or_better",
              "--data-dir", dataDir.c_str(), "--cache-dir", cacheDir.c_str(), "--script", "-",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    _in = in[1];
    _out = out[0];
    _lines = test::LineReader(_out);
    Send("seed " + std::to_string(seed));
  }
  ~Game() {
    Kill();
    if (_in >= 0) ::close(_in);
    if (_out >= 0) ::close(_out);
  }

  void Send(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = ::write(_in, text.data(), text.size());
  }
  // The table as it shows after the commands sent so far.
  std::optional<Screen> Dump() {
    Send("dump GameView/BG/Safe Box");
    const std::optional<std::string> line = Line();
    if (!line) return std::nullopt;
    return Read(*line);
  }
  void Kill() {
    if (_pid <= 0) return;
    ::kill(_pid, SIGKILL);
    ::waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  bool Quit() {
    Send("quit");
    int status = 0;
    ::waitpid(_pid, &status, 0);
    _pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

 private:
  // Generous: a start under the sanitizers on a busy machine.
  std::optional<std::string> Line() { return _lines.Next(std::chrono::minutes(2)); }

  pid_t _pid = -1;
  int _in = -1;
  int _out = -1;
  test::LineReader _lines;
};

enum class After { kDeal, kHolds, kDraw, kPick };

struct KillCase {
  const char* name;
  After after;
  int hands;
  int mostFrames;  // kills land 0 to this many frames after the press
};

int Kills() {
  const char* text = std::getenv("CARDWRIGHT_KILLS");
  return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : 2;
}

class RoundKill : public ::testing::TestWithParam<KillCase> {
 protected:
  // Runs frames until the screen shows `done`, pressing `key` before each try; the last screen.
  static std::optional<Screen> Until(Game& game, const std::string& key,
                                     const std::function<bool(const Screen&)>& done) {
    for (int tries = 0; tries < 40; ++tries) {
      std::optional<Screen> screen = game.Dump();
      if (!screen || done(*screen)) return screen;
      if (!key.empty()) game.Send("key " + key);
      game.Send("frames 120");
    }
    return std::nullopt;
  }
  static bool Ready(const Screen& s) { return s.deal == "DEAL" && s.dealLive && !s.picking; }
  static bool Holding(const Screen& s) { return s.deal == "DRAW" && s.dealLive; }
  // Out of any round the last start brought back, to a table waiting for DEAL.
  static std::optional<Screen> ToReady(Game& game) {
    std::optional<Screen> screen = game.Dump();
    if (screen && screen->picking) {
      game.Send("key 2");
      game.Send("frames 200");
    }
    return Until(game, "space", Ready);
  }
};

TEST_P(RoundKill, WhatTheScreenShowedComesBack) {
  const KillCase c = GetParam();
  const std::filesystem::path data = FreshDataDir("RoundKill", c.name, true);
  for (const std::string& set :
       {"Hand=" + std::to_string(c.hands), std::string("Bet=5"), std::string("Denom=5"),
        std::string("Speed=3"), std::string("BonusTime=2098-01-01T00:00:00Z")}) {
    ASSERT_EQ(RunCardwright("prefs --data-dir '" + data.string() + "' --set " + set, "", "prefs")
                  .exitCode,
              0)
        << set;
  }
  std::mt19937 random(static_cast<std::uint32_t>(c.hands * 31 + static_cast<int>(c.after)));
  const int kills = Kills();
  int cameBack = 0;
  int faces = 0;  // cards turned by the presses and seen before a kill
  auto game = std::make_unique<Game>(data, 1);
  for (int kill = 0; kill < kills; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    game->Send("frames 60");
    ASSERT_TRUE(ToReady(*game));
    if (c.after == After::kDraw || c.after == After::kHolds) {
      game->Send("key space");
      ASSERT_TRUE(Until(*game, "", Holding));
    } else if (c.after == After::kPick) {
      std::optional<Screen> won;
      for (int round = 0; round < 40 && !(won && won->doubleLive); ++round) {
        game->Send("key space");
        ASSERT_TRUE(Until(*game, "", Holding));
        game->Send("key space");
        won = Until(*game, "", Ready);
        ASSERT_TRUE(won);
      }
      ASSERT_TRUE(won && won->doubleLive) << "no winning round to double";
      game->Send("key d");
      ASSERT_TRUE(Until(*game, "", [](const Screen& s) { return s.picking; }));
    }
    const int frames = std::uniform_int_distribution<int>(0, c.mostFrames)(random);
    // What showed before the press: a face still up from it (the last round's, a dealt card not
    // turned down yet) is not an outcome of the press.
    const std::optional<Screen> before = game->Dump();
    ASSERT_TRUE(before);
    if (c.after == After::kHolds) {
      // A few holds toggled, the last of them just before the kill.
      const int taps = std::uniform_int_distribution<int>(1, 4)(random);
      for (int tap = 0; tap < taps; ++tap) {
        game->Send("key " + std::to_string(std::uniform_int_distribution<int>(1, 5)(random)));
        if (tap + 1 < taps) game->Send("frames 3");
      }
    } else {
      game->Send(c.after == After::kPick ? "key 3" : "key space");
    }
    game->Send("frames " + std::to_string(frames));
    const std::optional<Screen> shown = game->Dump();
    ASSERT_TRUE(shown);
    // The game runs on while the kill is on its way: it lands a few frames after the dump.
    game->Send("frames 100000");
    game->Kill();

    game = std::make_unique<Game>(data, kill + 2);
    // Long enough for the round to be played through again at 50 hands.
    game->Send("frames 600");
    const std::optional<Screen> back = game->Dump();
    ASSERT_TRUE(back);
    ASSERT_EQ(back->cards.size(), shown->cards.size());
    ASSERT_EQ(before->cards.size(), shown->cards.size());
    bool same = true;
    for (std::size_t i = 0; i < shown->cards.size(); ++i) {
      if (shown->cards[i] == kBack || shown->cards[i] == before->cards[i]) continue;
      ++faces;
      EXPECT_EQ(back->cards[i], shown->cards[i])
          << "card " << i << " after " << frames << " frames";
      same = same && back->cards[i] == shown->cards[i];
    }
    // The credit shown, or, killed before the pay showed, the credit shown and the win.
    const bool credit = back->credit == shown->credit ||
                        (c.after != After::kDeal && back->credit == shown->credit + back->win);
    EXPECT_TRUE(credit) << "shown " << shown->credit << " (win " << shown->win << "), back "
                        << back->credit << " (win " << back->win << ") after " << frames
                        << " frames";
    if (c.after == After::kDeal || c.after == After::kHolds) {
      EXPECT_TRUE(Holding(*back));
    }
    // The holds the table showed, not the deal's.
    if (c.after == After::kHolds) {
      EXPECT_EQ(back->held, shown->held) << "after " << frames << " frames";
      same = same && back->held == shown->held;
    }
    // The win meter may have been counting up: what it reached is not taken back.
    if (c.after == After::kDraw) {
      EXPECT_GE(back->win, shown->win);
    }
    if (same && credit) ++cameBack;
  }
  ASSERT_TRUE(ToReady(*game));
  ASSERT_TRUE(game->Quit());
  std::printf("%s: %d kills, %d came back as shown (%d new faces seen before the kills)\n", c.name,
              kills, cameBack, faces);
  // Every paid round has its one row, and the last one the cash the game keeps.
  const CommandResult prefs = RunCardwright("prefs --data-dir '" + data.string() + "'", "", "read");
  ASSERT_EQ(prefs.exitCode, 0) << prefs.err;
  const auto number = [&prefs](const std::string& key) {
    const std::size_t at = prefs.out.find("\"" + key);
    EXPECT_NE(at, std::string::npos) << key << " in " << prefs.out;
    return at == std::string::npos ? -1 : std::stoll(prefs.out.substr(prefs.out.find(':', at) + 1));
  };
  RecordingLog log;
  SqliteHistory history(data, log);
  const std::vector<RoundRecord> rows = history.ReadLast(IHistory::kKeptRounds);
  EXPECT_EQ(static_cast<std::int64_t>(rows.size()), number("PlayCount"));
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.back().cashAfter, number("Cash"));
}

INSTANTIATE_TEST_SUITE_P(Cases, RoundKill,
                         ::testing::Values(KillCase{"AfterDeal", After::kDeal, 10, 60},
                                           KillCase{"AtTheHolds", After::kHolds, 5, 3},
                                           KillCase{"AfterDrawAt3Hands", After::kDraw, 3, 60},
                                           KillCase{"AfterDrawAt10Hands", After::kDraw, 10, 90},
                                           KillCase{"AfterDrawAt50Hands", After::kDraw, 50, 160},
                                           KillCase{"AfterAPick", After::kPick, 3, 60}),
                         [](const ::testing::TestParamInfo<KillCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace cw::app::testing
