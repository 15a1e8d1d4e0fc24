#pragma once

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <string>

namespace cw::test {

// Whole lines from the pipe a child process writes to (the game under a piped script, a forked
// game reporting its steps). The child may write a line in pieces or many lines at once; a line
// comes back only once its newline has arrived. The reader does not own the descriptor.
class LineReader {
 public:
  using Clock = std::chrono::steady_clock;

  LineReader() = default;
  explicit LineReader(int fd) : _fd(fd) {}

  // The next line without its newline, or nothing when the stream ends (the child died or closed
  // it) or `until` passes first.
  std::optional<std::string> Next(Clock::time_point until) {
    for (;;) {
      if (const std::size_t end = _buffer.find('\n'); end != std::string::npos) {
        std::string line = _buffer.substr(0, end);
        _buffer.erase(0, end + 1);
        return line;
      }
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
      if (_fd < 0 || left.count() <= 0) return std::nullopt;
      pollfd ready{_fd, POLLIN, 0};
      const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno == EINTR) continue;
      if (polled < 0) return std::nullopt;
      if (polled == 0) continue;
      char chunk[65536];
      const ssize_t got = ::read(_fd, chunk, sizeof chunk);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return std::nullopt;
      _buffer.append(chunk, static_cast<std::size_t>(got));
    }
  }
  // The same with a wait measured from now.
  std::optional<std::string> Next(std::chrono::milliseconds timeout) {
    return Next(Clock::now() + timeout);
  }

 private:
  int _fd = -1;
  std::string _buffer;
};

}  // namespace cw::test
