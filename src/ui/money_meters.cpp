/*
 * Writes the player's money to the meters that a refresh names, looking each one up through its
 * handle at the moment of use, so a meter that is not there is passed over.
 */
#include "ui/money_meters.hpp"

#include "money/number_format.hpp"
#include "ui/captions.hpp"
#include "ui/number.hpp"
#include "widgets/label.hpp"

namespace cw {

namespace {
constexpr int kCashPoint = 2;  // the meters show coins / 100
}  // namespace

void ShowMoney(const MoneyMeters& meters, std::int64_t cash, std::int64_t credit,
               MeterRefresh refresh) {
  if (refresh.table) {
    if (Number* number = meters.tableCash.Get()) number->SetNumber(cash, kCashFormat, kCashPoint);
    if (Label* label = meters.tableCredit.Get()) label->SetText(FormatCredit(credit));
  }
  if (!refresh.lobbyAndShop) return;
  if (Number* shop = meters.shopCash.Get()) {
    // Only a rise counts up; cash not above the amount shown appears at once.
    if (refresh.countShop) {
      shop->SetNumberWithAnimation(cash, kCashFormat, kCashPoint);
    } else {
      shop->SetNumber(cash, kCashFormat, kCashPoint);
    }
  }
  if (Number* lobby = meters.lobbyCash.Get()) lobby->SetNumber(cash, kCashFormat, kCashPoint);
}

}  // namespace cw
