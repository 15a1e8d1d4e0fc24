#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "rules/card.hpp"
#include "rules/round_state.hpp"

// The table the player sits at: the variant, the bet and the hand count, the round's state and
// its cards. Plain state with one owner; the round's state moves only through MoveTo.
namespace cw::model {

class Table {
 public:
  // The open variant, or -1 in the lobby.
  [[nodiscard]] int Variant() const { return _game; }
  // Credits per hand, 1..MAXBET, and hands per round.
  [[nodiscard]] int Bet() const { return _bet; }
  [[nodiscard]] int Hand() const { return _hand; }
  // Credits a round stakes: the one place "hands x bet" is computed.
  [[nodiscard]] std::int64_t TotalBet() const { return static_cast<std::int64_t>(_hand) * _bet; }
  [[nodiscard]] rules::RoundState State() const { return _state; }
  [[nodiscard]] bool IsReady() const { return _state == rules::RoundState::kReady; }

  // What is left of the deck, every hand's five cards (the first hand first), and the pay-table
  // row each hand made (-1 for none) once the round is drawn.
  [[nodiscard]] const std::vector<int>& Deck() const { return _deck; }
  [[nodiscard]] const std::vector<rules::Hand>& Cards() const { return _cards; }
  [[nodiscard]] const std::vector<int>& Result() const { return _result; }

  // A round's first hand, from a full deck of the variant; the deck keeps the rest.
  template <rules::RandomSource R>
  void Deal(int isJoker, bool isDeuce, R& random) {
    _deck = rules::BuildDeck(isJoker, isDeuce);
    _cards.assign(1, rules::DealFirstHand(_deck, random));
    _result.assign(static_cast<std::size_t>(_hand), 0);
  }
  // Every hand's draw: the held positions of the first hand keep the dealt card in every hand.
  template <rules::RandomSource R>
  void Draw(const std::array<bool, 5>& held, R& random) {
    const std::vector<std::array<bool, 5>> heldByHand(static_cast<std::size_t>(_hand), held);
    rules::DrawEveryHand(_deck, _cards, heldByHand, random);
  }
  // The double-up's five cards, from a fresh plain deck (natural cards whatever the variant),
  // into the first hand.
  template <rules::RandomSource R>
  void DealPick(R& random) {
    _deck = rules::BuildPlainDeck();
    if (_cards.empty()) _cards.resize(1);
    for (int& card : _cards[0]) card = rules::DrawCard(_deck, random);
  }
  // The pay-table row of each hand once the draw is judged.
  void SetResult(std::vector<int> result) { _result = std::move(result); }
  void ClearDeck() { _deck.clear(); }

  void SetVariant(int game) { _game = game; }
  void SetBet(int bet) { _bet = bet; }
  void SetHand(int hand) { _hand = hand; }

  // Whether the round may pass from `from` to `to`.
  [[nodiscard]] static bool CanMove(rules::RoundState from, rules::RoundState to);
  // The one transition of the round's state; a move CanMove refuses leaves it where it is.
  [[nodiscard]] bool MoveTo(rules::RoundState next);

 private:
  int _game = -1;
  int _bet = 1;
  int _hand = 1;
  rules::RoundState _state = rules::RoundState::kReady;
  std::vector<int> _deck;
  std::vector<rules::Hand> _cards;
  std::vector<int> _result;
};

}  // namespace cw::model
