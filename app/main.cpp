// The cardwright executable: the commands that let anyone check the game's parts, and the game,
// which it starts as a program of its own so that a command loads only what it uses.
#include <span>
#include <string_view>

#include "commands.hpp"

int main(int argc, char** argv) {
  std::span<char*> args(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
  if (!args.empty()) {
    const std::string_view name = args[0];
    for (const cw::app::Command& command : cw::app::Commands()) {
      if (name == command.name) return command.run(args.subspan(1));
    }
  }
  return cw::app::StartGame(args);
}
