/*
 * Ends the shift through the cashier's CheckOutFuns, at once from Ask when the store is idle,
 * otherwise only after Confirm answers the question that Ask shows.
 */
#include "scenes/ShiftEnd.h"

#include "checkout/ManagerScript.h"
#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(ShiftEnd, {"Ask", &ShiftEnd::Ask}, {"Confirm", &ShiftEnd::Confirm},
                 {"KeepWorking", &ShiftEnd::KeepWorking})

void ShiftEnd::declareWires(platform::Wiring& w) {
  w.required("cashier", cashier)
      .required("basket", basket)
      .required("confirm", confirm)
      .optional("shoppers", shoppers);
}

bool ShiftEnd::storeBusy() const {
  if (basket->activeInHierarchy()) return true;
  // Null entries are skipped; with no shoppers wired, the basket alone decides.
  for (const platform::GameObject* o : shoppers)
    if (o && o->activeInHierarchy()) return true;
  return false;
}

void ShiftEnd::Ask() {
  if (storeBusy()) {
    confirm->setActive(true);
    return;
  }
  cashier->CheckOutFuns();
}

// Does not test storeBusy again: going back through Ask would reopen the question while shoppers
// remain.
void ShiftEnd::Confirm() {
  confirm->setActive(false);
  cashier->CheckOutFuns();
}

void ShiftEnd::KeepWorking() {
  confirm->setActive(false);
}

}  // namespace scenes
