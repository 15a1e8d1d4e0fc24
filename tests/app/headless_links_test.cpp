// A headless run opens no link on the machine it runs on: RATE NOW in a scripted run reaches no
// xdg-open, and the run says which link it left closed.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/command_runner.hpp"

namespace cw::app {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessLinks, RateNowOpensNothingOnTheHost) {
  const fs::path dir = testing::FreshDataDir("headless_links_test", "rate", true);
  // An xdg-open first on PATH that leaves a mark when anything starts it.
  const fs::path bin = dir / "bin";
  fs::create_directories(bin);
  const fs::path mark = dir / "opened";
  {
    std::ofstream opener(bin / "xdg-open");
    opener << "#!/bin/sh\necho \"$@\" >> '" << mark.string() << "'\n";
  }
  ASSERT_EQ(chmod((bin / "xdg-open").c_str(), 0755), 0);
  const char* path = std::getenv("PATH");
  ASSERT_EQ(setenv("PATH", (bin.string() + ":" + (path != nullptr ? path : "")).c_str(), 1), 0);
  const testing::CommandResult run = testing::RunCardwright(
      "--headless --variant jacks_or_better --data-dir '" + (dir / "data").string() +
          "' --cache-dir '" + (dir / "cache").string() + "' --script -",
      "wait 1\n"
      "tap GameView/BG/Safe Box/Option\n"
      "tap GameView/Options/Popup/ReviewButton\n"
      "wait 2\n"
      "quit\n",
      "rate");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_FALSE(fs::exists(mark)) << testing::ReadAll(mark.string());
  EXPECT_NE(run.err.find("link not opened: market://"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace cw::app
