/*
 * Takes a snapshot of the stored money and task earnings each time the panel is enabled, then
 * stops game time and notifies the shift report.
 */
#include "checkout/CompleteTask.h"

#include "checkout/ShiftReport.h"
#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace checkout {

MINIMART_METHODS(CompleteTask)

void CompleteTask::OnEnable() {
  // Nothing refreshes these labels while the panel stays open.
  TotalCoins->setNumber(prefs().getInt(progress::keys::kMoney));
  LvlCoins->setNumber(prefs().getInt(progress::keys::kTaskEarnings));
  // The game stands still until the next task starts.
  engine().time().setTimeScale(0.0f);
  ShiftReport::of(engine()).taskCompleted();
}

void CompleteTask::declareWires(platform::Wiring& w) {
  w.required("TotalCoins", TotalCoins).required("LvlCoins", LvlCoins);
}

}  // namespace checkout
