#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "engine/completion_queue.hpp"
#include "engine/worker_threads.hpp"
#include "services/image_codec.hpp"

namespace cw {

// What the worker made of one picture's bytes.
struct PictureJobResult {
  // Null when the bytes are not a PNG or a JPEG within the limits.
  std::shared_ptr<const RgbaImage> picture;
  // The picture encoded again for the cache, when that was asked for and succeeded.
  std::optional<std::vector<std::uint8_t>> encoded;
};

// The picture header check and the decode, in the way every promotion picture takes them:
// nothing is decoded unless the header names a PNG or a JPEG within the limits.
[[nodiscard]] std::shared_ptr<const RgbaImage> DecodePicture(const IImageCodec& codec,
                                                             std::span<const std::uint8_t> bytes);

// Decodes (and, when asked, re-encodes) promotion pictures on a thread of its own, so that a
// large picture never stalls a frame. Jobs take their bytes by value and touch nothing of the
// game; the results come back on the main thread through Deliver, which the game calls once
// per frame: a result found there runs its action at the next Deliver, so never inside the call
// that asked for it nor in the frame the job finished. Main thread only, apart from the worker.
// Frame-budgeted (a platform without threads), Deliver itself works through the queued jobs for
// up to the budget (at least one job), and the results keep the same timing.
class PictureWorker {
 public:
  using Done = std::function<void(PictureJobResult)>;

  // The codec must decode and encode from any one thread at a time and outlive the worker.
  explicit PictureWorker(const IImageCodec& codec, WorkerMode mode = WorkerMode::Thread,
                         Nanos frameBudget = kWorkerFrameBudget);
  // Stops the thread after the job it is on; the actions of unfinished jobs never run.
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  // Queues `bytes` for decoding; with `encodeAsPng` set, the picture is also encoded for the
  // cache, as PNG (true) or JPEG (false). The thread starts with the first job.
  void Decode(std::vector<std::uint8_t> bytes, std::optional<bool> encodeAsPng, Done done);

  // Hands finished jobs to the main thread, and runs the actions of those handed over at an
  // earlier call. Returns how many actions ran.
  std::size_t Deliver(std::int64_t frame);

  // Jobs queued, being worked on, or finished and not yet run.
  std::size_t Pending() const;

 private:
  struct Job {
    std::vector<std::uint8_t> bytes;
    std::optional<bool> encodeAsPng;
    Done done;
  };
  struct Finished {
    PictureJobResult result;
    Done done;
  };

  void Run();
  PictureJobResult Work(const Job& job) const;

  const IImageCodec& _codec;
  WorkerMode _mode;
  const Nanos _frameBudget;
  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;            // guarded by _mutex
  std::vector<Finished> _finished;  // guarded by _mutex
  std::size_t _working = 0;         // guarded by _mutex
  bool _stop = false;               // guarded by _mutex
  CompletionQueue _completions;     // main thread only
  std::thread _thread;
};

}  // namespace cw
