/*
 * Turns script lines into input and frames for a headless engine. Run reads a line at a time and
 * hands it to RunLine, which picks the command and returns a Result; the first failed Result ends
 * the script. Commands that take time (tap, drag, wait, frames, key) queue their input on the
 * engine first and then call Step, which advances the frame driver and records the CPU time of
 * each frame for the stats command. The others act at once and run no frame. Screenshot, clock and
 * hint go through callbacks the host supplies, and are refused when the callback is empty.
 */
#include "backends/headless/script_runner.hpp"

#include <charconv>
#include <cmath>
#include <istream>
#include <optional>
#include <ostream>
#include <sstream>
#include <vector>

#include "backends/headless/scene_dump.hpp"
#include "engine/key_input.hpp"
#include "engine/random.hpp"

namespace cw {
namespace {

// Returns a view into the caller's text, so it lives no longer than that text. Carriage returns
// count as blanks because getline leaves one at the end of each line of a CRLF script.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

bool ParseDouble(std::string_view text, double& value) {
  std::istringstream in{std::string(text)};
  in >> value;
  // Reaching the end of the text is required, so "2s" fails although 2 was read from it. Empty
  // text fails too, as do negative numbers.
  return !in.fail() && in.eof() && value >= 0;
}

template <class T>
bool ParseInteger(std::string_view text, T& value) {
  // from_chars skips no blanks and takes no plus sign, and reports a number too large for T as an
  // error. Comparing end with the end of the text refuses leftovers: "1.5" stops at the point.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// The paths of a drag. Names may hold spaces ("Safe Box"), so words are joined until they name an
// object (the shortest such run); " > " between paths splits them explicitly instead.
std::vector<std::string> ScriptRunner::SplitPaths(std::string_view rest) const {
  std::vector<std::string> parts;
  if (rest.find(" > ") != std::string_view::npos) {
    while (true) {
      const std::size_t at = rest.find(" > ");
      // On the last path `at` is npos, so substr takes all that remains.
      parts.emplace_back(Trim(rest.substr(0, at)));
      if (at == std::string_view::npos) break;
      rest.remove_prefix(at + 3);
    }
    return parts;
  }
  std::string current;
  std::istringstream words{std::string(rest)};
  std::string word;
  while (words >> word) {
    current += current.empty() ? word : " " + word;
    // Taking the joined words out leaves `current` empty for the next path. If "Safe" names
    // nothing but "Safe Box" does, "Safe Box Door" yields "Safe Box" and then starts afresh at
    // "Door". Inactive objects that are found also end a path here; Resolve refuses them later,
    // with a clearer message.
    if (_engine.FindByPath(current) != nullptr) parts.push_back(std::exchange(current, {}));
  }
  if (!current.empty()) parts.push_back(current);  // names nothing: reported as such
  return parts;
}

void TapAt(PointerRouter& pointers, Vec2 at, const std::function<void()>& nextFrame) {
  // Each report is queued before the frame that should see it. With both queued ahead of a single
  // frame, the press would have no frame of its own.
  pointers.Queue({PointerInput::Type::Down, 1, at, true});
  nextFrame();
  pointers.Queue({PointerInput::Type::Up, 1, at, true});
  nextFrame();
}

Vec2 TapPoint(const Object& object) {
  return object.WorldTransform().Apply({0, 0});
}

// Writes `error` only when it returns null. Input commands come through here so that they act on
// active objects only; dump looks its path up directly and can print an inactive one.
Object* ScriptRunner::Resolve(std::string_view path, std::string& error) const {
  Object* object = _engine.FindByPath(path);
  if (object == nullptr) {
    error = "no object at path \"" + std::string(path) + "\"";
    return nullptr;
  }
  if (!object->ActiveInHierarchy()) {
    error = "object \"" + std::string(path) + "\" is not active";
    return nullptr;
  }
  return object;
}

void ScriptRunner::Step(int frames) {
  for (int i = 0; i < frames; ++i) {
    // Timed frame by frame rather than over the whole loop, since the stats need a median and a
    // percentile.
    const std::int64_t start = FrameStats::ThreadCpuNanos();
    _driver.Step();
    _stats.Add(FrameStats::ThreadCpuNanos() - start);
  }
}

ScriptRunner::Result ScriptRunner::Tap(std::string_view path) {
  std::string error;
  Object* object = Resolve(path, error);
  if (object == nullptr) return {false, false, error};
  // The point is worked out before the first frame, so the release lands where the press did even
  // if the object moves in between.
  TapAt(_engine.Pointers(), TapPoint(*object), [this] { Step(); });
  return {};
}

ScriptRunner::Result ScriptRunner::Drag(const std::vector<std::string>& paths) {
  if (paths.size() < 2) return {false, false, "drag needs at least two paths"};
  std::vector<Vec2> points;
  // All paths are resolved before the press is queued: a bad one fails the command with no frame
  // run and no pointer left down. The points stay fixed from here on, even if the objects move
  // during the drag.
  for (const std::string& path : paths) {
    std::string error;
    Object* object = Resolve(path, error);
    if (object == nullptr) return {false, false, error};
    points.push_back(TapPoint(*object));
  }
  _engine.Pointers().Queue({PointerInput::Type::Down, 1, points.front(), true});
  Step();
  // Each leg in a few moves, one frame each, like a finger sliding across.
  constexpr int kMovesPerLeg = 4;
  for (std::size_t i = 1; i < points.size(); ++i) {
    for (int k = 1; k <= kMovesPerLeg; ++k) {
      // t takes 0.25, 0.5, 0.75 and 1, so a leg from x = 0 to x = 100 moves to 25, 50, 75 and 100.
      // A drag over three paths runs 1 + 2 x 4 + 1 = 10 frames.
      const float t = static_cast<float>(k) / kMovesPerLeg;
      const Vec2 p = points[i - 1] + (points[i] - points[i - 1]) * t;
      _engine.Pointers().Queue({PointerInput::Type::Move, 1, p, true});
      Step();
    }
  }
  _engine.Pointers().Queue({PointerInput::Type::Up, 1, points.back(), true});
  Step();
  return {};
}

ScriptRunner::Result ScriptRunner::RunLine(std::string_view line, std::ostream& out) {
  line = Trim(line);
  if (line.empty() || line.front() == '#') return {};
  const std::size_t space = line.find(' ');
  const std::string_view command = line.substr(0, space);
  // Without the npos test, space + 1 would wrap to 0 and a bare "quit" would get itself as its
  // argument.
  const std::string_view rest =
      space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space + 1));

  if (command == "tap") {
    if (rest.empty()) return {false, false, "tap needs a path"};
    return Tap(rest);
  }
  if (command == "drag") return Drag(SplitPaths(rest));
  if (command == "wait") {
    double seconds = 0;
    if (!ParseDouble(rest, seconds) || seconds > kMaxWaitSeconds) {
      return {false, false, "wait needs a number of seconds from 0 to 86400"};
    }
    // Rounded up, so the wait is never cut short by part of a frame. The 1e-9 absorbs division
    // error: with frames of 1/60 s, half a second is 30 frames, and a quotient a hair above 30
    // must not become 31.
    if (seconds > 0) Step(static_cast<int>(std::ceil(seconds / _driver.FrameSeconds() - 1e-9)));
    return {};
  }
  if (command == "frames") {
    int frames = 0;
    // The sign needs its own test, as "-5" parses well into an int.
    if (!ParseInteger(rest, frames) || frames < 0 || frames > kMaxFrames)
      return {false, false, "frames needs a whole number from 0 to 10000000"};
    Step(frames);
    return {};
  }
  // Commands without arguments test that `rest` is empty, so "pause now" falls through to the
  // unknown command error at the end.
  if (command == "pause" && rest.empty()) {
    _engine.Pause();
    return {};
  }
  if (command == "resume" && rest.empty()) {
    _engine.Resume();
    return {};
  }
  if (command == "screenshot") {
    if (rest.empty()) return {false, false, "screenshot needs a file name"};
    std::string error;
    if (!_screenshot) return {false, false, "screenshots are not available here"};
    if (!_screenshot(std::string(rest), error))
      return {false, false, "screenshot failed: " + error};
    return {};
  }
  if (command == "dump") {
    if (rest.empty()) {
      out << DumpScene(_engine) << '\n';
      return {};
    }
    const Object* object = _engine.FindByPath(rest);
    if (object == nullptr) return {false, false, "no object at path \"" + std::string(rest) + "\""};
    out << DumpObject(*object) << '\n';
    return {};
  }
  if (command == "seed") {
    std::uint64_t seed = 0;
    // The type is unsigned, so a minus sign fails to parse here.
    if (!ParseInteger(rest, seed)) return {false, false, "seed needs a whole number"};
    // The rounds' seeds follow the number too, so the run deals the same cards again.
    _engine.SetRandom(std::make_unique<StdRandom>(seed));
    _engine.SetSeeds(std::make_unique<SequenceSeedSource>(seed));
    return {};
  }
  if (command == "key") {
    const std::optional<Key> key = KeyFromName(rest);
    if (!key) return {false, false, "key needs one of space, enter, 1-5, b, d, m, s"};
    _engine.Keys().Queue(*key);
    // The key is only queued above; this frame lets the engine act on it before the next line
    // runs.
    Step();
    return {};
  }
  if (command == "stats" && rest.empty()) {
    out << FrameStats::Describe(_stats.Take()) << '\n';
    return {};
  }
  if (command == "clock") {
    const std::optional<DateTime> utc = ParseDateTime(rest);
    if (!utc) return {false, false, "clock needs an ISO time such as 2026-12-24T20:30:00Z"};
    if (!_setClock) return {false, false, "the clock cannot be set here"};
    _setClock(*utc);
    return {};
  }
  if (command == "hint" && rest.empty()) {
    if (!_hint) return {false, false, "hints are not available here"};
    std::string json;
    std::string error;
    if (!_hint(json, error)) return {false, false, error};
    out << json << '\n';
    return {};
  }
  if (command == "quit" && rest.empty()) return {true, true, {}};
  return {false, false, "unknown command \"" + std::string(line) + "\""};
}

int ScriptRunner::Run(std::istream& in, std::ostream& out, std::ostream& err) {
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank lines and comments are counted too, so the number in an error matches the script as an
    // editor shows it.
    ++number;
    const Result result = RunLine(line, out);
    // A script fed through a pipe has each answer as soon as it is made.
    out.flush();
    if (!result.ok) {
      err << "script line " << number << ": " << result.error << '\n';
      return kErrorStatus;
    }
    if (result.quit) return 0;
    // A program driving the game through a pipe waits for each answer before its next line.
    out.flush();
  }
  // Input that ends without a quit is a success as well.
  out.flush();
  return 0;
}

}  // namespace cw
