#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "rules/card.hpp"
#include "rules/round_dealer.hpp"
#include "rules/round_seed.hpp"

namespace cw {

class Engine;
class IHistory;
class ILog;

// Where a round's cards come from: a fresh seed from the engine's seed source, committed to
// before the deal, every card of the round (deal, draws, double-up picks) from it, and the seed
// written beside the round's cards once nothing more can come from it. The game holds it.
class SeededDealing {
 public:
  // The engine's seed source; the round's cards and seed are written to `history`.
  SeededDealing(Engine& engine, IHistory& history, ILog& log)
      : _engine(engine), _history(history), _log(log) {}
  SeededDealing(const SeededDealing&) = delete;
  SeededDealing& operator=(const SeededDealing&) = delete;
  using MakeDealer = std::function<std::unique_ptr<rules::RoundDealer>(const rules::RoundSeed&)>;

  // A test's dealer in place of the fair one; empty for the fair one.
  MakeDealer makeDealer;

  // The next round's commitment (SHA-256 of its seed's hex text), its seed drawn on first ask.
  const std::string& NextCommitment();
  // The deal: the last round's seed revealed, the waiting seed taken; every card of the round
  // is then drawn through the dealer returned (deal, draws, double-up picks, in that order).
  rules::RoundDealer& StartRound(rules::DeckKind kind);
  // The current round's dealer (a fresh round's when none was started).
  rules::RoundDealer& Dealer();
  // A round brought back from the save deals again from its own seed, untouched so far; its
  // commitment stands, and `recordedId` is its round in the history (0: not recorded yet).
  rules::RoundDealer& ResumeRound(const rules::RoundSeed& seed, rules::DeckKind kind,
                                  std::int64_t recordedId);
  // The current round's seed, for the save that brings the round back; never shown.
  const rules::RoundSeed& Seed() const { return _seed; }
  void SetRecordedId(std::int64_t roundId) { _recordedId = roundId; }
  // Once the round is in the history as `roundId`: its cards and commitment beside it.
  void Record(std::int64_t roundId, const rules::Hand& dealt, const std::vector<rules::Hand>& cards,
              std::span<const std::array<bool, 5>> held);
  // Nothing more comes from the round's seed (a new deal, the lobby): it is written down.
  void Reveal();
  // The round is still in play when the game ends: its seed is not written, so the start that
  // brings the round back deals on from it unknown.
  void KeepSecret() {
    _commitment.clear();
    _dealer.reset();
  }

  // The table's commitment text, shown while the table waits for a deal: the next round's, so
  // the player has seen it before any card; it stays up until the round is paid.
  const std::string& CommitmentLine();

  // The current round's commitment, and its seed once revealed (else empty).
  const std::string& Commitment() const { return _commitment; }
  const std::string& RevealedSeed() const { return _revealed; }

 private:
  Engine& _engine;
  IHistory& _history;
  ILog& _log;
  std::optional<rules::RoundSeed> _next;
  std::uint64_t _nextFrom = 0;  // the engine's seeds version it was drawn from
  std::string _nextCommitment;
  rules::RoundSeed _seed{};
  std::string _commitment;
  std::string _revealed;
  std::unique_ptr<rules::RoundDealer> _dealer;
  rules::DeckKind _kind;
  std::int64_t _recordedId = 0;
  std::string _shownFrom;
  std::string _shown;
};

}  // namespace cw
