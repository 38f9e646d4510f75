#include "cleaning/CarCall.h"

#include "platform/GameObject.h"

namespace cleaning {

MINIMART_METHODS(CarCall, {"CallCar", &CarCall::CallCar})

void CarCall::CallCar() {
  if (RobotCar && !RobotCar->activeSelf()) RobotCar->setActive(true);
}

}  // namespace cleaning
