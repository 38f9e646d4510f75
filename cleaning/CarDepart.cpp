/*
 * Hides the object that runs the cleaning sequence, found by searching up the parents; without
 * one, nothing happens.
 */
#include "cleaning/CarDepart.h"

#include "cleaning/Sweapermahol.h"
#include "platform/GameObject.h"

namespace cleaning {

MINIMART_METHODS(CarDepart, {"CarLeft", &CarDepart::CarLeft})

void CarDepart::CarLeft() {
  if (auto* car = gameObject().getComponentInParent<Sweapermahol>())
    car->gameObject().setActive(false);
}

}  // namespace cleaning
