#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "commands.hpp"

namespace cw::app {

std::string GameProgramPath() {
  // The game is built beside this executable; a copy moved elsewhere takes the game with it.
  std::string self(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", self.data(), self.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= self.size()) return kGameProgram;
  self.resize(static_cast<std::size_t>(length));
  const std::size_t slash = self.rfind('/');
  return self.substr(0, slash + 1) + kGameProgram;
}

int StartGame(std::span<char*> args) {
  std::string path = GameProgramPath();
  std::vector<char*> argv{path.data()};
  argv.insert(argv.end(), args.begin(), args.end());
  argv.push_back(nullptr);
  // The game takes over this process, so its id, standard streams and exit status are the
  // command's own.
  execv(path.c_str(), argv.data());
  std::fprintf(stderr, "cardwright: cannot start the game (%s): %s\n", path.c_str(),
               std::strerror(errno));
  return 1;
}

}  // namespace cw::app
