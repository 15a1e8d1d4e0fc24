#include "commands.hpp"

#include <array>

namespace cw::app {

int RunRulesCommand(std::span<char*> args);
int RunAnalyzeCommand(std::span<char*> args);
int RunPrefsCommand(std::span<char*> args);
int RunNotificationsCommand(std::span<char*> args);

// Each command lives in its own file; list it here.
std::span<const Command> Commands() {
  static const std::array kCommands{
      Command{"rules", RunRulesCommand},
      Command{"analyze", RunAnalyzeCommand},
      Command{"prefs", RunPrefsCommand},
      Command{"notifications", RunNotificationsCommand},
  };
  return kCommands;
}

}  // namespace cw::app
