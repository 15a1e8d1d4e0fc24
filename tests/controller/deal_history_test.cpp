/*
 * Checks that CheckSeeds compares a round's double-up cards with what its seed deals. Record
 * replays a seed into a deal and a row that agree. A case then alters the deal, the row, both or
 * neither, and the check must report one DOUBLE-UP fault or none. The row is copied into the list
 * after the change, so it carries that change into the check.
 */
#include "controller/deal_history.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "rules/round_dealer.hpp"
#include "rules/round_seed.hpp"

namespace cw {
namespace {

constexpr rules::DeckKind kPlain{0, false};
constexpr std::array<bool, 5> kHeld{true, false, true, false, false};

// A round of 3 hands with two double-up picks, as the game records it from its seed.
struct Recorded {
  DealRecord deal;
  RoundRecord row;
};
// The id is the only part of the seed that varies, so one id gives the same cards on each run. It
// is cut to one byte: ids 256 apart would share a round.
Recorded Record(std::int64_t id) {
  rules::RoundSeed seed{};
  seed[5] = static_cast<std::uint8_t>(id);
  const rules::ReplayedRound replayed = rules::ReplayRound(seed, kPlain, 3, kHeld, 2);
  Recorded r;
  r.deal.roundId = id;
  r.deal.commitment = rules::CommitmentHex(seed);
  r.deal.seed = rules::SeedHex(seed);
  r.deal.cards = rules::PackDeckRound(kPlain, replayed.round);
  // Index 0 is the dealer's card and 1 to 4 the cards on offer. The player takes the third in the
  // first pick and the first in the second.
  r.deal.picks = {{replayed.picks[0][0], replayed.picks[0][3]},
                  {replayed.picks[1][0], replayed.picks[1][1]}};
  r.row.id = id;
  r.row.hands = 3;
  r.row.dealt = replayed.round.first;
  r.row.held = kHeld;
  // Held positions keep their dealt card; the first hand's draws then replace the others, here 1,
  // 3 and 4 counted from 0.
  r.row.drawn = replayed.round.first;
  for (const rules::DrawnCard& draw : replayed.round.draws) {
    if (draw.hand == 0) r.row.drawn[static_cast<std::size_t>(draw.position)] = draw.card;
  }
  for (const auto& [dealer, picked] : r.deal.picks)
    r.row.picks.push_back({dealer, picked, true, 5});
  return r;
}

TEST(CheckSeeds, DoubleUpCardsAreCheckedFromTheDealWhenItsRowIsGone) {
  struct Case {
    const char* what;
    bool withRow;
    std::function<void(Recorded&)> change;
    std::string fault;  // empty: the round follows
  };
  const std::vector<Case> cases{
      {"as recorded, row gone", false, [](Recorded&) {}, ""},
      {"as recorded, row kept", true, [](Recorded&) {}, ""},
      {"a player's card not among the four", false,
       [](Recorded& r) { r.deal.picks[1][1] = r.deal.picks[1][0]; }, "DOUBLE-UP"},
      {"another dealer's card", false, [](Recorded& r) { r.deal.picks[0][0] = r.deal.picks[1][1]; },
       "DOUBLE-UP"},
      {"a pick the seed never dealt", false,
       [](Recorded& r) {
         r.deal.picks.push_back({0, 0});
       },
       "DOUBLE-UP"},
      {"the row's picks not the deal's", true, [](Recorded& r) { r.row.picks.pop_back(); },
       "DOUBLE-UP"},
      // A deal kept before deals kept their picks: its row's are checked.
      {"an older deal, its row's picks changed", true,
       [](Recorded& r) {
         r.deal.picks.clear();
         r.row.picks[0].picked = r.row.picks[0].dealer;
       },
       "DOUBLE-UP"},
      {"an older deal, its row's picks as dealt", true, [](Recorded& r) { r.deal.picks.clear(); },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Recorded recorded = Record(7);
    c.change(recorded);
    std::vector<RoundRecord> rows;
    if (c.withRow) rows.push_back(recorded.row);
    const SeedCheck check = CheckSeeds(std::span(&recorded.deal, 1), rows);
    EXPECT_EQ(check.checked, 1);
    if (c.fault.empty()) {
      // The message is built only when the expectation fails, so at(0) is not reached on an empty
      // list.
      EXPECT_TRUE(check.faults.empty()) << FaultLine(check.faults.at(0));
    } else {
      ASSERT_EQ(check.faults.size(), 1u);
      EXPECT_EQ(check.faults[0].roundId, 7);
      EXPECT_EQ(check.faults[0].what, c.fault);
    }
  }
}

}  // namespace
}  // namespace cw
