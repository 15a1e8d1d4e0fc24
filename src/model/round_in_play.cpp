/*
 * Turns a round into one line of blank-separated words and back. The fields carry no names, so the
 * encoder and the decoder must keep the same order; a change to one alone makes saved text
 * unreadable or misread. Decoding goes through Words, which yields nothing for a bad word, and one
 * such word refuses the whole round. Lists of owed rounds join these lines with ';', and there a
 * bad record is counted and skipped without losing the others.
 */
#include "model/round_in_play.hpp"

#include <algorithm>
#include <charconv>
#include <climits>

#include "money/money.hpp"
#include "rules/variants.hpp"

namespace cw::model {

namespace {

constexpr std::string_view kFormat = "r1";
// More picks than a win can be doubled before the cash ceiling: a damaged count.
constexpr std::size_t kMostPicks = 64;

// The blank-separated words of the text, read one at a time; every read checks its word whole.
class Words {
 public:
  explicit Words(std::string_view text) : _text(text) {}

  // An empty word, from a leading blank or two in a row, reads as nothing, just as the end of the
  // text does.
  std::optional<std::string_view> Next() {
    if (_at >= _text.size()) return std::nullopt;
    const std::size_t end = std::min(_text.find(' ', _at), _text.size());
    const std::string_view word = _text.substr(_at, end - _at);
    // After the last word this lands one past the end, so the end checks use >= and not ==.
    _at = end + 1;
    if (word.empty()) return std::nullopt;
    return word;
  }
  template <typename T>
  std::optional<T> Number(T least, T most) {
    const std::optional<std::string_view> word = Next();
    if (!word) return std::nullopt;
    T value{};
    // from_chars reports a number too large for T as an error, and the test of `end` refuses a
    // word with a tail, such as "12x".
    const auto [end, error] = std::from_chars(word->data(), word->data() + word->size(), value);
    if (error != std::errc() || end != word->data() + word->size()) return std::nullopt;
    if (value < least || value > most) return std::nullopt;
    return value;
  }
  bool AtEnd() const { return _at >= _text.size(); }

 private:
  std::string_view _text;
  std::size_t _at = 0;
};

}  // namespace

// Kept holds on the first two cards, at bet 5, one hand, denom 25 and 1000 coins, give "r1 <seed>
// 0 5 1 25 1000 k 11000 0 0 0 0" for variant 0.
std::string EncodeRoundInPlay(const RoundInPlay& round) {
  std::string text(kFormat);
  const auto add = [&text](auto value) { text += ' ' + std::to_string(value); };
  text += ' ' + rules::SeedHex(round.seed);
  add(round.variant);
  add(round.bet);
  add(round.hands);
  add(round.denom);
  add(round.cashBefore);
  // "k": at the holds with the player's holds kept.
  text += round.phase == RoundInPlay::Phase::kDrawn ? " d " : round.holdsChosen ? " k " : " h ";
  for (const bool held : round.held) text += held ? '1' : '0';
  add(round.paidTime);
  add(round.cashAfter);
  add(round.pickOpen ? 1 : 0);
  // The count goes ahead of the picks so the decoder knows how many groups of three words to read.
  add(round.picks.size());
  for (const RoundInPlay::Pick& pick : round.picks) {
    add(pick.position);
    add(pick.won ? 1 : 0);
    add(pick.cashAfter);
  }
  return text;
}

std::optional<RoundInPlay> DecodeRoundInPlay(std::string_view text) {
  Words words(text);
  // A missing word compares unequal to the tag, so empty text is refused here too.
  if (words.Next() != kFormat) return std::nullopt;
  RoundInPlay round;
  const std::optional<std::string_view> seed = words.Next();
  const std::optional<rules::RoundSeed> parsed = seed ? rules::SeedFromHex(*seed) : std::nullopt;
  if (!parsed) return std::nullopt;
  round.seed = *parsed;
  const auto variant = words.Number<int>(0, rules::GAMES - 1);
  const auto bet = words.Number<int>(1, rules::MAXBET);
  const auto hands = words.Number<int>(1, 50);
  const auto denom = words.Number<std::int64_t>(1, kMaxCoins);
  const auto cashBefore = words.Number<std::int64_t>(0, kMaxCoins);
  // No value is taken out of its optional before this check has passed for the whole group.
  if (!variant || !bet || !hands || !denom || !cashBefore) return std::nullopt;
  round.variant = *variant;
  round.bet = *bet;
  round.hands = *hands;
  round.denom = *denom;
  round.cashBefore = *cashBefore;
  const std::optional<std::string_view> phase = words.Next();
  if (phase == "d") {
    round.phase = RoundInPlay::Phase::kDrawn;
  } else if (phase == "k") {
    round.holdsChosen = true;
  } else if (phase != "h") {
    return std::nullopt;
  }
  const std::optional<std::string_view> held = words.Next();
  if (!held || held->size() != 5) return std::nullopt;
  for (std::size_t p = 0; p < 5; ++p) {
    if ((*held)[p] != '0' && (*held)[p] != '1') return std::nullopt;
    round.held[p] = (*held)[p] == '1';
  }
  const auto paidTime = words.Number<std::int64_t>(0, INT64_MAX);
  const auto cashAfter = words.Number<std::int64_t>(0, kMaxCoins);
  const auto pickOpen = words.Number<int>(0, 1);
  const auto picks = words.Number<std::size_t>(0, kMostPicks);
  if (!paidTime || !cashAfter || !pickOpen || !picks) return std::nullopt;
  round.paidTime = *paidTime;
  round.cashAfter = *cashAfter;
  round.pickOpen = *pickOpen == 1;
  for (std::size_t k = 0; k < *picks; ++k) {
    const auto position = words.Number<int>(1, 4);
    const auto won = words.Number<int>(0, 1);
    const auto after = words.Number<std::int64_t>(0, kMaxCoins);
    if (!position || !won || !after) return std::nullopt;
    // A lost pick ends the chain.
    if (!round.picks.empty() && !round.picks.back().won) return std::nullopt;
    round.picks.push_back({*position, *won == 1, *after});
  }
  // Words left over mean the pick count does not match the text.
  if (!words.AtEnd()) return std::nullopt;
  const bool drawn = round.phase == RoundInPlay::Phase::kDrawn;
  // Nothing of the draw before it; no pick after a lost one.
  if (!drawn &&
      (round.paidTime != 0 || round.cashAfter != 0 || round.pickOpen || !round.picks.empty() ||
       (!round.holdsChosen && round.held != std::array<bool, 5>{})))
    return std::nullopt;
  // The loop sees a lost pick only when another follows it; this catches an open pick after a lost
  // last one.
  if (round.pickOpen && !round.picks.empty() && !round.picks.back().won) return std::nullopt;
  return round;
}

std::string EncodeRoundsOwed(std::span<const RoundInPlay> rounds) {
  std::string text;
  for (const RoundInPlay& round : rounds) {
    if (!text.empty()) text += ';';
    text += EncodeRoundInPlay(round);
  }
  return text;
}

RoundsOwedRead DecodeRoundsOwed(std::string_view text) {
  RoundsOwedRead read;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find(';'), text.size());
    const std::optional<RoundInPlay> round = DecodeRoundInPlay(text.substr(0, end));
    // Only a drawn round has a row to owe.
    if (round && round->phase == RoundInPlay::Phase::kDrawn) {
      read.rounds.push_back(*round);
    } else {
      ++read.damaged;
    }
    // The last record has no ';', so the min keeps the cut inside the text: "A;B" drops 2
    // characters, then 1.
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return read;
}

}  // namespace cw::model
