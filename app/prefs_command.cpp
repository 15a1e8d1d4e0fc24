// `cardwright prefs [--data-dir DIR] [--set KEY=VALUE]...`: what the game keeps for this player,
// as JSON: every key of the preference store with its value (null when missing) and the cash of
// each cash file (or why it cannot be used). Without --set it only reads: a folder or store that
// does not exist is reported as such, never created. --set stores a key of the table first (a
// player's settings for a scripted run), typed as the table says.
#include <charconv>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "backends/desktop/desktop_files.hpp"
#include "backends/desktop/sqlite_preferences.hpp"
#include "commands.hpp"
#include "controller/cash_file.hpp"
#include "controller/cash_store.hpp"
#include "settings/preference_keys.hpp"

namespace cw::app {
namespace {

constexpr int kUsageError = kUsageStatus;

int Usage() {
  std::fputs(
      "usage: cardwright prefs [--data-dir DIR] [--set KEY=VALUE]...\n"
      "  stores each KEY=VALUE (a key of the preference table), then prints every\n"
      "  preference key with its stored value (null when missing) and the cash held\n"
      "  by each cash file of the data folder, as JSON\n",
      stderr);
  return kUsageError;
}

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// The stored value as JSON; null when missing. A key that holds another type than the table
// says reads as the default whatever default is asked for, which two different defaults tell.
std::string StoredValue(IPreferences& preferences, const PreferenceInfo& key, bool& wrongType) {
  wrongType = false;
  if (!preferences.HasKey(key.name)) return "null";
  switch (key.type) {
    case PreferenceType::kInt32: {
      const std::int32_t value = preferences.GetInt(key.name, 0);
      if (value == 0 && preferences.GetInt(key.name, 1) == 1) break;
      return std::to_string(value);
    }
    case PreferenceType::kInt64: {
      const std::int64_t value = preferences.GetLong(key.name, 0);
      if (value == 0 && preferences.GetLong(key.name, 1) == 1) break;
      return std::to_string(value);
    }
    case PreferenceType::kBoolText:
    case PreferenceType::kDateTimeText:
    case PreferenceType::kText: {
      constexpr std::string_view kMarkA =
          "\x01"
          "a";
      constexpr std::string_view kMarkB =
          "\x01"
          "b";
      const std::string value = preferences.GetString(key.name, kMarkA);
      if (value == kMarkA && preferences.GetString(key.name, kMarkB) == kMarkB) break;
      return Quoted(value);
    }
  }
  wrongType = true;
  return "null";
}

std::string CashFileJson(IFiles* files, std::string_view name) {
  const StoredCash stored = files != nullptr ? ReadStoredCash(*files, name) : StoredCash{};
  switch (stored.state) {
    case CashFileState::kMissing:
      return "{\"missing\": true}";
    case CashFileState::kUnreadable:
      return "{\"error\": " + Quoted(stored.reason) + "}";
    case CashFileState::kNegative:
      return "{\"cash\": " + std::to_string(stored.cash) +
             ", \"error\": " + Quoted(stored.reason + "; the game does not use it") + "}";
    case CashFileState::kOk:
      return "{\"cash\": " + std::to_string(stored.cash) + "}";
  }
  return "null";
}

// Stores one KEY=VALUE of the table: 0 once stored; kUsageError (after saying why) for an
// unknown key or a value the game itself could not have stored there; 1 when the store did not
// keep it (a full disk, a file-size limit, a folder that cannot be written).
int SetPreference(IPreferences& preferences, std::string_view assignment) {
  const std::size_t equals = assignment.find('=');
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view value =
      equals == std::string_view::npos ? std::string_view{} : assignment.substr(equals + 1);
  for (const PreferenceInfo& key : PreferenceTable()) {
    if (key.name != name || equals == std::string_view::npos) continue;
    if (const std::string why = CheckPreferenceText(key, value); !why.empty()) {
      std::fprintf(stderr, "cardwright prefs: %s\n", why.c_str());
      return kUsageError;
    }
    std::int64_t number = 0;
    static_cast<void>(
        std::from_chars(value.data(), value.data() + value.size(), number));  // checked above
    bool stored = false;
    switch (key.type) {
      case PreferenceType::kInt32:
        stored = preferences.SetInt(name, static_cast<std::int32_t>(number));
        break;
      case PreferenceType::kInt64:
        stored = preferences.SetLong(name, number);
        break;
      case PreferenceType::kBoolText:
      case PreferenceType::kDateTimeText:
      case PreferenceType::kText:
        stored = preferences.SetString(name, value);
        break;
    }
    if (stored) return 0;
    const std::string why = preferences.LastWriteError();
    std::fprintf(stderr, "cardwright prefs: %.*s was not stored%s%s\n",
                 static_cast<int>(assignment.size()), assignment.data(), why.empty() ? "" : ": ",
                 why.c_str());
    return 1;
  }
  std::fprintf(stderr,
               "cardwright prefs: --set needs KEY=VALUE with a key of the table, not %.*s\n",
               static_cast<int>(assignment.size()), assignment.data());
  return kUsageError;
}

}  // namespace

int RunPrefsCommand(std::span<char*> args) {
  // A set past a file-size limit fails and says so, as in the game.
  std::signal(SIGXFSZ, SIG_IGN);
  FolderOverrides overrides;
  std::vector<std::string_view> assignments;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--data-dir" && i + 1 < args.size()) {
      overrides.dataDir = args[++i];
    } else if (arg == "--set" && i + 1 < args.size()) {
      assignments.emplace_back(args[++i]);
    } else {
      return Usage();
    }
  }
  const FolderPaths paths = ResolveFolders(overrides);
  if (paths.data.empty()) {
    std::fputs("cardwright prefs: no data folder (no home folder); use --data-dir\n", stderr);
    return 1;
  }

  StderrLog log;
  std::error_code error;
  // Setting writes the store a running game keeps writing too: never while one has the folder.
  // Only reading needs no lock.
  std::unique_ptr<DataFolderLock> lock;
  if (!assignments.empty()) {
    lock = LockDataFolder(paths.data, "cardwright prefs");
    if (!lock) return kFolderInUseStatus;
    SqlitePreferences store(paths.data, log, SqlitePreferencesOptions{});
    for (const std::string_view assignment : assignments) {
      if (const int status = SetPreference(store, assignment); status != 0) return status;
    }
  }
  const bool folderExists = std::filesystem::is_directory(paths.data, error);
  // Reading changes nothing, so it works on a folder that cannot be written.
  SqlitePreferencesOptions storeOptions;
  storeOptions.readOnly = true;
  const bool storeExists =
      folderExists && std::filesystem::is_regular_file(
                          std::filesystem::path(paths.data) / storeOptions.databaseName, error);

  std::string out = "{\n  \"dataFolder\": " + Quoted(paths.data) + ",\n";
  out += "  \"folderExists\": " + std::string(folderExists ? "true" : "false") + ",\n";
  out += "  \"preferences\": {";
  std::string wrongTypes;
  {
    std::optional<SqlitePreferences> store;
    if (storeExists) store.emplace(paths.data, log, storeOptions);
    bool first = true;
    for (const PreferenceInfo& key : PreferenceTable()) {
      bool wrongType = false;
      const std::string value = store ? StoredValue(*store, key, wrongType) : "null";
      if (wrongType) {
        wrongTypes += (wrongTypes.empty() ? "" : ", ") + Quoted(key.name);
      }
      out += (first ? "\n    " : ",\n    ") + Quoted(key.name) + ": " + value;
      first = false;
    }
  }
  out += "\n  },\n";
  // Keys present but holding another type than the table's: shown as null above.
  out += "  \"wrongType\": [" + wrongTypes + "],\n";

  std::optional<DesktopFiles> files;
  if (folderExists) files.emplace(log, paths);
  out += "  \"cashFiles\": {\n";
  out += "    " + Quoted(kCashFileName) + ": " +
         CashFileJson(files ? &*files : nullptr, kCashFileName) + ",\n";
  out += "    " + Quoted(kLegacyCashFileName) + ": " +
         CashFileJson(files ? &*files : nullptr, kLegacyCashFileName) + "\n";
  out += "  }\n}\n";
  std::fputs(out.c_str(), stdout);
  return 0;
}

}  // namespace cw::app
