// scripts/promo-server, the local promotion service, started for one test on 127.0.0.1 and
// stopped at its end: the game shown its sample banner through MORE GAMES.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "command_runner.hpp"

extern char** environ;

namespace cw::app {
namespace {

using testing::CommandResult;
using testing::RunCardwright;

namespace fs = std::filesystem;

// The service for the length of one test: it stops by itself after a minute or a dozen
// requests, and is told to stop when the test ends.
class PromoServer {
 public:
  explicit PromoServer(const fs::path& portFile) {
    fs::remove(portFile);
    const std::string script = std::string(CW_TEST_SOURCE_DIR) + "/scripts/promo-server";
    const std::string file = portFile.string();
    std::vector<const char*> argv{"python3",     script.c_str(), "--port",     "0",
                                  "--lifetime",  "60",           "--requests", "12",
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
  script += "tap " + list + "MoreGames\nwait 3\ndump BannerView/BG/Banner\n";
  const CommandResult run =
      RunCardwright("--headless --data-dir '" + (dir / "data").string() + "' --cache-dir '" +
                        (dir / "cache").string() + "' --script -",
                    script, "run");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The wide sample at its own size in pixels, and its picture kept in the cache.
  EXPECT_NE(run.out.find("\"size\":[700,300]"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::is_regular_file(dir / "cache" / "promo_wide.png"));
}

}  // namespace
}  // namespace cw::app
