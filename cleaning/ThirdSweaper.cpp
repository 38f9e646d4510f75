#include "cleaning/ThirdSweaper.h"

#include "checkout/BtnController.h"
#include "checkout/ManagerScript.h"
#include "cleaning/Sweapermahol.h"
#include "platform/GameObject.h"

namespace cleaning {

MINIMART_METHODS(ThirdSweaper, {"BtnHandsbtn", &ThirdSweaper::BtnHandsbtn})

void ThirdSweaper::routeEnded() {
  // The delayed call is made before the robot hides: it still runs then.
  invoke<&ThirdSweaper::BtnHandsbtn>(kCarLeavesAfterSeconds);
  // The counter and the cashier are optional neighbours: a cleaning run in a
  // scene without them (a robot car on its own) still ends and sends the car away.
  if (auto* counter = checkout::BtnController::Instance) counter->InitilParti->setActive(true);
  gameObject().setActive(false);
}

void ThirdSweaper::BtnHandsbtn() {
  // Each half stands on its own: a cashier missing from the scene does not
  // keep the car at the store.
  if (auto* cashier = checkout::ManagerScript::Instance) cashier->Btnads->setActive(true);
  if (auto* car = gameObject().getComponentInParent<Sweapermahol>()) car->setCarDriving(true);
}

}  // namespace cleaning
