#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/date_time.hpp"
#include "services/files.hpp"

// The cash files as the data folder holds them: what a start-up (or a maintainer) finds there.
namespace cw {

enum class CashFileState {
  kMissing,
  kUnreadable,  // cannot be read, too large, or not a cash record
  kNegative,    // a well-formed record, but the game never holds negative cash
  kOk,
};

struct StoredCash {
  CashFileState state = CashFileState::kMissing;
  std::int64_t cash = 0;  // kOk and kNegative
  std::string reason;     // kUnreadable and kNegative
};

// Reads and decodes one cash file of the data folder.
StoredCash ReadStoredCash(IFiles& files, std::string_view name);

// The name a damaged cash file is kept under: "<name>.damaged-<UTC yyyymmddTHHMMSS>".
std::string DamagedCashFileName(std::string_view name, DateTime utc);

}  // namespace cw
