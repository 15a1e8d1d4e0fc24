#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "services/history.hpp"

namespace cw {

// The history in memory, for tests: keeps what the real store keeps, and can be told to refuse
// every write.
class MemoryHistory final : public IHistory {
 public:
  // `keptDeals` smaller than the game's only for tests of what drops out.
  explicit MemoryHistory(std::size_t keptDeals = kKeptDeals) : keptDeals_(keptDeals) {}
  [[nodiscard]] std::optional<std::int64_t> Append(const RoundRecord& round) override;
  [[nodiscard]] bool AddPick(std::int64_t id, const DoublePick& pick,
                             std::int64_t cashAfter) override;
  [[nodiscard]] std::vector<RoundRecord> ReadLast(std::size_t count) override;
  [[nodiscard]] bool Clear() override;
  [[nodiscard]] bool AppendDeal(const DealRecord& deal, const IDealTally& tally) override;
  [[nodiscard]] std::optional<DealTallyRead> ReadDealTally(const IDealTally& tally) override;
  [[nodiscard]] bool RevealSeed(std::int64_t roundId, const std::string& seed) override;
  [[nodiscard]] std::vector<DealRecord> ReadDeals(std::size_t count) override;
  // The stored deals, for a test to change one as a damaged or forged store would: the counts
  // kept of them are dropped, as the real store's are when its deals change behind it.
  std::deque<DealRecord>& Deals() {
    tally_.reset();
    return deals_;
  }
  // The counts as kept, for a test to damage.
  std::optional<std::vector<std::uint8_t>>& KeptTally() { return tally_; }

  // While on, every write fails and changes nothing.
  void SetFailing(bool failing) { failing_ = failing; }
  std::size_t Size() const { return rounds_.size(); }

 private:
  std::deque<RoundRecord> rounds_;
  std::deque<DealRecord> deals_;
  std::optional<std::vector<std::uint8_t>> tally_;
  std::size_t keptDeals_;
  std::int64_t nextId_ = 1;
  bool failing_ = false;
};

}  // namespace cw
