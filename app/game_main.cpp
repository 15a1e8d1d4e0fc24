#include <cstdio>

#include "commands.hpp"

namespace cw::app {

int RunGame(std::span<char*> /*args*/) {
  std::fputs("cardwright: the game window is not available in this build yet\n", stderr);
  return 1;
}

}  // namespace cw::app
