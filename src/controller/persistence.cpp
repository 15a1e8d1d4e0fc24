// The player's cash: the cash file in the data folder, with "Cash" in the preference store as
// its copy.
#include "controller/cash_file.hpp"
#include "controller/cash_store.hpp"
#include "controller/game.hpp"
#include "controller/preference_keys.hpp"

namespace cw {

// The cash file wins when it is good; it is then left as it is. A damaged one (unreadable, or
// negative cash, which no save ever writes) is kept aside and the start goes on as if it were
// missing: the legacy file, read once and never written, then "Cash", which every save sets, so
// the player keeps the last saved cash. Whatever was used is then saved as a good file.
void Game::LoadCash() {
  const StoredCash current = ReadStoredCash(_platform.files, kCashFileName);
  if (current.state == CashFileState::kOk) {
    _cash = current.cash;
    return;
  }
  if (current.state != CashFileState::kMissing) {
    _platform.log.Warning("cash: " + std::string(kCashFileName) + " is damaged (" + current.reason +
                          ")");
    KeepDamagedCashFile(kCashFileName);
  }

  const StoredCash legacy = ReadStoredCash(_platform.files, kLegacyCashFileName);
  if (legacy.state == CashFileState::kOk) {
    _cash = legacy.cash;
    _platform.log.Info("cash: moved " + std::to_string(_cash) + " from " +
                       std::string(kLegacyCashFileName));
  } else {
    if (legacy.state != CashFileState::kMissing) {
      _platform.log.Warning("cash: skipped " + std::string(kLegacyCashFileName) + " (" +
                            legacy.reason + "); it stays where it is");
    }
    _cash = ReadPreference(_platform.preferences, kCash);
    if (current.state != CashFileState::kMissing) {
      _platform.log.Info("cash: using the last saved \"Cash\", " + std::to_string(_cash));
    }
  }
  SaveCash(true);
}

void Game::SaveCash(bool isPersistent) {
  if (!WritePreference(_platform.preferences, kCash, _cash)) {
    _platform.log.Error("cash: \"Cash\" was not stored");
  }
  if (!isPersistent) return;
  // Replaced in one step: a crash midway leaves the old file, never a torn one.
  if (!_platform.files.Replace(Folder::Data, kCashFileName, EncodeCashFile(_cash))) {
    _platform.log.Error("cash: " + std::string(kCashFileName) + " was not written");
  }
}

void Game::KeepDamagedCashFile(std::string_view name) {
  const std::string base = DamagedCashFileName(name, _platform.clock.UtcNow());
  // Two damaged files within one second keep both.
  std::string aside = base;
  for (int n = 2; _platform.files.Exists(Folder::Data, aside) && n < 100; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  if (_platform.files.Rename(Folder::Data, name, aside)) {
    _platform.log.Warning("cash: kept the damaged " + std::string(name) + " as " + aside);
  } else {
    _platform.log.Error("cash: could not keep the damaged " + std::string(name) + " as " + aside);
  }
}

}  // namespace cw
