// A 2048 x 2048 promotion picture: what decoding and re-encoding it costs the frame it is done
// in, against the longest single call the main thread makes when the worker does it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_image_codec.hpp"
#include "rewards/picture_worker.hpp"

namespace {

const std::vector<std::uint8_t>& LargePicture() {
  static const std::vector<std::uint8_t> bytes = [] {
    cw::RgbaImage image;
    image.width = 2048;
    image.height = 2048;
    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y) {
      for (int x = 0; x < image.width; ++x) {
        std::uint8_t* p = &image.pixels[(static_cast<std::size_t>(y) * image.width + x) * 4];
        p[0] = static_cast<std::uint8_t>(x * 255 / image.width);
        p[1] = static_cast<std::uint8_t>(y * 255 / image.height);
        p[2] = static_cast<std::uint8_t>((x ^ y) & 0xff);
        p[3] = 255;
      }
    }
    return cw::SdlImageCodec().EncodePng(image).bytes;
  }();
  return bytes;
}

// What the download's frame did before: decode, then encode for the cache.
void BM_PictureDecodeAndEncodeInTheFrame(benchmark::State& state) {
  const cw::SdlImageCodec codec;
  const std::vector<std::uint8_t>& bytes = LargePicture();
  for (auto _ : state) {
    auto picture = cw::DecodePicture(codec, bytes);
    if (!picture) state.SkipWithError("not decoded");
    cw::ImageEncodeResult encoded = codec.EncodePng(*picture);
    benchmark::DoNotOptimize(encoded.bytes.data());
  }
}
BENCHMARK(BM_PictureDecodeAndEncodeInTheFrame)->Unit(benchmark::kMillisecond);

// The same job on the worker: the time reported is the longest single call of the main thread
// (queuing the job, or one frame's delivery), which is what a frame can lose to it.
void BM_PictureOnTheWorkerLongestMainThreadCall(benchmark::State& state) {
  const cw::SdlImageCodec codec;
  cw::PictureWorker worker(codec);
  const std::vector<std::uint8_t>& bytes = LargePicture();
  std::int64_t frame = 0;
  using Clock = std::chrono::steady_clock;
  for (auto _ : state) {
    bool done = false;
    Clock::duration longest{};
    const auto timed = [&longest](auto&& call) {
      const Clock::time_point start = Clock::now();
      call();
      longest = std::max(longest, Clock::now() - start);
    };
    timed([&] {
      worker.Decode(bytes, true, [&done](cw::PictureJobResult result) {
        benchmark::DoNotOptimize(result.picture.get());
        done = true;
      });
    });
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      timed([&] { worker.Deliver(++frame); });
    }
    state.SetIterationTime(std::chrono::duration<double>(longest).count());
  }
}
BENCHMARK(BM_PictureOnTheWorkerLongestMainThreadCall)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
