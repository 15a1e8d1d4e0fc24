#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "backends/headless/frame_stats.hpp"
#include "engine/engine.hpp"
#include "engine/frame_driver.hpp"
#include "services/date_time.hpp"

namespace cw {

// A tap as a finger makes it, the one every script and test uses: the press at `at`, then a frame
// (`nextFrame`), then the release at the same point, then another frame. Buttons answer on the
// release, so the press's own frame is when the pressed look shows.
void TapAt(PointerRouter& pointers, Vec2 at, const std::function<void()>& nextFrame);
// The point a tap on the object goes to: its centre, in world units.
Vec2 TapPoint(const Object& object);

// Drives a headless game from a script, one command a line:
//   tap PATH             press and release on the object's centre (one frame each)
//   drag PATH PATH...    press on the first, move across the others, release on the last
//                        (" > " may separate the paths)
//   wait SECONDS         run frames for that much engine time (at most a day of it)
//   frames N             run N frames (at most ten million)
//   pause | resume       send the application's pause or resume notice
//   screenshot FILE.png  draw the scene and save it
//   dump [PATH]          print the tree (or the subtree at PATH) as JSON
//   seed N               install a random generator with that seed
//   key NAME             press a shortcut key (space, enter, 1-5, b, d, h, m, s), one frame
//   stats                print the frames run since the last stats (or the start) and their CPU
//                        time per frame: median, 99th percentile, maximum
//   clock ISO-TIME       set the wall clock (UTC unless the time carries an offset); it then runs
//                        on with the frames
//   hint                 print the 32 holds of the dealt hand with their expected values, as JSON
//   quit                 stop here, successfully
// Empty lines and lines starting with "#" are skipped. Anything else stops the script with an
// error naming the line, and exit status 2, the status of a usage error.
class ScriptRunner {
 public:
  using Screenshot = std::function<bool(const std::string& file, std::string& error)>;

  // A script that asks for more stops with an error instead of running for ever.
  static constexpr double kMaxWaitSeconds = 24 * 60 * 60;
  static constexpr int kMaxFrames = 10'000'000;
  static constexpr int kErrorStatus = 2;

  ScriptRunner(Engine& engine, FrameDriver& driver, Screenshot screenshot)
      : _engine(engine), _driver(driver), _screenshot(std::move(screenshot)) {}

  struct Result {
    bool ok = true;
    bool quit = false;
    std::string error;
  };
  // What `clock` sets; without it the command is refused.
  void SetClock(std::function<void(DateTime utc)> setClock) { _setClock = std::move(setClock); }
  // What `hint` prints: true with one line of JSON, or false with why there is none; without it
  // the command is refused.
  using Hint = std::function<bool(std::string& json, std::string& error)>;
  void SetHint(Hint hint) { _hint = std::move(hint); }

  Result RunLine(std::string_view line, std::ostream& out);
  // Runs every line; returns the exit code (0, or kErrorStatus after the first error, reported on
  // err with its line number).
  int Run(std::istream& in, std::ostream& out, std::ostream& err);

 private:
  Result Tap(std::string_view path);
  Result Drag(const std::vector<std::string>& paths);
  std::vector<std::string> SplitPaths(std::string_view rest) const;
  Object* Resolve(std::string_view path, std::string& error) const;
  // Every frame of a script runs here, timed on the thread's CPU clock (drawing included when
  // the host draws each frame).
  void Step(int frames = 1);

  Engine& _engine;
  FrameDriver& _driver;
  Screenshot _screenshot;
  std::function<void(DateTime utc)> _setClock;
  Hint _hint;
  FrameStats _stats;
};

}  // namespace cw
