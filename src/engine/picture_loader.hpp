#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/frame_timing.hpp"
#include "engine/rgba_image.hpp"

namespace cw {

// A picture file decoded ahead of need; no image when it could not be read or decoded.
struct LoadedPicture {
  std::string file;
  std::shared_ptr<const RgbaImage> image;
};

// Decodes picture files ahead of need, so no frame that must be smooth waits on a PNG. With a
// thread, one worker reads and decodes the files in the order asked and hands each back through a
// queue the frame thread drains once per frame. Without threads (a browser build may have none),
// the frame thread decodes in each Poll for up to a budget of time. Only the frame thread calls
// the members; the worker touches nothing but the file names it was given and its own results.
class PictureLoader {
 public:
  // Reads and decodes one file; called on the worker (or in Poll without one), so it must not
  // touch anything the frame thread uses.
  using DecodeFile = std::function<ImageDecodeResult(const std::string& file)>;
  enum class Mode { Thread, FrameBudget };
  // A quarter of a 60 Hz frame: decoding never takes more of a frame than the scene itself may.
  static constexpr Nanos kDefaultFrameBudget = 4'000'000;

  PictureLoader(DecodeFile decode, Mode mode, Nanos frameBudget = kDefaultFrameBudget);
  // Waits for the file being decoded; the rest of the queue is dropped.
  ~PictureLoader();
  PictureLoader(const PictureLoader&) = delete;
  PictureLoader& operator=(const PictureLoader&) = delete;

  Mode GetMode() const { return _mode; }
  // Pictures decoded from here on are resampled by this factor (to the nearest pixel, on the
  // worker): the art's density brought to the screen's, so that a frame copies a picture shown
  // at its own size instead of stretching it. 1 keeps them as decoded.
  void SetScale(float scale);
  void Request(std::string file);
  // Once per frame: the pictures finished since the last call, in the order asked. Without a
  // thread, first decodes what was asked until the frame's budget is spent (at least one file).
  [[nodiscard]] std::vector<LoadedPicture> Poll();
  // Everything asked so far, waited for (or decoded here without a thread).
  [[nodiscard]] std::vector<LoadedPicture> Finish();
  // What finished by the time one file asked for is decoded (waited for, or decoded here at
  // once without a thread), that file included unless an earlier call handed it back.
  [[nodiscard]] std::vector<LoadedPicture> FinishFile(const std::string& file);
  // Asked for and not yet handed back by Poll or Finish.
  std::size_t Outstanding() const { return _outstanding; }

 private:
  void Work();
  LoadedPicture DecodeOne(const std::string& file, float scale) const;
  std::vector<LoadedPicture> TakeDone();

  DecodeFile _decode;
  Mode _mode;
  Nanos _frameBudget;
  std::size_t _outstanding = 0;  // frame thread only
  std::mutex _mutex;
  std::condition_variable _wake;  // work was queued, or the loader is closing
  std::condition_variable _idle;  // the worker finished a file
  std::deque<std::string> _queue;
  std::vector<LoadedPicture> _done;
  bool _busy = false;
  std::string _current;  // the file the worker decodes
  bool _closing = false;
  float _scale = 1;  // under the mutex
  std::thread _worker;
};

}  // namespace cw
