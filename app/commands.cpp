#include "commands.hpp"

#include <array>

namespace cw::app {

// Each command lives in its own file; list it here.
std::span<const Command> Commands() {
  static const std::array<Command, 0> kCommands{};
  return kCommands;
}

}  // namespace cw::app
