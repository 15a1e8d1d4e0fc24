#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/link_opener.hpp"

namespace cw {

// Starts programs without a shell, for the link opener; a test puts a recorder in its place.
class IProcessStarter {
 public:
  virtual ~IProcessStarter() = default;
  // Starts argv[0], looked up on PATH, with exactly these arguments. The child's id, or nothing.
  [[nodiscard]] virtual std::optional<int> Start(const std::vector<std::string>& argv) = 0;
  // True once the child has ended and its exit has been collected. Never waits.
  [[nodiscard]] virtual bool Reap(int pid) = 0;
};

// posix_spawnp and waitpid(WNOHANG).
class PosixProcessStarter final : public IProcessStarter {
 public:
  std::optional<int> Start(const std::vector<std::string>& argv) override;
  bool Reap(int pid) override;
};

// Opens allowed links with `xdg-open URL`. The main thread never waits for it: children that have
// ended are collected at the next Open and when the opener goes away.
class XdgLinkOpener final : public ILinkOpener {
 public:
  explicit XdgLinkOpener(
      std::unique_ptr<IProcessStarter> starter = std::make_unique<PosixProcessStarter>());
  ~XdgLinkOpener() override;
  XdgLinkOpener(const XdgLinkOpener&) = delete;
  XdgLinkOpener& operator=(const XdgLinkOpener&) = delete;

  [[nodiscard]] bool Open(std::string_view url) override;
  // Children started and not yet collected.
  std::size_t RunningCount() const { return _children.size(); }

 private:
  void ReapEnded();

  std::unique_ptr<IProcessStarter> _starter;
  std::vector<int> _children;
};

}  // namespace cw
