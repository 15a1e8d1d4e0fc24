#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "backends/desktop/data_folder_lock.hpp"

namespace cw::app {

// A sub-command of the executable: `cardwright NAME ARGS...`; run returns the exit code.
struct Command {
  std::string_view name;
  int (*run)(std::span<char*> args);
};

std::span<const Command> Commands();

// Exit statuses shared by the game and its commands: 1 a failure to start, 2 a usage or script
// error, 3 the data folder is in use by another game.
inline constexpr int kUsageStatus = 2;
inline constexpr int kFolderInUseStatus = 3;

// Holds the data folder for the rest of the process. Null, after saying so on standard error,
// when another game holds it; a folder that cannot be locked at all is only warned about (the
// stores report their own failures).
[[nodiscard]] std::unique_ptr<DataFolderLock> LockDataFolder(const std::string& folder,
                                                             std::string_view who);

// No sub-command: the game itself (window, or headless with --headless), in its own program.
int RunGame(std::span<char*> args);

// The game's program, beside the executable of the commands.
inline constexpr const char* kGameProgram = "cardwright-game";
std::string GameProgramPath();

// Replaces this process with the game's program on `args`; returns only when that fails, with
// the exit status.
int StartGame(std::span<char*> args);

}  // namespace cw::app
