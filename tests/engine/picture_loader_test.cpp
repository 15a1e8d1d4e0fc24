#include "engine/picture_loader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace cw {
namespace {

// A decoder of made-up files: "N.png" decodes to an N x 1 picture, anything else fails. It notes
// the thread it ran on, and may be held back until released.
struct FakeDecoder {
  std::mutex mutex;
  std::set<std::thread::id> threads;
  std::atomic<bool> held{false};
  std::atomic<int> calls{0};

  PictureLoader::DecodeFile Function() {
    return [this](const std::string& file) {
      while (held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      ++calls;
      {
        std::lock_guard lock(mutex);
        threads.insert(std::this_thread::get_id());
      }
      ImageDecodeResult result;
      const int width = file.ends_with(".png") ? std::atoi(file.c_str()) : 0;
      if (width <= 0) {
        result.error = "not a picture";
        return result;
      }
      result.ok = true;
      result.image.width = width;
      result.image.height = 1;
      result.image.pixels.assign(static_cast<std::size_t>(width) * 4, 7);
      return result;
    };
  }
};

std::vector<std::string> Files(const std::vector<LoadedPicture>& pictures) {
  std::vector<std::string> files;
  for (const LoadedPicture& picture : pictures) files.push_back(picture.file);
  return files;
}

// A scale set before the files are asked resamples each picture to the nearest pixel, in either
// mode: each pixel of the result is the source pixel under its centre.
TEST(PictureLoader, ResamplesByTheScaleSet) {
  // "W.png" decodes to a W x 2 picture whose pixel at (x, y) holds x + 16 y in every byte.
  const PictureLoader::DecodeFile decode = [](const std::string& file) {
    ImageDecodeResult result;
    result.ok = true;
    result.image.width = std::atoi(file.c_str());
    result.image.height = 2;
    for (int y = 0; y < 2; ++y) {
      for (int x = 0; x < result.image.width; ++x)
        result.image.pixels.insert(result.image.pixels.end(), 4,
                                   static_cast<std::uint8_t>(x + 16 * y));
    }
    return result;
  };
  struct Case {
    float scale;
    int width;  // of 8.png
    int height;
    std::vector<int> firstRow;  // the source column each pixel of the top row took
  };
  for (const PictureLoader::Mode mode :
       {PictureLoader::Mode::Thread, PictureLoader::Mode::FrameBudget}) {
    for (const Case& c : {Case{0.5f, 4, 1, {1, 3, 5, 7}}, Case{0.9f, 7, 2, {0, 1, 2, 4, 5, 6, 7}},
                          Case{1.0f, 8, 2, {0, 1, 2, 3, 4, 5, 6, 7}},
                          Case{1.25f, 10, 3, {0, 1, 2, 2, 3, 4, 5, 6, 6, 7}}}) {
      SCOPED_TRACE(c.scale);
      PictureLoader loader(decode, mode);
      loader.SetScale(c.scale);
      loader.Request("8.png");
      const std::vector<LoadedPicture> done = loader.Finish();
      ASSERT_EQ(done.size(), 1u);
      ASSERT_NE(done[0].image, nullptr);
      const RgbaImage& image = *done[0].image;
      ASSERT_TRUE(image.IsValid());
      EXPECT_EQ(image.width, c.width);
      EXPECT_EQ(image.height, c.height);
      std::vector<int> firstRow;
      for (int x = 0; x < image.width; ++x)
        firstRow.push_back(image.pixels[static_cast<std::size_t>(x) * 4] % 16);
      EXPECT_EQ(firstRow, c.firstRow);
      // The last row is the source's last.
      EXPECT_EQ(image.pixels[static_cast<std::size_t>(image.height - 1) * image.width * 4] / 16, 1);
    }
  }
}

// Both modes hand back every file asked for, in the order asked, with what it decoded to; the
// thread decodes off the caller's thread, the budget on it.
TEST(PictureLoader, HandsBackEveryFileInOrderInEitherMode) {
  for (const PictureLoader::Mode mode :
       {PictureLoader::Mode::Thread, PictureLoader::Mode::FrameBudget}) {
    SCOPED_TRACE(mode == PictureLoader::Mode::Thread ? "thread" : "frame budget");
    FakeDecoder decoder;
    PictureLoader loader(decoder.Function(), mode);
    for (const char* file : {"3.png", "broken.jpg", "5.png", "1.png"}) loader.Request(file);
    EXPECT_EQ(loader.Outstanding(), 4u);
    const std::vector<LoadedPicture> pictures = loader.Finish();
    EXPECT_EQ(loader.Outstanding(), 0u);
    ASSERT_EQ(Files(pictures), (std::vector<std::string>{"3.png", "broken.jpg", "5.png", "1.png"}));
    ASSERT_NE(pictures[0].image, nullptr);
    EXPECT_EQ(pictures[0].image->width, 3);
    EXPECT_TRUE(pictures[0].image->IsValid());
    EXPECT_EQ(pictures[1].image, nullptr);
    EXPECT_EQ(pictures[2].image->width, 5);
    EXPECT_TRUE(loader.Poll().empty());
    const bool onCaller = decoder.threads.contains(std::this_thread::get_id());
    EXPECT_EQ(decoder.threads.size(), 1u);
    EXPECT_EQ(onCaller, mode == PictureLoader::Mode::FrameBudget);
  }
}

// Without a thread a frame decodes until its budget is spent, and always at least one file, so a
// picture larger than any budget still comes.
TEST(PictureLoader, FrameBudgetDecodesAtLeastOneFilePerPoll) {
  FakeDecoder decoder;
  PictureLoader tight(decoder.Function(), PictureLoader::Mode::FrameBudget, 0);
  for (int i = 1; i <= 3; ++i) tight.Request(std::to_string(i) + ".png");
  EXPECT_EQ(decoder.calls, 0);  // asking decodes nothing
  for (int frame = 1; frame <= 3; ++frame) {
    const std::vector<LoadedPicture> got = tight.Poll();
    ASSERT_EQ(got.size(), 1u) << frame;
    EXPECT_EQ(got[0].file, std::to_string(frame) + ".png");
    EXPECT_EQ(tight.Outstanding(), static_cast<std::size_t>(3 - frame));
  }
  EXPECT_TRUE(tight.Poll().empty());

  PictureLoader roomy(decoder.Function(), PictureLoader::Mode::FrameBudget,
                      std::int64_t{10} * 1'000'000'000);
  for (int i = 1; i <= 3; ++i) roomy.Request(std::to_string(i) + ".png");
  EXPECT_EQ(roomy.Poll().size(), 3u);
}

// Waiting for one file hands it back with whatever finished before it; without a thread only
// that file is decoded, out of turn, and the rest wait for their frames.
TEST(PictureLoader, FinishingOneFileWaitsForThatOne) {
  for (const PictureLoader::Mode mode :
       {PictureLoader::Mode::Thread, PictureLoader::Mode::FrameBudget}) {
    SCOPED_TRACE(mode == PictureLoader::Mode::Thread ? "thread" : "frame budget");
    FakeDecoder decoder;
    PictureLoader loader(decoder.Function(), mode, 0);
    for (int i = 1; i <= 4; ++i) loader.Request(std::to_string(i) + ".png");
    const std::vector<std::string> got = Files(loader.FinishFile("3.png"));
    EXPECT_NE(std::find(got.begin(), got.end(), "3.png"), got.end());
    if (mode == PictureLoader::Mode::FrameBudget) {
      EXPECT_EQ(got, std::vector<std::string>{"3.png"});
      EXPECT_EQ(decoder.calls, 1);
    }
    EXPECT_EQ(loader.Outstanding(), 4u - got.size());
    std::vector<std::string> all = got;
    // A file never asked for is not waited for (this would hang).
    for (const std::string& file : Files(loader.FinishFile("no_such.png"))) all.push_back(file);
    for (const std::string& file : Files(loader.Finish())) all.push_back(file);
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::string>{"1.png", "2.png", "3.png", "4.png"}));
  }
}

// A frame never waits for the worker: what is not finished comes in a later Poll.
TEST(PictureLoader, PollNeverWaitsForTheWorker) {
  FakeDecoder decoder;
  decoder.held = true;
  PictureLoader loader(decoder.Function(), PictureLoader::Mode::Thread);
  loader.Request("2.png");
  loader.Request("4.png");
  EXPECT_TRUE(loader.Poll().empty());
  EXPECT_EQ(loader.Outstanding(), 2u);
  decoder.held = false;
  std::vector<std::string> got;
  for (int tries = 0; got.size() < 2 && tries < 5000; ++tries) {
    for (const LoadedPicture& picture : loader.Poll()) got.push_back(picture.file);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"2.png", "4.png"}));
  EXPECT_EQ(loader.Outstanding(), 0u);
}

// Closing with files still queued waits only for the one under way.
TEST(PictureLoader, ClosingDropsWhatIsStillQueued) {
  FakeDecoder decoder;
  std::thread release;
  {
    PictureLoader loader(decoder.Function(), PictureLoader::Mode::Thread);
    decoder.held = true;
    for (int i = 1; i <= 50; ++i) loader.Request(std::to_string(i) + ".png");
    release = std::thread([&decoder] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      decoder.held = false;
    });
  }
  release.join();
  EXPECT_LE(decoder.calls, 1);
}

}  // namespace
}  // namespace cw
