// The HUD's cleaning button: calls the robot car to the store. The car comes
// only when it is not already there (its object hidden); it hides itself once
// it has driven off at the end of a run (CarDepart).
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}

namespace cleaning {

class CarCall : public platform::Behaviour {
  MINIMART_COMPONENT(CarCall)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::GameObject* RobotCar = nullptr;  ///< the object carrying Sweapermahol

  /// Shows the robot car if it is hidden; a car already at the store is left alone.
  void CallCar();
};

}  // namespace cleaning
