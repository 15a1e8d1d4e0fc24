/*
 * Checks that a link is handed to xdg-open as a child process, that refused links start nothing,
 * and that finished children are collected on later calls. The opener tests run on a fake starter
 * whose pids and endings the test controls; the last test starts real processes through
 * PosixProcessStarter.
 */
#include "backends/desktop/xdg_link_opener.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace cw {
namespace {

// Hands out pids from 100 upwards and reports a child as ended once the test puts its pid in
// ended. A failed start is still recorded but uses up no pid.
class FakeStarter final : public IProcessStarter {
 public:
  std::optional<int> Start(const std::vector<std::string>& argv) override {
    started.push_back(argv);
    if (failStart) return std::nullopt;
    return nextPid++;
  }
  bool Reap(int pid) override {
    reapChecks.push_back(pid);
    return ended.contains(pid);
  }

  std::vector<std::vector<std::string>> started;
  std::vector<int> reapChecks;
  std::set<int> ended;
  bool failStart = false;
  int nextPid = 100;
};

class XdgLinkOpenerTest : public ::testing::Test {
 protected:
  XdgLinkOpenerTest() {
    auto starter = std::make_unique<FakeStarter>();
    // The opener takes ownership below, so this plain pointer is good only while the opener keeps
    // its starter.
    _starter = starter.get();
    _opener = std::make_unique<XdgLinkOpener>(std::move(starter));
  }

  FakeStarter* _starter = nullptr;
  std::unique_ptr<XdgLinkOpener> _opener;
};

TEST_F(XdgLinkOpenerTest, AllowedLinkIsPassedAsOneArgumentToXdgOpen) {
  // The shell characters must reach xdg-open as literal text in one argv entry, with nothing
  // expanding them.
  const std::string url = "https://example.test/promo?a=1&b=$(reboot);x";
  EXPECT_TRUE(_opener->Open(url));
  ASSERT_EQ(_starter->started.size(), 1u);
  EXPECT_EQ(_starter->started[0], (std::vector<std::string>{"xdg-open", url}));
  EXPECT_EQ(_opener->RunningCount(), 1u);
}

TEST_F(XdgLinkOpenerTest, RejectedLinkStartsNothing) {
  // One link has a file scheme, one a space and one a newline.
  for (const char* url : {"file:///etc/passwd", "https://x.test/a b", "https://x.test/\n"}) {
    EXPECT_FALSE(_opener->Open(url)) << url;
  }
  EXPECT_TRUE(_starter->started.empty());
}

TEST_F(XdgLinkOpenerTest, FailedStartIsReported) {
  _starter->failStart = true;
  EXPECT_FALSE(_opener->Open("https://example.test/"));
  EXPECT_EQ(_opener->RunningCount(), 0u);
}

TEST_F(XdgLinkOpenerTest, EndedChildrenAreCollectedAtTheNextOpen) {
  EXPECT_TRUE(_opener->Open("https://example.test/1"));
  EXPECT_TRUE(_opener->Open("https://example.test/2"));
  EXPECT_EQ(_opener->RunningCount(), 2u);
  _starter->ended.insert(100);
  EXPECT_TRUE(_opener->Open("market://details?id=x"));
  EXPECT_EQ(_opener->RunningCount(), 2u);  // 101 and 102
  _starter->ended.insert(101);
  _starter->ended.insert(102);
  EXPECT_FALSE(_opener->Open("ftp://nope"));  // collecting happens even for a refused link
  EXPECT_EQ(_opener->RunningCount(), 0u);
}

TEST(PosixProcessStarterTest, StartsWithoutAShellAndCollectsWithoutWaiting) {
  PosixProcessStarter starter;
  EXPECT_FALSE(starter.Start({"cardwright-no-such-program"}));
  EXPECT_FALSE(starter.Start({}));

  const std::optional<int> pid = starter.Start({"sleep", "0.2"});
  ASSERT_TRUE(pid);
  EXPECT_FALSE(starter.Reap(*pid)) << "Reap waited for the child";
  bool reaped = false;
  // The child sleeps 0.2 seconds; the ten-second limit only keeps a Reap that never succeeds from
  // hanging the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!reaped && std::chrono::steady_clock::now() < deadline) {
    reaped = starter.Reap(*pid);
    if (!reaped) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(reaped);
}

}  // namespace
}  // namespace cw
