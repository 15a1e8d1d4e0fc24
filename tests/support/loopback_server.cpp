#include "support/loopback_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cw::test {

LoopbackServer::~LoopbackServer() {
  _stopping = true;
  if (_thread.joinable()) {
    _server.stop();
    _thread.join();
  }
}

bool LoopbackServer::Start() {
  _port = _server.bind_to_any_port("127.0.0.1");
  if (_port <= 0) return false;
  _thread = std::thread([this] { _server.listen_after_bind(); });
  // The socket already listens, so connections made before the accept loop runs just queue;
  // waiting for it keeps stop() from racing the loop's start.
  for (int i = 0; i < 500 && !_server.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return _server.is_running();
}

std::string LoopbackServer::Url(std::string_view path) const {
  return "http://127.0.0.1:" + std::to_string(_port) + std::string(path);
}

void LoopbackServer::SleepUnlessStopping(std::chrono::milliseconds duration) const {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!_stopping && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

int ClosedLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return -1;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // Bound but never listening, then closed: a connection to it is refused.
  ::close(fd);
  return port;
}

}  // namespace cw::test
