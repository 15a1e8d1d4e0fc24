#include "rewards/picture_worker.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_image_codec.hpp"
#include "engine/worker_threads.hpp"
#include "plain_picture.hpp"

namespace cw {
namespace {

using test::PlainPng;

// Delivers frame after frame until `done`, a few seconds at most; the frames it took.
template <class Done>
int DeliverUntil(PictureWorker& worker, std::int64_t& frame, Done done) {
  // The condition is tested before each delivery, so the value returned counts the Deliver calls
  // made, 0 when it already held. 2000 rounds with a 2 ms sleep give at least 4 s before -1.
  for (int frames = 0; frames < 2000; ++frames) {
    if (done()) return frames;
    worker.Deliver(++frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return -1;
}

// Each test runs with the worker on its thread and frame-budgeted (a platform without threads):
// the results come the same way.
class PictureWorkerTest : public ::testing::TestWithParam<WorkerMode> {
 protected:
  SdlImageCodec codec;
  PictureWorker worker{codec, GetParam()};
  std::int64_t frame = 0;
};

TEST_P(PictureWorkerTest, ResultsRunOnTheCallingThreadAtALaterDelivery) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<bool> encodeAsPng;
    bool decodes;
    bool encodes;
  };
  const std::vector<std::uint8_t> png = PlainPng(30, 20);
  const Case cases[] = {
      {"png_kept_as_png", png, true, true, true},
      {"png_kept_as_jpeg", png, false, true, true},
      {"png_not_kept", png, std::nullopt, true, false},
      {"not_a_picture", {'n', 'o', 'p', 'e'}, true, false, false},
      // The header names a PNG, the pixels are cut off.
      {"header_only", std::vector<std::uint8_t>(png.begin(), png.begin() + 40), true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PictureJobResult> result;
    std::thread::id ranOn;
    worker.Decode(c.bytes, c.encodeAsPng, [&](PictureJobResult r) {
      result = std::move(r);
      ranOn = std::this_thread::get_id();
    });
    EXPECT_FALSE(result) << "answered inside the call";
    EXPECT_EQ(worker.Pending(), 1u);
    ASSERT_GE(DeliverUntil(worker, frame, [&] { return result.has_value(); }), 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(worker.Pending(), 0u);
    EXPECT_EQ(result->picture != nullptr, c.decodes);
    if (c.decodes) {
      EXPECT_EQ(result->picture->width, 30);
      EXPECT_EQ(result->picture->height, 20);
    }
    ASSERT_EQ(result->encoded.has_value(), c.encodes);
    if (c.encodes) {
      const std::optional<ImageInfo> info = ReadImageInfo(*result->encoded);
      ASSERT_TRUE(info);
      EXPECT_EQ(info->format, *c.encodeAsPng ? ImageFormat::Png : ImageFormat::Jpeg);
      EXPECT_EQ(info->width, 30);
    }
  }
}

TEST_P(PictureWorkerTest, JobsRunInOrderAndNothingRunsAfterTheWorkerIsGone) {
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) {
    worker.Decode(PlainPng(4 + i, 4), std::nullopt, [&order, i](PictureJobResult r) {
      order.push_back(r.picture ? r.picture->width * 10 + i : -1);
    });
  }
  ASSERT_GE(DeliverUntil(worker, frame, [&] { return order.size() == 3; }), 0);
  EXPECT_EQ(order, (std::vector<int>{40, 51, 62}));

  int late = 0;
  {
    PictureWorker shortLived(codec, GetParam());
    shortLived.Decode(PlainPng(64, 64), true, [&late](PictureJobResult) { ++late; });
  }
  EXPECT_EQ(late, 0);
}

INSTANTIATE_TEST_SUITE_P(Modes, PictureWorkerTest,
                         ::testing::Values(WorkerMode::Thread, WorkerMode::FrameBudget),
                         [](const ::testing::TestParamInfo<WorkerMode>& mode) {
                           return std::string(mode.param == WorkerMode::Thread ? "Thread"
                                                                               : "FrameBudget");
                         });

// Frame-budgeted, a Deliver works through at least one job and stops once the budget is spent;
// where threads are forbidden a threaded worker is reported and works that way too.
TEST(PictureWorker, WithoutAThreadEachDeliverDoesAtLeastOneJob) {
  std::vector<std::string> refused;
  ForbidThreads([&](std::string_view who) { refused.emplace_back(who); });
  struct Allow {
    ~Allow() { AllowThreads(); }
  } allow;
  SdlImageCodec codec;
  struct Case {
    WorkerMode mode;
    std::size_t refusals;
  };
  for (const Case c : {Case{WorkerMode::FrameBudget, 0}, Case{WorkerMode::Thread, 1}}) {
    refused.clear();
    PictureWorker worker(codec, c.mode, 0);
    std::vector<int> widths;
    for (int i = 0; i < 3; ++i) {
      worker.Decode(PlainPng(8 + i, 2), std::nullopt,
                    [&widths](PictureJobResult r) { widths.push_back(r.picture->width); });
    }
    EXPECT_EQ(refused.size(), c.refusals);
    std::int64_t frame = 0;
    // One job a Deliver; each one's action at the Deliver after.
    for (const std::size_t expected : {0u, 1u, 2u, 3u}) {
      worker.Deliver(++frame);
      EXPECT_EQ(widths.size(), expected);
    }
    EXPECT_EQ(widths, (std::vector<int>{8, 9, 10}));
    EXPECT_EQ(worker.Pending(), 0u);
  }
}

}  // namespace
}  // namespace cw
