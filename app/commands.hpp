#pragma once

#include <span>
#include <string_view>

namespace cw::app {

// A sub-command of the executable: `cardwright NAME ARGS...`; run returns the exit code.
struct Command {
  std::string_view name;
  int (*run)(std::span<char*> args);
};

std::span<const Command> Commands();

// No sub-command: the game itself (window, or headless with --headless).
int RunGame(std::span<char*> args);

}  // namespace cw::app
