#pragma once

#include <filesystem>
#include <string>

#include "services/history.hpp"
#include "services/log.hpp"

struct sqlite3;

namespace cw {

// The player's history in history.sqlite in the data folder: one row per round, each append and
// each pick one transaction (write-ahead log, no sync per commit), the oldest rounds beyond the
// kept number deleted in the same step. A store that is damaged, at opening or when a statement
// finds it so, is moved aside (kept as history.sqlite.corrupt, -1, -2, ...) with a log line and a
// new one is started. A store that cannot be opened or written for another reason (a read-only
// folder) is left alone, every call fails softly, and each write tries to open it afresh, so it
// records again once the folder can be written.
class SqliteHistory final : public IHistory {
 public:
  static constexpr const char* kFileName = "history.sqlite";

  // `keptDeals` smaller than the game's only for tests of what drops out.
  SqliteHistory(std::filesystem::path dataFolder, ILog& log, std::size_t keptDeals = kKeptDeals);
  ~SqliteHistory() override;
  SqliteHistory(const SqliteHistory&) = delete;
  SqliteHistory& operator=(const SqliteHistory&) = delete;

  [[nodiscard]] std::optional<std::int64_t> Append(const RoundRecord& round) override;
  [[nodiscard]] bool AddPick(std::int64_t id, const DoublePick& pick,
                             std::int64_t cashAfter) override;
  [[nodiscard]] std::vector<RoundRecord> ReadLast(std::size_t count) override;
  [[nodiscard]] bool Clear() override;
  [[nodiscard]] bool AppendDeal(const DealRecord& deal, const IDealTally& tally) override;
  [[nodiscard]] std::optional<DealTallyRead> ReadDealTally(const IDealTally& tally) override;
  [[nodiscard]] bool RevealSeed(std::int64_t roundId, const std::string& seed) override;
  [[nodiscard]] std::vector<DealRecord> ReadDeals(std::size_t count) override;

  bool IsOpen() const { return _db != nullptr; }
  const std::filesystem::path& Path() const { return _path; }
  // Where the last damaged store went; empty when none was moved.
  const std::filesystem::path& MovedAsidePath() const { return _movedAside; }

 private:
  void Open();
  void Close();
  // Open and writable, opened afresh if need be; false when it still cannot be written.
  [[nodiscard]] bool EnsureWritable();
  // The connection's journal and sync settings, after each open.
  void Configure();
  // Syncs a new store's file before its first commit in the log counts on it. The rounds and the
  // deals wait for it; the audit's counts do not, being made again from the deals.
  [[nodiscard]] bool HeaderDurable();
  // After a failed statement: a damaged file is set aside and a new store opened.
  void OnFailure(int code, std::string_view what);

  std::filesystem::path _path;
  ILog& _log;
  sqlite3* _db = nullptr;
  bool _headerOwed = false;  // a new store's file not synced yet
  std::filesystem::path _movedAside;
  std::size_t _keptDeals;
  bool _unusableReported = false;  // said that it cannot be opened or written, until it can
};

}  // namespace cw
