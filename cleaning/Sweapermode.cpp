/*
 * Ends the route by hiding the robot until the car's next run.
 */
#include "cleaning/Sweapermode.h"

#include "platform/GameObject.h"

namespace cleaning {

MINIMART_METHODS(Sweapermode)

void Sweapermode::routeEnded() {
  gameObject().setActive(false);
}

}  // namespace cleaning
