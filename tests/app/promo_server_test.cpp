// scripts/promo-server, the local promotion service, started for one test on 127.0.0.1 and
// stopped at its end: the game shown its sample banner through MORE GAMES.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "command_runner.hpp"
#include "support/line_reader.hpp"

extern char** environ;

namespace cw::app {
namespace {

namespace fs = std::filesystem;

// The service for the length of one test: it stops by itself after two minutes or a dozen
// requests, and is told to stop when the test ends.
class PromoServer {
 public:
  explicit PromoServer(const fs::path& portFile) {
    fs::remove(portFile);
    const std::string script = std::string(CW_TEST_SOURCE_DIR) + "/scripts/promo-server";
    const std::string file = portFile.string();
    std::vector<const char*> argv{"python3",     script.c_str(), "--port",     "0",
                                  "--lifetime",  "120",          "--requests", "12",
                                  "--port-file", file.c_str(),   nullptr};
    if (posix_spawnp(&pid_, "python3", nullptr, nullptr, const_cast<char* const*>(argv.data()),
                     environ) != 0) {
      pid_ = -1;
      return;
    }
    // Listening within a few seconds, or not at all.
    for (int i = 0; i < 100 && port_ == 0; ++i) {
      std::ifstream in(portFile);
      if (!(in >> port_)) {
        port_ = 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
    }
  }
  ~PromoServer() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  PromoServer(const PromoServer&) = delete;
  PromoServer& operator=(const PromoServer&) = delete;

  int Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
};

// Sets one variable of the environment for the commands a test runs.
class EnvScope {
 public:
  EnvScope(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~EnvScope() { unsetenv(name_); }
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

 private:
  const char* name_;
};

// The headless game driven a line at a time through pipes, so a test can wait in wall-clock
// time for what other threads bring (the banner comes over HTTP), however fast the frames run.
class LiveGame {
 public:
  LiveGame(const std::vector<std::string>& args, const fs::path& errFile) {
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    std::vector<char*> argv;
    std::string program = CW_EXECUTABLE;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& arg : copies) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
      pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
    lines_ = test::LineReader(out_);
  }
  ~LiveGame() {
    if (in_ >= 0) close(in_);
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  bool Running() const { return pid_ > 0; }
  // Its exit status once it has ended (its input closed first), or -1 when it is still running
  // at `until` or did not end by itself.
  int Wait(std::chrono::steady_clock::time_point until) {
    if (in_ >= 0) close(in_);
    in_ = -1;
    while (pid_ > 0) {
      int status = 0;
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      if (done < 0 || std::chrono::steady_clock::now() >= until) return -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
  }
  bool Send(const std::string& lines) {
    for (std::size_t sent = 0; sent < lines.size();) {
      const ssize_t n = write(in_, lines.data() + sent, lines.size() - sent);
      if (n <= 0) return false;
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // The next line the game prints, or nothing when it ends or `until` passes first.
  std::optional<std::string> ReadLine(std::chrono::steady_clock::time_point until) {
    return lines_.Next(until);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  test::LineReader lines_;
};

// A write to a game that has stopped fails instead of ending the test.
class IgnoreBrokenPipes {
 public:
  IgnoreBrokenPipes() { previous_ = signal(SIGPIPE, SIG_IGN); }
  ~IgnoreBrokenPipes() { signal(SIGPIPE, previous_); }
  IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
  IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

 private:
  void (*previous_)(int) = nullptr;
};

TEST(PromoServer, MoreGamesShowsItsBannerAndCachesThePicture) {
  const fs::path dir = fs::path(CW_TEST_BINARY_DIR) / "promo_server_test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const PromoServer server(dir / "port");
  ASSERT_GT(server.Port(), 0) << "the promotion service did not start";
  const EnvScope host("CARDWRIGHT_PROMO_HOST", "http://127.0.0.1:" + std::to_string(server.Port()));

  // Down the lobby's list, two rows a stroke, each held still at its end, to the MORE GAMES tile.
  const std::string list = "MainView/BG/Safe Box/ScrollView/GameListPanel/";
  std::string script = "wait 1\n";
  for (int from = 4; from <= 20; from += 4) {
    const std::string to = std::to_string(from - 4);
    script += "drag " + list + "Game" + std::to_string(from) + " > " + list + "Game" + to + " > " +
              list + "Game" + std::to_string(from - 3) + " > " + list + "Game" + to + "\nwait 1\n";
  }
  script += "tap " + list + "MoreGames\n";
  const IgnoreBrokenPipes pipes;
  LiveGame game({"--headless", "--data-dir", (dir / "data").string(), "--cache-dir",
                 (dir / "cache").string(), "--script", "-"},
                dir / "err");
  ASSERT_TRUE(game.Running());
  ASSERT_TRUE(game.Send(script));
  // The banner arrives when the service answers, in wall-clock time: frames run on, a little
  // at a time, until it is shown, for as long as a machine under heavy load could need.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  bool shown = false;
  while (!shown) {
    ASSERT_TRUE(game.Send("wait 0.25\ndump BannerView\n"));
    const std::optional<std::string> view = game.ReadLine(until);
    ASSERT_TRUE(view) << "no banner within 90 s: " << testing::ReadAll((dir / "err").string());
    shown = view->find("{\"name\":\"Banner\",") != std::string::npos;
  }
  ASSERT_TRUE(game.Send("dump BannerView/BG/Banner\nquit\n"));
  const std::optional<std::string> banner = game.ReadLine(until);
  ASSERT_TRUE(banner) << testing::ReadAll((dir / "err").string());
  // The wide sample at its own size in pixels, and its picture kept in the cache by the time the
  // game has ended.
  EXPECT_NE(banner->find("\"size\":[700,300]"), std::string::npos) << *banner;
  EXPECT_EQ(game.Wait(until), 0) << testing::ReadAll((dir / "err").string());
  EXPECT_TRUE(fs::is_regular_file(dir / "cache" / "promo_wide.png"));
}

}  // namespace
}  // namespace cw::app
