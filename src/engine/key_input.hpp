#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace cw {

// The keys the game has shortcuts for on a desktop.
enum class Key { Space, Enter, Digit1, Digit2, Digit3, Digit4, Digit5, B, D, H, M, S };

// "space", "enter", "1".."5", "b", "d", "h", "m", "s" (any case); empty for anything else.
[[nodiscard]] std::optional<Key> KeyFromName(std::string_view name);

// Key presses from the window or the script driver, delivered to the engine's listener during
// the input phase of the next frame, after the pointer events.
class KeyQueue {
 public:
  void Queue(Key key) { _queue.push_back(key); }
  bool HasQueued() const { return !_queue.empty(); }
  // Hands out what was queued so far and empties the queue.
  std::vector<Key> Take() {
    std::vector<Key> taken;
    taken.swap(_queue);
    return taken;
  }

 private:
  std::vector<Key> _queue;
};

}  // namespace cw
