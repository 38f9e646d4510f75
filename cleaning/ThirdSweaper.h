// The last sweeper robot of a cleaning run. It drives its route like the
// others; when it stands on its last point the run is over: the counter's
// InitilParti shows at once, and a second later the cashier's Btnads shows
// and the robot car drives off.
#pragma once

#include "cleaning/SweeperRoute.h"

namespace cleaning {

inline constexpr float kCarLeavesAfterSeconds = 1.0f;  ///< game time from the last arrival

class ThirdSweaper : public SweeperRoute {
  MINIMART_COMPONENT(ThirdSweaper)
 public:
  /// Shows the cashier's Btnads and sends the car of this robot's
  /// Sweapermahol away. Runs as a delayed call, after the robot is hidden.
  void BtnHandsbtn();

 protected:
  void routeEnded() override;
};

}  // namespace cleaning
