// The executable on a real data folder: one game at a time, what `prefs --set` will store, and
// saves on a disk that has run out of room.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "app/command_runner.hpp"
#include "backends/desktop/data_folder_lock.hpp"

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::FreshDataDir;
using testing::Has;
using testing::RunCardwright;

namespace fs = std::filesystem;

std::string Folders(const fs::path& dir) {
  return "--data-dir '" + dir.string() + "' --cache-dir '" + (dir / "cache").string() + "'";
}

// Runs a shell command line, reading what it writes to standard output and error through a pipe
// (a pipe is not a file, so a file-size limit on the command leaves it alone).
std::string Shell(const std::string& command, int& exitCode) {
  std::string output;
  exitCode = -1;
  if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    const int status = pclose(pipe);
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return output;
}

TEST(DataFolder, TwoGamesOnOneFolder) {
  const fs::path dir = FreshDataDir("data_folder_test", "two_games", true);
  // The first game waits on its script, read from a pipe this test holds open.
  const std::string first =
      std::string("'") + CW_EXECUTABLE + "' --headless " + Folders(dir) + " --script - > /dev/null";
  FILE* script = popen(first.c_str(), "w");
  ASSERT_NE(script, nullptr);
  bool held = false;
  for (int i = 0; i < 300 && !held; ++i) {
    held = DataFolderLock(dir.string()).State() == DataFolderLock::Outcome::kInUse;
    if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(held);

  struct Case {
    const char* what;
    std::string args;
    int exitCode;
  };
  const Case cases[] = {
      {"a second headless game", "--headless " + Folders(dir), 3},
      {"a second game with a window", Folders(dir), 3},
      {"prefs --set", "prefs --data-dir '" + dir.string() + "' --set Bet=2", 3},
      {"prefs, which only reads", "prefs --data-dir '" + dir.string() + "'", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CommandResult result = RunCardwright(c.args, "", "second");
    EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
    if (c.exitCode == 3) {
      EXPECT_TRUE(Has(result.err, "the data folder " + dir.string() + " is in use")) << result.err;
    }
  }
  // Nothing the refused commands meant to store got in.
  EXPECT_FALSE(
      Has(RunCardwright("prefs --data-dir '" + dir.string() + "'", "", "read").out, "\"Bet\": 2"));

  std::fputs("frames 2\n", script);
  const int status = pclose(script);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Once the first has gone, the folder is free again.
  const CommandResult after = RunCardwright("--headless " + Folders(dir), "", "after");
  EXPECT_EQ(after.exitCode, 0) << after.err;
  const CommandResult set =
      RunCardwright("prefs --data-dir '" + dir.string() + "' --set Bet=2", "", "set");
  EXPECT_EQ(set.exitCode, 0) << set.err;
  EXPECT_TRUE(Has(set.out, "\"Bet\": 2")) << set.out;
}

// What the game could not have stored itself is refused with exit status 2 and the values the
// key takes; nothing is stored.
TEST(DataFolder, PrefsSetRefusesWhatTheGameCannotStore) {
  const fs::path dir = FreshDataDir("data_folder_test", "prefs_set", true);
  struct Case {
    const char* assignment;
    const char* message;
  };
  const Case cases[] = {
      {"Hand=-1", "\"Hand\" takes one of 3, 5, 7, 10, 25, 50, not \"-1\""},
      {"Hand=2147483647", "one of 3, 5, 7, 10, 25, 50"},
      {"Bet=-5", "\"Bet\" takes 1 to 5"},
      {"Bet=6", "1 to 5"},
      {"Denom=3", "\"Denom\" takes one of 1, 5, 25, 100, 500"},
      {"Speed=0", "\"Speed\" takes 1 to 4"},
      {"Cash=-1", "\"Cash\" takes 0 to 1000000000000000"},
      {"Cash=1000000000000001", "\"Cash\" takes 0 to 1000000000000000"},
      {"WinTotal=1000000000000001", "\"WinTotal\" takes 0 to 1000000000000000"},
      {"CashBefore=1000000000000001", "\"CashBefore\" takes -1 to 1000000000000000"},
      {"isSound=maybe", "\"isSound\" takes True or False"},
      {"isSound=true", "\"isSound\" takes True or False, not \"true\""},
      {"isSound=TRUE", "\"isSound\" takes True or False"},
      {"isAutoHold=True ", "\"isAutoHold\" takes True or False"},
      {"BonusTime=tomorrow", "\"BonusTime\" takes a date and time"},
      {"BonusTime=12/31/9999 10:00:00", "up to the year 9998"},
      {"GamePlayed=1|-2", "round counts of 0 or more"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.assignment);
    const CommandResult result = RunCardwright(
        "prefs --data-dir '" + dir.string() + "' --set '" + c.assignment + "'", "", "refused");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(Has(result.err, c.message)) << result.err;
    EXPECT_TRUE(result.out.empty()) << result.out;
  }
  const CommandResult good =
      RunCardwright("prefs --data-dir '" + dir.string() +
                        "' --set Hand=50 --set Denom=2500 --set isSound=False"
                        " --set Cash=1000000000000000 --set 'BonusTime=12/31/9998 10:00:00'",
                    "", "good");
  ASSERT_EQ(good.exitCode, 0) << good.err;
  EXPECT_TRUE(Has(good.out, "\"Hand\": 50")) << good.out;
  EXPECT_TRUE(Has(good.out, "\"Denom\": 2500")) << good.out;
  EXPECT_TRUE(Has(good.out, "\"Bet\": null")) << good.out;
  EXPECT_TRUE(Has(good.out, "\"isSound\": \"False\"")) << good.out;
  EXPECT_TRUE(Has(good.out, "\"Cash\": 1000000000000000")) << good.out;
}

// A disk with no room left, as a file-size limit makes it: the game plays on and the lobby shows
// the alert, with the system's reason.
TEST(DataFolder, AFullDiskShowsTheAlert) {
  const fs::path dir = FreshDataDir("data_folder_test", "full_disk", true);
  ASSERT_EQ(RunCardwright("--headless " + Folders(dir), "", "first").exitCode, 0);
  const fs::path script = dir / "script.txt";
  std::FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("frames 3\ndump MainView\n", file);
  std::fclose(file);
  // Ignored, the signal of a write past the limit leaves the write failing with EFBIG.
  int code = -1;
  const std::string output =
      Shell("trap '' XFSZ; ulimit -f 1; exec '" + std::string(CW_EXECUTABLE) + "' --headless " +
                Folders(dir) + " --script '" + script.string() + "'",
            code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_TRUE(Has(output, "\"text\":\"PROGRESS NOT SAVED\"")) << output;
  EXPECT_TRUE(Has(output, "could not be stored")) << output;
  EXPECT_TRUE(Has(output, "progress not saved")) << output;
}

// Under the limit with the signal left as the shell has it, the game ignores it itself: no death
// by SIGXFSZ, the alert instead.
TEST(DataFolder, AFileSizeLimitDoesNotKillTheGame) {
  const fs::path dir = FreshDataDir("data_folder_test", "size_limit", true);
  ASSERT_EQ(RunCardwright("--headless " + Folders(dir), "", "first").exitCode, 0);
  const fs::path script = dir / "script.txt";
  std::FILE* file = std::fopen(script.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("frames 3\ndump MainView\n", file);
  std::fclose(file);
  int code = -1;
  const std::string output =
      Shell("trap - XFSZ; ulimit -f 1; exec '" + std::string(CW_EXECUTABLE) + "' --headless " +
                Folders(dir) + " --script '" + script.string() + "'",
            code);
  EXPECT_EQ(code, 0) << output;
  EXPECT_TRUE(Has(output, "\"text\":\"PROGRESS NOT SAVED\"")) << output;
  int setCode = -1;
  const std::string set = Shell("trap - XFSZ; ulimit -f 0; exec '" + std::string(CW_EXECUTABLE) +
                                    "' prefs --data-dir '" + dir.string() + "' --set Bet=2",
                                setCode);
  EXPECT_EQ(setCode, 1) << set;
  EXPECT_TRUE(Has(set, "Bet=2 was not stored")) << set;
}

// "Cash" set through `prefs --set` is the sealed value: the next start uses it and writes it to
// the cash file, saying what the file held.
TEST(DataFolder, ASetCashIsWhatTheNextStartUses) {
  const fs::path dir = FreshDataDir("data_folder_test", "set_cash", true);
  ASSERT_EQ(RunCardwright("--headless " + Folders(dir), "", "first").exitCode, 0);
  ASSERT_EQ(
      RunCardwright("prefs --data-dir '" + dir.string() + "' --set Cash=12345", "", "set").exitCode,
      0);
  const CommandResult game = RunCardwright("--headless " + Folders(dir), "", "second");
  EXPECT_EQ(game.exitCode, 0) << game.err;
  EXPECT_TRUE(Has(game.err, "playerinfolong.dat holds 30000 but the sealed \"Cash\" holds 12345"))
      << game.err;
  const CommandResult shown = RunCardwright("prefs --data-dir '" + dir.string() + "'", "", "show");
  EXPECT_TRUE(Has(shown.out, "\"playerinfolong.dat\": {\"cash\": 12345}")) << shown.out;
}

// FIFOs where the key file and the cash file should be: the game and `prefs` go on at once, each
// with a line saying what it refused (the limit stops a wait that would hang the test).
TEST(DataFolder, FifosInPlaceOfTheFilesAreNotWaitedOn) {
  const fs::path dir = FreshDataDir("data_folder_test", "fifos", true);
  ASSERT_EQ(RunCardwright("--headless " + Folders(dir), "", "first").exitCode, 0);
  for (const char* name : {"prefs.key", "playerinfolong.dat"}) {
    ASSERT_TRUE(fs::remove(dir / name)) << name;
    ASSERT_EQ(::mkfifo((dir / name).c_str(), 0600), 0) << name;
  }
  int code = -1;
  const std::string prefs = Shell(
      "timeout 60 '" + std::string(CW_EXECUTABLE) + "' prefs --data-dir '" + dir.string() + "'",
      code);
  EXPECT_EQ(code, 0) << prefs;
  EXPECT_TRUE(Has(prefs, "prefs.key is a FIFO, not a file")) << prefs;
  EXPECT_TRUE(Has(prefs, "playerinfolong.dat is a FIFO, not a file")) << prefs;
  const std::string game = Shell("echo 'frames 3' | timeout 60 '" + std::string(CW_EXECUTABLE) +
                                     "' --headless " + Folders(dir) + " --script -",
                                 code);
  EXPECT_EQ(code, 0) << game;
  EXPECT_TRUE(Has(game, "prefs.key is a FIFO, not a file")) << game;
}

// `prefs` on a folder that cannot be written shows what the store holds. As root, permissions
// do not stop a write: the folder is then mounted read-only in a mount namespace of its own.
TEST(DataFolder, PrefsReadsAStoreInAReadOnlyFolder) {
  const fs::path dir = FreshDataDir("data_folder_test", "read_only", true);
  ASSERT_EQ(RunCardwright("prefs --data-dir '" + dir.string() + "' --set Bet=2 --set Cash=4321", "",
                          "set")
                .exitCode,
            0);
  const std::string prefs =
      "'" + std::string(CW_EXECUTABLE) + "' prefs --data-dir '" + dir.string() + "'";
  int code = -1;
  std::string output;
  if (::geteuid() == 0) {
    output = Shell("unshare -m sh -c \"mount --bind '" + dir.string() + "' '" + dir.string() +
                       "' && mount -o remount,bind,ro '" + dir.string() + "' '" + dir.string() +
                       "' && touch '" + dir.string() + "/x' 2>/dev/null; " + prefs + "\"",
                   code);
  } else {
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    output = Shell(prefs, code);
    fs::permissions(dir, fs::perms::owner_all);
  }
  EXPECT_EQ(code, 0) << output;
  EXPECT_TRUE(Has(output, "\"Bet\": 2")) << output;
  EXPECT_TRUE(Has(output, "\"Cash\": 4321")) << output;
  // Nothing was written: the probe of the read-only mount made no file either.
  EXPECT_FALSE(fs::exists(dir / "x"));
}

}  // namespace
}  // namespace cw::app
