#include "checkout/CheckOut.h"

#include "checkout/BtnController.h"
#include "checkout/ShiftReport.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace checkout {

namespace keys = progress::keys;

MINIMART_METHODS(CheckOut, {"OkBtn", &CheckOut::OkBtn})

namespace {
constexpr std::int64_t kTaxPercent = 10;
}

std::int32_t CheckOut::taxOn(std::int32_t earnings) {
  // In 64 bits, so that earnings near the 32-bit limit do not overflow the product.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(earnings) * kTaxPercent / 100);
}

void CheckOut::OnEnable() {
  const std::int32_t earnings = prefs().getInt(keys::kTaskEarnings);
  // Earnings below what was taxed mean they were started again from 0 (the
  // next task) since the last summary: none of the new ones are taxed.
  if (earnings < taxedEarnings_) taxedEarnings_ = 0;
  totalsale->setNumber(earnings);
  // Only the tax not yet taken on these earnings comes off the money, and the
  // summary shows what it took: shown again over the same earnings it takes,
  // and says, 0. No floor: the money may fall below 0.
  tax = taxOn(earnings) - taxOn(taxedEarnings_);
  progress::changeMoney(prefs(), -static_cast<std::int64_t>(tax), progress::MoneyCause::Tax);
  taxedEarnings_ = earnings;
  taxpaisa->setNumber(tax);
  TotalIncome->setNumber(prefs().getInt(keys::kMoney));
  ShiftReport::of(engine()).summaryShown(prefs());
  // The shift is over and the player reads the summary: the store may tidy
  // its file now rather than in the middle of a busy frame.
  prefs().checkpoint();
}

void CheckOut::OkBtn() {
  BtnController* c = BtnController::Instance;
  if (!c) return;
  if (prefs().getInt(keys::kCheckoutAdsOff) != keys::kCheckoutAdsOffValue && c->LoadingPnl)
    c->LoadingPnl->setActive(true);
  if (c->ChkOutPnl) c->ChkOutPnl->setActive(false);
}

void CheckOut::declareWires(platform::Wiring& w) {
  w.required("totalsale", totalsale)
      .required("taxpaisa", taxpaisa)
      .required("TotalIncome", TotalIncome);
}

}  // namespace checkout
