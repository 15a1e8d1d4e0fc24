#pragma once

#include <cstdint>

#include "engine/handle.hpp"

namespace cw {

class Label;
class Number;

// Every meter that shows the player's money: the table's cash and credit, the lobby's cash and
// the coin screen's cash. A meter whose screen is not built is empty and skipped.
struct MoneyMeters {
  Handle<Number> tableCash;
  Handle<Label> tableCredit;
  Handle<Number> lobbyCash;
  Handle<Number> shopCash;
};

// Which meters a change of money reaches. A round in play touches only the table's; money that is
// settled shows everywhere, the coin screen counting up to a gift so the player sees it arrive.
struct MeterRefresh {
  bool table = true;
  bool lobbyAndShop = true;
  bool countShop = false;
};

// Shows `cash` coins (as dollars) and `credit` credits on the meters `refresh` names, at once
// except for a counting coin screen.
void ShowMoney(const MoneyMeters& meters, std::int64_t cash, std::int64_t credit,
               MeterRefresh refresh = {});

}  // namespace cw
