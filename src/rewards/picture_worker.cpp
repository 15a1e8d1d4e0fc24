/*
 * Checks and decodes promotion pictures one at a time on a single background thread and hands the
 * results back to the main thread. A job goes from Decode into _jobs, through Run into _finished,
 * and from there Deliver moves it into _completions, where its action waits for a later call. The
 * mutex guards the two lists, the working count and the stop flag, but is not held while a picture
 * is decoded or an action runs.
 */
#include "rewards/picture_worker.hpp"

#include <utility>

namespace cw {

std::shared_ptr<const RgbaImage> DecodePicture(const IImageCodec& codec,
                                               std::span<const std::uint8_t> bytes) {
  const std::optional<ImageInfo> info = codec.ReadInfo(bytes);
  const ImageLimits limits;
  // The product is taken in 64 bits, so two large sides cannot overflow before the pixel limit is
  // compared.
  if (!info || info->width > limits.maxWidth || info->height > limits.maxHeight ||
      static_cast<std::int64_t>(info->width) * info->height > limits.maxPixels) {
    return nullptr;
  }
  ImageDecodeResult decoded = codec.Decode(bytes, limits);
  if (!decoded.ok || !decoded.image.IsValid()) return nullptr;
  return std::make_shared<const RgbaImage>(std::move(decoded.image));
}

PictureWorker::PictureWorker(const IImageCodec& codec) : _codec(codec) {}

PictureWorker::~PictureWorker() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep.
    const std::lock_guard lock(_mutex);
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
  if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
  _wake.notify_one();
}

std::size_t PictureWorker::Deliver(std::int64_t frame) {
  std::vector<Finished> finished;
  {
    const std::lock_guard lock(_mutex);
    finished.swap(_finished);
  }
  // Stamped with this frame, so they run at the next call: a result never lands inside the
  // frame's own loop of routines that is waiting on it.
  const std::size_t ran = _completions.RunPostedBefore(frame);
  for (Finished& f : finished) {
    // Held through a shared pointer, so copying the action does not copy the encoded bytes.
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

void PictureWorker::Run() {
  std::unique_lock lock(_mutex);
  for (;;) {
    _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
    if (_stop) {
      lock.unlock();
      _codec.EndThread();
      return;
    }
    // Leaving the queue and entering the working count happen under one lock, so Pending does not
    // lose the job in between.
    Job job = std::move(_jobs.front());
    _jobs.pop_front();
    ++_working;
    lock.unlock();

    PictureJobResult result;
    result.picture = DecodePicture(_codec, job.bytes);
    if (result.picture && job.encodeAsPng) {
      ImageEncodeResult encoded =
          *job.encodeAsPng ? _codec.EncodePng(*result.picture) : _codec.EncodeJpeg(*result.picture);
      if (encoded.ok) result.encoded = std::move(encoded.bytes);
    }

    lock.lock();
    --_working;
    _finished.push_back({std::move(result), std::move(job.done)});
  }
}

}  // namespace cw
