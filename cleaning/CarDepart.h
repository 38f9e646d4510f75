// On the robot car itself: the end event of its drive-off calls CarLeft,
// which hides the car's Sweapermahol object so that the car can be called
// again for the next run.
#pragma once

#include "platform/Behaviour.h"

namespace cleaning {

class CarDepart : public platform::Behaviour {
  MINIMART_COMPONENT(CarDepart)
 public:
  /// Hides the nearest object up the parents carrying Sweapermahol.
  void CarLeft();
};

}  // namespace cleaning
