// A sweeper robot: released by the robot car, it follows its route of eight
// waypoints by itself and disappears when it arrives at the final one.
#pragma once

#include "cleaning/SweeperRoute.h"

namespace cleaning {

class Sweapermode : public SweeperRoute {
  MINIMART_COMPONENT(Sweapermode)

 protected:
  void routeEnded() override;
};

}  // namespace cleaning
