#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/history.hpp"
#include "services/platform.hpp"
#include "services/preferences.hpp"

namespace cw::test {

// A preference store that can be killed: from `dead` on no write reaches the store underneath,
// as when the process dies at that instant. With `unsettled` the writes handed over count as
// not durable yet (a worker or a browser sync still behind them).
class KillablePreferences final : public IPreferences {
 public:
  explicit KillablePreferences(IPreferences& inner) : _inner(inner) {}

  bool dead = false;
  bool unsettled = false;

  std::string GetString(std::string_view key, std::string_view value) override {
    return _inner.GetString(key, value);
  }
  bool SetString(std::string_view key, std::string_view value) override {
    return !dead && _inner.SetString(key, value);
  }
  std::int32_t GetInt(std::string_view key, std::int32_t value) override {
    return _inner.GetInt(key, value);
  }
  bool SetInt(std::string_view key, std::int32_t value) override {
    return !dead && _inner.SetInt(key, value);
  }
  std::int64_t GetLong(std::string_view key, std::int64_t value) override {
    return _inner.GetLong(key, value);
  }
  bool SetLong(std::string_view key, std::int64_t value) override {
    return !dead && _inner.SetLong(key, value);
  }
  bool HasKey(std::string_view key) override { return _inner.HasKey(key); }
  void BeginBatch() override { _inner.BeginBatch(); }
  bool EndBatch() override { return _inner.EndBatch() && !dead; }
  bool Settled() override { return !unsettled && _inner.Settled(); }

 private:
  IPreferences& _inner;
};

// A history that can be killed the same way: from `dead` on it refuses every write.
class KillableHistory final : public IHistory {
 public:
  explicit KillableHistory(IHistory& inner) : _inner(inner) {}

  bool dead = false;

  std::optional<std::int64_t> Append(const RoundRecord& round) override {
    if (dead) return std::nullopt;
    return _inner.Append(round);
  }
  bool AddPick(std::int64_t id, const DoublePick& pick, std::int64_t cashAfter) override {
    return !dead && _inner.AddPick(id, pick, cashAfter);
  }
  std::vector<RoundRecord> ReadLast(std::size_t count) override { return _inner.ReadLast(count); }
  bool Clear() override { return !dead && _inner.Clear(); }
  bool AppendDeal(const DealRecord& deal, const IDealTally& tally) override {
    return !dead && _inner.AppendDeal(deal, tally);
  }
  std::optional<DealTallyRead> ReadDealTally(const IDealTally& tally) override {
    return _inner.ReadDealTally(tally);
  }
  bool RevealSeed(std::int64_t roundId, const std::string& seed) override {
    return !dead && _inner.RevealSeed(roundId, seed);
  }
  std::vector<DealRecord> ReadDeals(std::size_t count) override { return _inner.ReadDeals(count); }

 private:
  IHistory& _inner;
};

// `base` with the two killable stores in place of its own.
inline Platform WithKillableStores(const Platform& base, IPreferences& preferences,
                                   IHistory& history) {
  return {preferences,        base.files,        base.clock,      base.audio,      base.log,
          base.screen,        base.gameServices, base.ads,        base.consent,    base.videoAds,
          base.notifications, base.http,         base.imageCodec, base.linkOpener, history,
          base.config};
}

}  // namespace cw::test
