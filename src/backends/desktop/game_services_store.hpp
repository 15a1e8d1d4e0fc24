#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace cw {

// What the player answered when asked to sign in.
enum class SignInAnswer { None, Accepted, Declined };

// The local game-services client's memory, in game_services.sqlite in the data folder: the
// sign-in answer, the best score per leaderboard and the progress per achievement. Every write
// is on disk when it returns (synchronous=FULL). A file that is not a database or fails its check
// is moved aside (game_services.sqlite.corrupt, -1, -2, ...) and a new one started, at opening or
// when a statement finds the damage later. A store that cannot be opened at all leaves every
// call failing; nothing here throws.
class GameServicesStore {
 public:
  static constexpr const char* kFileName = "game_services.sqlite";

  explicit GameServicesStore(std::filesystem::path dataFolder);
  ~GameServicesStore();
  GameServicesStore(const GameServicesStore&) = delete;
  GameServicesStore& operator=(const GameServicesStore&) = delete;

  bool IsOpen() const { return _db != nullptr; }

  SignInAnswer Answer();
  [[nodiscard]] bool SetAnswer(SignInAnswer answer);

  // Keeps the higher of the stored best and `score`.
  [[nodiscard]] bool SubmitScore(std::string_view leaderboardId, std::int64_t score);
  [[nodiscard]] std::optional<std::int64_t> BestScore(std::string_view leaderboardId);

  // Keeps the higher of the stored progress and `percent` (already in 0..100).
  [[nodiscard]] bool SubmitProgress(std::string_view achievementId, double percent);
  // 0 for an achievement never reported.
  double Progress(std::string_view achievementId);

  const std::string& LastError() const { return _lastError; }
  // Where the last damaged store was moved; empty when none was.
  const std::filesystem::path& MovedAsidePath() const { return _movedAside; }
  const std::filesystem::path& Path() const { return _path; }

 private:
  void Open();
  void Close();
  // After a failed statement: remembers why, and starts afresh when the file is damaged.
  void Failed(int code);

  std::filesystem::path _path;
  std::filesystem::path _movedAside;
  sqlite3* _db = nullptr;
  std::string _lastError;
};

}  // namespace cw
