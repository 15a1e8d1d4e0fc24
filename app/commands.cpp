/*
 * Gathers the sub-commands into one table of names and functions, and takes the data folder's lock
 * for a caller. LockDataFolder reduces the lock's state to two answers: null means stop, and a
 * pointer means go on, whether or not the folder is really locked.
 */
#include "commands.hpp"

#include <array>
#include <cstdio>

namespace cw::app {

int RunRulesCommand(std::span<char*> args);
int RunAnalyzeCommand(std::span<char*> args);
int RunPrefsCommand(std::span<char*> args);
int RunNotificationsCommand(std::span<char*> args);
int RunHistoryCommand(std::span<char*> args);
int RunStrategyCommand(std::span<char*> args);

// Each command lives in its own file; list it here.
std::span<const Command> Commands() {
  // Static because the returned span only points into the array. The length is deduced, so a new
  // entry needs no count changed.
  static const std::array kCommands{
      Command{"rules", RunRulesCommand},     Command{"analyze", RunAnalyzeCommand},
      Command{"prefs", RunPrefsCommand},     Command{"notifications", RunNotificationsCommand},
      Command{"history", RunHistoryCommand}, Command{"strategy", RunStrategyCommand},
  };
  return kCommands;
}

std::unique_ptr<DataFolderLock> LockDataFolder(const std::string& folder, std::string_view who) {
  auto lock = std::make_unique<DataFolderLock>(folder);
  switch (lock->State()) {
    case DataFolderLock::Outcome::kHeld:
      break;
    case DataFolderLock::Outcome::kInUse:
      // A string_view need not end in a null character, so the length of who is passed as the
      // precision.
      std::fprintf(stderr,
                   "%.*s: the data folder %s is in use by another Cardwright; close that one "
                   "first, or use --data-dir\n",
                   static_cast<int>(who.size()), who.data(), folder.c_str());
      return nullptr;
    case DataFolderLock::Outcome::kUnusable:
      std::fprintf(stderr, "%.*s: cannot lock the data folder (%s); going on without the lock\n",
                   static_cast<int>(who.size()), who.data(), lock->Error().c_str());
      break;
  }
  return lock;
}

}  // namespace cw::app
