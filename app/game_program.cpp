// The game's own program: the window, or a headless run. `cardwright` starts it for anything
// that is not one of its commands, so the commands never load the game's libraries.
#include <cstddef>
#include <span>

#include "commands.hpp"

int main(int argc, char** argv) {
  std::span<char*> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  return cw::app::RunGame(args);
}
