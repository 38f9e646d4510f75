/*
 * Shows the robot car only while its own active flag is off, so pressing again during a run
 * changes nothing.
 */
#include "cleaning/CarCall.h"

#include "platform/GameObject.h"
#include "platform/Wiring.h"

namespace cleaning {

MINIMART_METHODS(CarCall, {"CallCar", &CarCall::CallCar})

void CarCall::CallCar() {
  if (!RobotCar->activeSelf()) RobotCar->setActive(true);
}

void CarCall::declareWires(platform::Wiring& w) {
  w.required("RobotCar", RobotCar);
}

}  // namespace cleaning
