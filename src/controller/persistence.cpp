// The player's cash: the cash file in the data folder, with "Cash" in the preference store as
// its copy.
//
// Every change of money is one durable step, in this order. First one preference batch holds
// "Cash", "CashBefore" (what the cash file holds now), the bonus clock (on every save, so that no
// later save can store the coins of a bonus whose own save failed without its clock) and every
// other value the change moves ("WinTotal", the round counts). Then, once that batch is durable
// and only then, the cash file is replaced.
// A kill before the batch commits leaves every value as it was. A kill between the commit and the
// file's replace leaves the new values in the store and a file that still holds "CashBefore":
// the next start-up sees that and takes "Cash", so the step counts in full. After the replace
// everything is new. A batch that fails stores nothing, and the file is then left alone too, so
// the file never runs ahead of the values that belong with it (the bonus clock above all).
//
// On the desktop both writes go to a worker thread, in this same order, each durable before the
// next starts, so the frame waits on no sync; the worker skips the file when its batch failed.
// Such a failure comes back a frame or more later (SaveWatch), and what the file holds is then
// read again before the next save names it in "CashBefore".
#include <algorithm>

#include "controller/cash_file.hpp"
#include "controller/cash_store.hpp"
#include "controller/game.hpp"
#include "controller/game_parts.hpp"
#include "money/money.hpp"
#include "settings/preference_keys.hpp"

namespace cw {

namespace {

// "Cash" when it holds a value the game could have saved; empty when missing or not such a value.
std::optional<std::int64_t> ReadCashKey(IPreferences& preferences, ILog& log) {
  if (!preferences.HasKey(kCash.name)) return std::nullopt;
  const std::int64_t cash = preferences.GetLong(kCash.name, -1);
  if (cash < 0) {
    log.Warning("cash: \"Cash\" holds " + std::to_string(cash) + "; it is not used");
    return std::nullopt;
  }
  return cash;
}

std::int64_t HeldToCeiling(std::int64_t cash, std::string_view source, ILog& log) {
  if (cash <= kMaxCoins) return cash;
  log.Warning("cash: " + std::string(source) + " holds " + std::to_string(cash) +
              ", above the most the game keeps; using " + std::to_string(kMaxCoins));
  return kMaxCoins;
}

// A kill inside the file's replace leaves its temporary file behind; nothing else will remove
// it.
void RemoveCashFileLeftovers(const Platform& platform) {
  const std::string prefix = "." + std::string(kCashFileName) + ".tmp-";
  for (const std::string& name : platform.files.List(Folder::Data)) {
    if (!name.starts_with(prefix)) continue;
    if (platform.files.Remove(Folder::Data, name)) {
      platform.log.Info("cash: removed the leftover " + name);
    }
  }
}

// Keeps a damaged cash file under another name, so that the save that follows cannot lose it.
void KeepDamagedCashFile(const Platform& platform, std::string_view name) {
  const std::string base = DamagedCashFileName(name, platform.clock.UtcNow());
  // Two damaged files within one second keep both.
  std::string aside = base;
  for (int n = 2; platform.files.Exists(Folder::Data, aside) && n < 100; ++n) {
    aside = base + "-" + std::to_string(n);
  }
  if (platform.files.Rename(Folder::Data, name, aside)) {
    platform.log.Warning("cash: kept the damaged " + std::string(name) + " as " + aside);
  } else {
    platform.log.Error("cash: could not keep the damaged " + std::string(name) + " as " + aside);
  }
}

}  // namespace

// A good cash file and a readable "Cash" that differ: "Cash" wins. Either the last save was cut
// short before its file was replaced (the file still holds "CashBefore"), or the file changed
// outside the game, which the sealed "Cash" cannot. The file wins only when "Cash" is missing or
// unreadable (a store made again, a key lost, a first start after the migration). A damaged file
// (unreadable, or negative cash, which no save ever writes) is kept aside, and the last saved
// "Cash" is taken before the legacy file, which may be far older. With no new file at all the
// legacy file is read once, then "Cash". Whatever was chosen is written to both copies when either
// differs from it.
void Game::LoadCash() {
  ILog& log = _platform.log;
  RemoveCashFileLeftovers(_platform);
  const StoredCash current = ReadStoredCash(_platform.files, kCashFileName);
  const std::optional<std::int64_t> cashKey = ReadCashKey(_platform.preferences, log);
  _cashOnFile.reset();
  bool fileMatches = false;
  std::int64_t cash = 0;
  if (current.state == CashFileState::kOk) {
    _cashOnFile = current.cash;
    const std::int64_t before = ReadPreference(_platform.preferences, kCashBefore);
    if (cashKey && *cashKey != current.cash) {
      // The file is not sealed: a flipped bit or an edit changes it unseen, while "Cash" cannot
      // change without the key. So the sealed value wins, and is written back to the file.
      if (current.cash == before) {
        log.Warning("cash: the last save of " + std::to_string(*cashKey) +
                    " stopped before the cash file was replaced; finishing it");
      } else {
        log.Warning("cash: " + std::string(kCashFileName) + " holds " +
                    std::to_string(current.cash) + " but the sealed \"Cash\" holds " +
                    std::to_string(*cashKey) + "; using " + std::to_string(*cashKey) +
                    " and writing it to the file");
      }
      cash = *cashKey;
    } else {
      cash = current.cash;
    }
    cash = HeldToCeiling(cash, "the cash", log);
    fileMatches = cash == current.cash;
  } else {
    const bool damaged = current.state != CashFileState::kMissing;
    if (damaged) {
      log.Warning("cash: " + std::string(kCashFileName) + " is damaged (" + current.reason + ")");
      KeepDamagedCashFile(_platform, kCashFileName);
    }
    const StoredCash legacy =
        damaged && cashKey ? StoredCash{} : ReadStoredCash(_platform.files, kLegacyCashFileName);
    if (legacy.state == CashFileState::kOk) {
      cash = legacy.cash;
      log.Info("cash: moved " + std::to_string(cash) + " from " + std::string(kLegacyCashFileName));
    } else {
      if (legacy.state != CashFileState::kMissing) {
        log.Warning("cash: skipped " + std::string(kLegacyCashFileName) + " (" + legacy.reason +
                    "); it stays where it is");
      }
      cash = cashKey.value_or(kCash.defaultValue);
      if (damaged) log.Info("cash: using the last saved \"Cash\", " + std::to_string(cash));
    }
    cash = HeldToCeiling(cash, "the cash", log);
  }
  _wallet.Load(cash);
  if (fileMatches && cashKey == cash) return;
  if (!SaveMoney(!fileMatches, {})) log.Error("cash: the start-up could not store the cash");
}

void Game::SaveCash(bool isPersistent) {
  // Failures are logged where they happen; the game goes on and the next save tries again.
  (void)SaveMoney(isPersistent, {});
}

bool Game::SaveMoney(bool isPersistent, const std::function<void()>& alsoStore) {
  IPreferences& preferences = _platform.preferences;
  if (_saveWatch.TakeLateFailureSeen()) {
    const StoredCash onFile = ReadStoredCash(_platform.files, kCashFileName);
    _cashOnFile.reset();
    if (onFile.state == CashFileState::kOk) _cashOnFile = onFile.cash;
  }
  // An open round's debit is in it: the round in play is stored with it (controller/round_save).
  const std::int64_t cash = _wallet.Cash();
  PreferencesBatch batch(preferences);
  bool stored = WritePreference(preferences, kCash, cash);
  // Names the file only while it is behind "Cash"; a file already holding the cash needs no
  // finishing, and a "Cash" set by hand later is then not taken for a save cut short.
  const bool fileBehind = _cashOnFile != cash;
  stored = WritePreference(preferences, kCashBefore, fileBehind ? _cashOnFile.value_or(-1) : -1) &&
           stored;
  stored = preferences.SetString(kBonusTime.name, Rewards().bonusTime.ToText()) && stored;
  if (alsoStore) alsoStore();
  if (!batch.End() || !stored) {
    _platform.log.Error("cash: \"Cash\" and the values saved with it were not stored");
    return false;
  }
  if (!isPersistent || !fileBehind) return true;
  if (!_platform.files.Replace(Folder::Data, kCashFileName, EncodeCashFile(cash))) {
    // The old file stays; "CashBefore" still names it, so the next start takes "Cash".
    _platform.log.Error("cash: " + std::string(kCashFileName) + " was not written");
    return false;
  }
  _cashOnFile = cash;
  return true;
}

}  // namespace cw
