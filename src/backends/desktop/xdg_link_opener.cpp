#include "backends/desktop/xdg_link_opener.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>

extern char** environ;

namespace cw {

std::optional<int> PosixProcessStarter::Start(const std::vector<std::string>& argv) {
  if (argv.empty()) return std::nullopt;
  std::vector<char*> arguments;
  arguments.reserve(argv.size() + 1);
  for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);
  pid_t pid = 0;
  // posix_spawnp reports a program that cannot be run as an error here rather than in the child.
  if (posix_spawnp(&pid, arguments[0], nullptr, nullptr, arguments.data(), environ) != 0) {
    return std::nullopt;
  }
  return static_cast<int>(pid);
}

bool PosixProcessStarter::Reap(int pid) {
  int status = 0;
  const pid_t result = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
  // Gone already (ECHILD) counts as collected, so a lost child is not polled for ever.
  return result == pid || (result < 0 && errno == ECHILD);
}

XdgLinkOpener::XdgLinkOpener(std::unique_ptr<IProcessStarter> starter)
    : _starter(std::move(starter)) {}

XdgLinkOpener::~XdgLinkOpener() {
  ReapEnded();
}

bool XdgLinkOpener::Open(std::string_view url) {
  ReapEnded();
  if (_starter == nullptr || !IsOpenableLink(url)) return false;
  const std::optional<int> pid = _starter->Start({"xdg-open", std::string(url)});
  if (!pid) return false;
  _children.push_back(*pid);
  return true;
}

void XdgLinkOpener::ReapEnded() {
  if (_starter == nullptr) return;
  std::erase_if(_children, [this](int pid) { return _starter->Reap(pid); });
}

}  // namespace cw
