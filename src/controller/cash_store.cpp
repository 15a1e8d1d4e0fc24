/*
 * Turns one cash file into a state, an amount and a reason, and builds the dated name a damaged
 * one is kept under.
 */
#include "controller/cash_store.hpp"

#include <cstdio>

#include "controller/cash_file.hpp"

namespace cw {

StoredCash ReadStoredCash(IFiles& files, std::string_view name) {
  StoredCash stored;
  if (!files.Exists(Folder::Data, name)) return stored;
  // Set before the read, so the early returns for a large, unopened or undecodable file carry this
  // state.
  stored.state = CashFileState::kUnreadable;
  const IFiles::LimitedRead file = files.ReadAtMost(Folder::Data, name, kMaxCashFileSize);
  if (file.tooLarge) {
    stored.reason = "the file is " + std::to_string(file.size) + " bytes, too large";
    return stored;
  }
  if (!file.bytes) {
    stored.reason = "the file cannot be read";
    return stored;
  }
  const CashFileRead read = DecodeCashFile(*file.bytes);
  if (!read) {
    stored.reason = read.reason;
    return stored;
  }
  stored.cash = read.cash;
  if (read.cash < 0) {
    stored.state = CashFileState::kNegative;
    stored.reason = "negative cash " + std::to_string(read.cash);
    return stored;
  }
  stored.state = CashFileState::kOk;
  return stored;
}

std::string DamagedCashFileName(std::string_view name, DateTime utc) {
  char stamp[32];
  // Fixed-width, zero-padded fields make one file's names sort by time; two within the same second
  // are equal.
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02dT%02d%02d%02d", utc.Year(), utc.Month(),
                utc.Day(), utc.Hour(), utc.Minute(), utc.Second());
  return std::string(name) + ".damaged-" + stamp;
}

}  // namespace cw
