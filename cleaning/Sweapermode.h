// A sweeper robot: once the robot car lets it out, it drives its eight-point
// route on its own and hides itself on the last point.
#pragma once

#include "cleaning/SweeperRoute.h"

namespace cleaning {

class Sweapermode : public SweeperRoute {
  MINIMART_COMPONENT(Sweapermode)

 protected:
  void routeEnded() override;
};

}  // namespace cleaning
