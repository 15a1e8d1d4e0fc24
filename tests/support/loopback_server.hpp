#pragma once

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <string>
#include <string_view>
#include <thread>

namespace cw::test {

// An HTTP server on 127.0.0.1 and a free port, serving from its own thread for the length of a
// test. Add routes through Routes() before Start; the destructor stops it and waits for its thread.
class LoopbackServer {
 public:
  LoopbackServer() = default;
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  httplib::Server& Routes() { return _server; }
  bool Start();
  int Port() const { return _port; }
  std::string Url(std::string_view path) const;

  // For handlers that answer slowly: sleeps, but returns early once the server is stopping, so
  // tearing a test down never waits for a slow answer.
  void SleepUnlessStopping(std::chrono::milliseconds duration) const;

 private:
  httplib::Server _server;
  std::thread _thread;
  std::atomic<bool> _stopping{false};
  int _port = -1;
};

// A port on 127.0.0.1 that was free a moment ago and has nothing listening on it.
int ClosedLoopbackPort();

}  // namespace cw::test
