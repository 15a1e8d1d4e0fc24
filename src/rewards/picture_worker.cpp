/*
 * Turns encoded picture bytes into images, and optionally into fresh PNG or JPEG bytes, away from
 * the caller. Decode queues a job, and either Run on the worker thread or Deliver within its time
 * budget passes it to Work. Both routes put the outcome in _finished, which Deliver empties into
 * _completions to be run by a later call. The mutex guards what the two threads share, while _mode
 * and _completions stay with the calling thread.
 */
#include "rewards/picture_worker.hpp"

#include <chrono>
#include <utility>

namespace cw {

std::shared_ptr<const RgbaImage> DecodePicture(const IImageCodec& codec,
                                               std::span<const std::uint8_t> bytes) {
  const std::optional<ImageInfo> info = codec.ReadInfo(bytes);
  const ImageLimits limits;
  // The product is taken in 64 bits: 65536 by 65536 is 2^32, which 32 bits cannot hold.
  if (!info || info->width > limits.maxWidth || info->height > limits.maxHeight ||
      static_cast<std::int64_t>(info->width) * info->height > limits.maxPixels) {
    return nullptr;
  }
  ImageDecodeResult decoded = codec.Decode(bytes, limits);
  if (!decoded.ok || !decoded.image.IsValid()) return nullptr;
  return std::make_shared<const RgbaImage>(std::move(decoded.image));
}

PictureWorker::PictureWorker(const IImageCodec& codec, WorkerMode mode, Nanos frameBudget)
    : _codec(codec), _mode(mode), _frameBudget(frameBudget) {}

PictureWorker::~PictureWorker() {
  {
    const std::lock_guard lock(_mutex);
    // Set under the lock, so the worker cannot miss the wake-up between testing _stop and going to
    // sleep.
    _stop = true;
  }
  _wake.notify_all();
  if (_thread.joinable()) _thread.join();
}

void PictureWorker::Decode(std::vector<std::uint8_t> bytes, std::optional<bool> encodeAsPng,
                           Done done) {
  {
    const std::lock_guard lock(_mutex);
    _jobs.push_back({std::move(bytes), encodeAsPng, std::move(done)});
  }
  // If the thread cannot start, the job just queued stays in _jobs and Deliver picks it up.
  if (_mode == WorkerMode::Thread && !_thread.joinable() &&
      !StartThread(_thread, "promotion picture worker", [this] { Run(); })) {
    _mode = WorkerMode::FrameBudget;
  }
  _wake.notify_one();
}

std::size_t PictureWorker::Deliver(std::int64_t frame) {
  std::vector<Finished> finished;
  if (_mode == WorkerMode::FrameBudget) {
    const auto start = std::chrono::steady_clock::now();
    // At least one job a frame, so a picture larger than the budget still comes.
    while (!_jobs.empty()) {
      Job job = std::move(_jobs.front());
      _jobs.pop_front();
      PictureJobResult result = Work(job);
      _finished.push_back({std::move(result), std::move(job.done)});
      if (std::chrono::steady_clock::now() - start >= std::chrono::nanoseconds(_frameBudget)) break;
    }
  }
  {
    const std::lock_guard lock(_mutex);
    finished.swap(_finished);
  }
  // Stamped with this frame, so they run at the next call: a result never lands inside the
  // frame's own loop of routines that is waiting on it.
  const std::size_t ran = _completions.RunPostedBefore(frame);
  for (Finished& f : finished) {
    _completions.Post(frame, [f = std::make_shared<Finished>(std::move(f))]() mutable {
      if (f->done) f->done(std::move(f->result));
    });
  }
  return ran;
}

std::size_t PictureWorker::Pending() const {
  const std::lock_guard lock(_mutex);
  return _jobs.size() + _working + _finished.size() + _completions.Pending();
}

PictureJobResult PictureWorker::Work(const Job& job) const {
  PictureJobResult result;
  result.picture = DecodePicture(_codec, job.bytes);
  // This tests whether a format was given, not its value: false still encodes, as JPEG.
  if (result.picture && job.encodeAsPng) {
    ImageEncodeResult encoded =
        *job.encodeAsPng ? _codec.EncodePng(*result.picture) : _codec.EncodeJpeg(*result.picture);
    if (encoded.ok) result.encoded = std::move(encoded.bytes);
  }
  return result;
}

void PictureWorker::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
    // Tested before the queue, so jobs still waiting at shutdown are dropped.
    if (_stop) {
      lock.unlock();
      _codec.EndThread();
      return;
    }
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    // Counted under the same lock as the pop, so Pending never misses a job that is in neither
    // queue.
    ++_working;
    lock.unlock();

    PictureJobResult result = Work(job);

    lock.lock();
    --_working;
    _finished.push_back({std::move(result), std::move(job.done)});
  }
}

}  // namespace cw
