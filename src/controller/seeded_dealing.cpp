/*
 * Keeps two seeds apart: a waiting one, whose commitment can be shown before the deal, and the
 * current one, which the dealer draws from. StartRound turns the first into the second, Record
 * stores the round's cards with its commitment, and Reveal adds the seed to that same history
 * entry through _recordedId.
 */
#include "controller/seeded_dealing.hpp"

#include "controller/deal_history.hpp"
#include "engine/engine.hpp"
#include "services/history.hpp"
#include "services/log.hpp"

namespace cw {

const std::string& SeededDealing::NextCommitment() {
  // A script that fixes the seeds after this one was drawn deals from its own.
  if (!_next || _nextFrom != _engine.SeedsVersion()) {
    _nextFrom = _engine.SeedsVersion();
    _next = _engine.Seeds().NextSeed();
    _nextCommitment = rules::CommitmentHex(*_next);
  }
  return _nextCommitment;
}

rules::RoundDealer& SeededDealing::StartRound(rules::DeckKind kind) {
  // Must come first: Reveal reads the old round's seed, commitment and history id, which the lines
  // below overwrite.
  Reveal();
  NextCommitment();
  _seed = *_next;
  _commitment = _nextCommitment;
  // Each seed serves one round; emptying this makes the following NextCommitment draw another.
  _next.reset();
  _revealed.clear();
  _recordedId = 0;
  _kind = kind;
  _dealer = makeDealer ? makeDealer(_seed) : std::make_unique<rules::RoundDealer>(_seed);
  return *_dealer;
}

rules::RoundDealer& SeededDealing::Dealer() {
  if (!_dealer) return StartRound(_kind);
  return *_dealer;
}

rules::RoundDealer& SeededDealing::ResumeRound(const rules::RoundSeed& seed, rules::DeckKind kind,
                                               std::int64_t recordedId) {
  _seed = seed;
  _commitment = rules::CommitmentHex(seed);
  _revealed.clear();
  _recordedId = recordedId;
  _kind = kind;
  _dealer = makeDealer ? makeDealer(_seed) : std::make_unique<rules::RoundDealer>(_seed);
  return *_dealer;
}

void SeededDealing::Record(std::int64_t roundId, const rules::Hand& dealt,
                           const std::vector<rules::Hand>& cards,
                           std::span<const std::array<bool, 5>> held) {
  // After KeepSecret both are empty, so such a round is not recorded.
  if (!_dealer || _commitment.empty()) return;
  DealRecord deal;
  deal.roundId = roundId;
  deal.isJoker = _kind.isJoker;
  deal.isDeuce = _kind.isDeuce;
  deal.commitment = _commitment;
  deal.cards = rules::PackDeckRound(_kind, rules::RecordDeckRound(_kind, dealt, cards, held));
  if (!RecordDeal(_history, deal)) {
    _log.Error("history: the round's cards were not recorded");
    return;
  }
  // Set only on success, so Reveal does not write a seed to an entry that was not stored.
  _recordedId = roundId;
}

const std::string& SeededDealing::CommitmentLine() {
  const std::string& next = NextCommitment();
  // Sixteen of the 64 digits, in two lines of eight; all of them are in the history.
  if (_shownFrom != next) {
    _shownFrom = next;
    _shown = "SHA-256\n" + next.substr(0, 8) + "\n" + next.substr(8, 8);
  }
  return _shown;
}

void SeededDealing::Reveal() {
  // A filled _revealed makes repeated calls harmless: the seed goes to the history once per round.
  if (_commitment.empty() || !_revealed.empty()) return;
  _revealed = rules::SeedHex(_seed);
  if (_recordedId == 0) return;
  if (!_history.RevealSeed(_recordedId, _revealed))
    _log.Error("history: the round's seed was not recorded");
}

}  // namespace cw
