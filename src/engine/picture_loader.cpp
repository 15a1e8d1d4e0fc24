/*
 * Decodes pictures through a queue of file names and a list of results. In Thread mode Request
 * fills the queue, Work moves each file through DecodeOne into _done, and TakeDone empties that
 * list; _mutex guards whatever both threads touch. In FrameBudget mode no worker exists, so Poll,
 * Finish and FinishFile run the same steps themselves and use the queue without locking. Each
 * request yields one result, even on failure, which lets _outstanding fall back to zero.
 */
#include "engine/picture_loader.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/worker_threads.hpp"

namespace cw {

PictureLoader::PictureLoader(DecodeFile decode, Mode mode, Nanos frameBudget)
    : _decode(std::move(decode)), _mode(mode), _frameBudget(frameBudget) {
  // Where threads are forbidden the loader decodes within the budget instead.
  if (_mode == Mode::Thread && !StartThread(_worker, "picture loader", [this] { Work(); }))
    _mode = Mode::FrameBudget;
}

PictureLoader::~PictureLoader() {
  {
    // The flag is set under the mutex so the worker cannot test its wait condition, miss the
    // change and then sleep through the notification.
    std::lock_guard lock(_mutex);
    _closing = true;
    _queue.clear();
  }
  _wake.notify_all();
  if (_worker.joinable()) _worker.join();
}

namespace {

// Nearest-pixel resampling: each pixel of the result takes the source pixel under its centre.
RgbaImage Resample(const RgbaImage& image, float scale) {
  // The floor of 1 keeps thin pictures valid: 1 pixel at scale 0.25 rounds to 0 and becomes 1.
  const int width =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(image.width) * scale)));
  const int height =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(image.height) * scale)));
  RgbaImage out;
  out.width = width;
  out.height = height;
  // A row at a time into reserved room: a resize would first zero every byte, one at a time in
  // the page's size-optimised build.
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
  out.pixels.reserve(rowBytes * static_cast<std::size_t>(height));
  std::vector<std::size_t> columns(static_cast<std::size_t>(width));
  // Byte offsets of the source columns, worked out once for all rows. Halving a width of 4 gives 1
  // * 4 / 4 = 1 and 3 * 4 / 4 = 3, so source pixels 1 and 3 are kept. The index stays below
  // image.width because the centre lies inside the picture.
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] =
        static_cast<std::size_t>((2 * std::int64_t{x} + 1) * image.width /
                                 (2 * std::int64_t{width})) *
        4;
  const auto* source = reinterpret_cast<const std::uint8_t*>(image.pixels.data());
  std::vector<std::uint8_t> row(rowBytes);
  for (int y = 0; y < height; ++y) {
    const std::int64_t sy = (2 * std::int64_t{y} + 1) * image.height / (2 * std::int64_t{height});
    const std::uint8_t* from =
        source + static_cast<std::size_t>(sy) * static_cast<std::size_t>(image.width) * 4;
    for (std::size_t x = 0; x < columns.size(); ++x)
      std::memcpy(row.data() + x * 4, from + columns[x], 4);
    out.pixels.insert(out.pixels.end(), row.begin(), row.end());
  }
  return out;
}

}  // namespace

void PictureLoader::SetScale(float scale) {
  const std::lock_guard lock(_mutex);
  // Zero, negative and NaN scales all fail the comparison and become 1.
  _scale = scale > 0 ? scale : 1;
}

void PictureLoader::Request(std::string file) {
  ++_outstanding;
  {
    std::lock_guard lock(_mutex);
    _queue.push_back(std::move(file));
  }
  _wake.notify_one();
}

LoadedPicture PictureLoader::DecodeOne(const std::string& file, float scale) const {
  ImageDecodeResult decoded = _decode(file);
  LoadedPicture picture{file, nullptr};
  // A failed decode still returns an entry with the file's name, so callers waiting for it get an
  // answer.
  if (!decoded.ok || !decoded.image.IsValid()) return picture;
  if (scale != 1) decoded.image = Resample(decoded.image, scale);
  picture.image = std::make_shared<const RgbaImage>(std::move(decoded.image));
  return picture;
}

void PictureLoader::Work() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _closing || !_queue.empty(); });
    if (_closing) return;
    std::string file = std::move(_queue.front());
    _queue.pop_front();
    // Set under the same lock that popped the file, so a waiter never finds it neither queued nor
    // in progress.
    _busy = true;
    _current = file;
    const float scale = _scale;
    // Decoding runs unlocked, so the frame thread can queue and collect meanwhile.
    lock.unlock();
    LoadedPicture picture = DecodeOne(file, scale);
    lock.lock();
    _busy = false;
    _current.clear();
    _done.push_back(std::move(picture));
    _idle.notify_all();
  }
}

std::vector<LoadedPicture> PictureLoader::TakeDone() {
  std::vector<LoadedPicture> done;
  {
    std::lock_guard lock(_mutex);
    done.swap(_done);
  }
  // Needs no lock, since only the frame thread uses the count.
  _outstanding -= done.size();
  return done;
}

std::vector<LoadedPicture> PictureLoader::Poll() {
  if (_mode == Mode::FrameBudget) {
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::nanoseconds(_frameBudget);
    // At least one file a frame, so a picture larger than the budget still comes.
    while (!_queue.empty()) {
      std::string file = std::move(_queue.front());
      _queue.pop_front();
      _done.push_back(DecodeOne(file, _scale));
      // Tested after each file: with a 4 ms budget and 3 ms files, two are decoded and 6 ms pass.
      if (std::chrono::steady_clock::now() - start >= budget) break;
    }
  }
  return TakeDone();
}

std::vector<LoadedPicture> PictureLoader::Finish() {
  if (_mode == Mode::FrameBudget) {
    while (!_queue.empty()) {
      std::string file = std::move(_queue.front());
      _queue.pop_front();
      _done.push_back(DecodeOne(file, _scale));
    }
  } else {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return _queue.empty() && !_busy; });
  }
  return TakeDone();
}

std::vector<LoadedPicture> PictureLoader::FinishFile(const std::string& file) {
  if (_mode == Mode::FrameBudget) {
    const auto it = std::find(_queue.begin(), _queue.end(), file);
    if (it != _queue.end()) {
      _queue.erase(it);
      _done.push_back(DecodeOne(file, _scale));
    }
  } else {
    std::unique_lock lock(_mutex);
    // Returns at once for a file neither queued nor being decoded. With a worker, files queued
    // earlier are finished too; the branch above decodes this one out of turn and leaves the
    // others queued.
    _idle.wait(lock, [&] {
      return (!_busy || _current != file) &&
             std::find(_queue.begin(), _queue.end(), file) == _queue.end();
    });
  }
  return TakeDone();
}

}  // namespace cw
