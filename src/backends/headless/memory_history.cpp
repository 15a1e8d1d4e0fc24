/*
 * Keeps rounds and deals in two queues, oldest first, plus optional counts over the deals. A deal
 * names its round by roundId, so a pick added to a round is also copied to its deal. The counts
 * follow each appended deal; when they are absent or unusable, the next tally read rebuilds them
 * from the deals held.
 */
#include "backends/headless/memory_history.hpp"

#include <algorithm>

namespace cw {

std::optional<std::int64_t> MemoryHistory::Append(const RoundRecord& round) {
  if (failing_) return std::nullopt;
  RoundRecord stored = round;
  stored.id = nextId_++;
  rounds_.push_back(std::move(stored));
  while (rounds_.size() > kKeptRounds) rounds_.pop_front();
  return rounds_.back().id;
}

bool MemoryHistory::AddPick(std::int64_t id, const DoublePick& pick, std::int64_t cashAfter) {
  if (failing_) return false;
  const auto at = std::find_if(rounds_.begin(), rounds_.end(),
                               [id](const RoundRecord& round) { return round.id == id; });
  if (at == rounds_.end()) return false;
  at->picks.push_back(pick);
  at->cashAfter = cashAfter;
  // Goes from the newest deal and changes only the first match. A round without a deal is no
  // failure, since the round already has the pick.
  for (auto deal = deals_.rbegin(); deal != deals_.rend(); ++deal) {
    if (deal->roundId == id) {
      deal->picks.push_back({pick.dealer, pick.picked});
      break;
    }
  }
  return true;
}

std::vector<RoundRecord> MemoryHistory::ReadLast(std::size_t count) {
  // With 5 rounds held and a count of 2, first is 3, so the last two come back, oldest first.
  const std::size_t first = rounds_.size() > count ? rounds_.size() - count : 0;
  return {rounds_.begin() + static_cast<std::ptrdiff_t>(first), rounds_.end()};
}

bool MemoryHistory::Clear() {
  if (failing_) return false;
  // nextId_ is left as it is, so an id given out before is not used again.
  rounds_.clear();
  deals_.clear();
  tally_.reset();
  return true;
}

bool MemoryHistory::AppendDeal(const DealRecord& deal, const IDealTally& tally) {
  if (failing_) return false;
  // Counts are kept on from a store that had none only when it had no deal either.
  std::optional<std::vector<std::uint8_t>> before = tally_;
  if (!before && deals_.empty()) before.emplace();
  deals_.push_back(deal);
  std::vector<DealRecord> removed;
  while (deals_.size() > keptDeals_) {
    removed.push_back(std::move(deals_.front()));
    deals_.pop_front();
  }
  tally_.reset();
  // With no earlier counts the tally stays empty, because counts begun here would miss the deals
  // already held.
  if (before) tally_ = tally.Update(*before, std::span(&deal, 1), removed);
  return true;
}

std::optional<DealTallyRead> MemoryHistory::ReadDealTally(const IDealTally& tally) {
  // An update that adds and removes nothing just tests whether the kept bytes are usable.
  if (tally_ && tally.Update(*tally_, {}, {})) return DealTallyRead{*tally_, false};
  const std::vector<DealRecord> all(deals_.begin(), deals_.end());
  tally_ = tally.Update({}, all, {});
  if (!tally_) return std::nullopt;
  return DealTallyRead{*tally_, true};
}

bool MemoryHistory::RevealSeed(std::int64_t roundId, const std::string& seed) {
  if (failing_) return false;
  for (auto at = deals_.rbegin(); at != deals_.rend(); ++at) {
    if (at->roundId == roundId) {
      at->seed = seed;
      return true;
    }
  }
  return false;
}

std::vector<DealRecord> MemoryHistory::ReadDeals(std::size_t count) {
  const std::size_t first = deals_.size() > count ? deals_.size() - count : 0;
  return {deals_.begin() + static_cast<std::ptrdiff_t>(first), deals_.end()};
}

}  // namespace cw
