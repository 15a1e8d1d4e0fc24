/*
 * Writes a trainer's advice for one dealt hand as a single line of JSON. HintJson puts the deal
 * and the best hold first, then one object per hold in the order Ranked gives. A hold is a
 * five-bit mask throughout: bit p stands for the card at dealt[p], and the same mask indexes the
 * hold values and the verdicts.
 */
#include "trainer/hint_json.hpp"

#include <cstdio>

namespace cw {
namespace {

std::string Fixed6(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

std::string Cards(const rules::Hand& dealt, unsigned mask) {
  std::string out = "[";
  for (unsigned p = 0; p < 5; ++p) {
    if (((mask >> p) & 1u) == 0) continue;
    // A length above 1 means a card already follows the bracket. Mask 0 gives "[]".
    if (out.size() > 1) out += ", ";
    out += std::to_string(dealt[p]);
  }
  return out + "]";
}

}  // namespace

// Mask 5 has bits 0 and 2 set and gives "0-2--"; the text is five characters long for any mask.
std::string HoldPositionsText(unsigned mask) {
  std::string text;
  for (unsigned p = 0; p < 5; ++p) text += ((mask >> p) & 1u) != 0 ? char('0' + p) : '-';
  return text;
}

std::string HintJson(rules::GAME game, const rules::TrainerAdvice& advice) {
  // Mask 31 has all five bits set, so "dealt" lists the whole hand.
  std::string out = "{\"variant\": \"" + std::string(rules::GameName(game)) +
                    "\", \"bet\": " + std::to_string(advice.bet) +
                    ", \"hands\": " + std::to_string(advice.hands) +
                    ", \"dealt\": " + Cards(advice.dealt, 31u) + ", \"best\": \"" +
                    HoldPositionsText(advice.best) + "\", \"holds\": [";
  bool first = true;
  for (const unsigned mask : advice.Ranked()) {
    const rules::HoldValue& hold = advice.holds[mask];
    const rules::HoldVerdict verdict = advice.Judge(mask);
    out += first ? "{" : ", {";
    first = false;
    out += "\"hold\": \"" + HoldPositionsText(mask) +
           "\", \"cards\": " + Cards(advice.dealt, mask) +
           ", \"per_credit_at_5\": " + Fixed6(hold.PerCredit(rules::PayScale::maxBet)) +
           ", \"per_credit_at_1\": " + Fixed6(hold.PerCredit(rules::PayScale::oneCredit)) +
           ", \"draws\": " + std::to_string(hold.draws) + ", \"expected\": \"" +
           rules::CreditsText(advice.HandValue(mask).Hundredths()) +
           "\", \"mistake\": " + (verdict.mistake ? "true" : "false") + ", \"cost\": \"" +
           rules::CreditsText(verdict.costHundredths) + "\"}";
  }
  return out + "]}";
}

}  // namespace cw
