#pragma once

#include <deque>

#include "services/history.hpp"

namespace cw {

// The history in memory, for tests: keeps what the real store keeps, and can be told to refuse
// every write.
class MemoryHistory final : public IHistory {
 public:
  [[nodiscard]] std::optional<std::int64_t> Append(const RoundRecord& round) override;
  [[nodiscard]] bool AddPick(std::int64_t id, const DoublePick& pick,
                             std::int64_t cashAfter) override;
  [[nodiscard]] std::vector<RoundRecord> ReadLast(std::size_t count) override;
  [[nodiscard]] bool Clear() override;
  [[nodiscard]] bool AppendDeal(const DealRecord& deal) override;
  [[nodiscard]] bool RevealSeed(std::int64_t roundId, const std::string& seed) override;
  [[nodiscard]] std::vector<DealRecord> ReadDeals(std::size_t count) override;
  // The stored deals, for a test to change one as a damaged or forged store would.
  std::deque<DealRecord>& Deals() { return deals_; }

  // While on, every write fails and changes nothing.
  void SetFailing(bool failing) { failing_ = failing; }
  std::size_t Size() const { return rounds_.size(); }

 private:
  std::deque<RoundRecord> rounds_;
  std::deque<DealRecord> deals_;
  std::int64_t nextId_ = 1;
  bool failing_ = false;
};

}  // namespace cw
