#include "engine/worker_threads.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/picture_loader.hpp"

namespace cw {
namespace {

struct Allowed {
  ~Allowed() { AllowThreads(); }
};

// Allowed, a start runs the body on a thread of its own; forbidden, it is refused and reported
// by name, and nothing runs.
TEST(WorkerThreads, AForbiddenStartIsRefusedAndReported) {
  const Allowed allowed;
  std::thread thread;
  std::thread::id ranOn;
  ASSERT_TRUE(StartThread(thread, "first", [&] { ranOn = std::this_thread::get_id(); }));
  thread.join();
  EXPECT_NE(ranOn, std::thread::id{});
  EXPECT_NE(ranOn, std::this_thread::get_id());

  std::vector<std::string> refused;
  ForbidThreads([&](std::string_view who) { refused.emplace_back(who); });
  EXPECT_TRUE(ThreadsForbidden());
  bool ran = false;
  EXPECT_FALSE(StartThread(thread, "second", [&] { ran = true; }));
  EXPECT_FALSE(thread.joinable());
  EXPECT_FALSE(ran);
  EXPECT_EQ(refused, std::vector<std::string>{"second"});

  AllowThreads();
  EXPECT_FALSE(ThreadsForbidden());
  ASSERT_TRUE(StartThread(thread, "third", [] {}));
  thread.join();
  EXPECT_EQ(refused.size(), 1u);
}

// The picture loader asked for its thread where there are none decodes within the frame's
// budget instead, on the caller's thread.
TEST(WorkerThreads, APictureLoaderRefusedItsThreadDecodesOnTheFrame) {
  const Allowed allowed;
  std::vector<std::string> refused;
  ForbidThreads([&](std::string_view who) { refused.emplace_back(who); });
  std::vector<std::thread::id> decodedOn;
  PictureLoader loader(
      [&](const std::string&) {
        decodedOn.push_back(std::this_thread::get_id());
        ImageDecodeResult result;
        result.ok = true;
        result.image.width = 1;
        result.image.height = 1;
        result.image.pixels.assign(4, 9);
        return result;
      },
      PictureLoader::Mode::Thread);
  EXPECT_EQ(refused, std::vector<std::string>{"picture loader"});
  EXPECT_EQ(loader.GetMode(), PictureLoader::Mode::FrameBudget);
  loader.Request("a.png");
  const std::vector<LoadedPicture> pictures = loader.Poll();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_NE(pictures[0].image, nullptr);
  EXPECT_EQ(decodedOn, std::vector<std::thread::id>{std::this_thread::get_id()});
}

}  // namespace
}  // namespace cw
