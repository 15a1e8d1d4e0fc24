#pragma once

#include "backends/web/sync_schedule.hpp"
#include "services/history.hpp"

namespace cw {

// The round history in the browser's data folder: each write that lands is followed by a sync,
// so it reaches IndexedDB as the other stores do.
class SyncedHistory final : public IHistory {
 public:
  SyncedHistory(IHistory& inner, SyncSchedule& schedule) : _inner(inner), _schedule(schedule) {}

  [[nodiscard]] std::optional<std::int64_t> Append(const RoundRecord& round) override {
    std::optional<std::int64_t> id = _inner.Append(round);
    if (id) _schedule.Written();
    return id;
  }
  [[nodiscard]] bool AddPick(std::int64_t id, const DoublePick& pick,
                             std::int64_t cashAfter) override {
    return Synced(_inner.AddPick(id, pick, cashAfter));
  }
  [[nodiscard]] std::vector<RoundRecord> ReadLast(std::size_t count) override {
    return _inner.ReadLast(count);
  }
  [[nodiscard]] bool Clear() override { return Synced(_inner.Clear()); }
  [[nodiscard]] bool AppendDeal(const DealRecord& deal, const IDealTally& tally) override {
    return Synced(_inner.AppendDeal(deal, tally));
  }
  [[nodiscard]] std::optional<DealTallyRead> ReadDealTally(const IDealTally& tally) override {
    std::optional<DealTallyRead> read = _inner.ReadDealTally(tally);
    // Counts made afresh were written back.
    if (read && read->rebuilt) _schedule.Written();
    return read;
  }
  [[nodiscard]] bool RevealSeed(std::int64_t roundId, const std::string& seed) override {
    return Synced(_inner.RevealSeed(roundId, seed));
  }
  [[nodiscard]] std::vector<DealRecord> ReadDeals(std::size_t count) override {
    return _inner.ReadDeals(count);
  }

 private:
  bool Synced(bool ok) {
    if (ok) _schedule.Written();
    return ok;
  }

  IHistory& _inner;
  SyncSchedule& _schedule;
};

}  // namespace cw
