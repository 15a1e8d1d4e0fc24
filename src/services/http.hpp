#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace cw {

// What a finished GET brings back. `ok` is true only when the transfer completed and the server
// answered with a 2xx code; otherwise `error` says why, and `status` holds the HTTP code when
// there was an answer at all (0 when the connection never got that far).
struct HttpResult {
  bool ok = false;
  int status = 0;
  std::vector<std::uint8_t> body;
  std::string error;

  std::string_view Text() const {
    return {reinterpret_cast<const char*>(body.data()), body.size()};
  }
};

// Names one request from the moment it is started until its completion has run. Never reused
// during a run, so a stale id simply finds nothing.
using HttpRequestId = std::uint64_t;
inline constexpr HttpRequestId kNoHttpRequest = 0;

using HttpCallback = std::function<void(const HttpResult&)>;

// Limits of one request's answer body. A body past its limit ends the transfer as a failure.
inline constexpr std::size_t kMaxHttpTextBytes = 64 * 1024;
inline constexpr std::size_t kMaxHttpPictureBytes = 8 * 1024 * 1024;

// Asynchronous HTTP GET. Nothing here blocks: a request only starts in `Get`, the transfers move
// on and complete inside `Poll`, which the game calls once per frame on the main thread, and each
// completion runs from that `Poll`, never from inside `Get`. Each request is answered exactly once,
// unless it is cancelled first, in which case its completion never runs.
class IHttp {
 public:
  virtual ~IHttp() = default;

  // Starts a GET of `url` whose body may hold at most `maxBodyBytes`.
  virtual HttpRequestId Get(std::string url, std::size_t maxBodyBytes, HttpCallback onDone) = 0;
  // Drops a pending request; false when it has already completed or was never started.
  [[nodiscard]] virtual bool Cancel(HttpRequestId id) = 0;
  [[nodiscard]] virtual bool IsPending(HttpRequestId id) const = 0;
  virtual std::size_t PendingCount() const = 0;
  // Moves every transfer on as far as it can without waiting, then runs the completions of the
  // requests that finished, in the order they finished. A completion may start or cancel requests.
  virtual void Poll() = 0;

  HttpRequestId GetText(std::string url, HttpCallback onDone) {
    return Get(std::move(url), kMaxHttpTextBytes, std::move(onDone));
  }
  HttpRequestId GetPicture(std::string url, HttpCallback onDone) {
    return Get(std::move(url), kMaxHttpPictureBytes, std::move(onDone));
  }
};

}  // namespace cw
