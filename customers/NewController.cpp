/*
 * Update spends the pending flag on one turn of the ring and RandomTim books the next gap; MangTme
 * raises the flag again once that gap is over.
 */
#include "customers/NewController.h"

#include "customers/ShopperRing.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/Wiring.h"

namespace customers {

MINIMART_METHODS(NewController, {"RandomTim", &NewController::RandomTim},
                 {"MangTme", &NewController::MangTme})

namespace {
constexpr int kGapMin = 5;  ///< seconds, whole, both ends possible
constexpr int kGapMax = 9;
}  // namespace

void NewController::Awake() {
  Cutsms = true;
}

void NewController::Update() {
  if (!Cutsms) return;
  // Cleared at once, so later frames wait for MangTme instead of turning the ring every frame.
  Cutsms = false;
  // An empty ring gives null: nothing is shown, yet the next gap is still booked.
  if (platform::GameObject* next = rotateRing(Custmers, Temprary)) next->setActive(true);
  RandomTim();
}

void NewController::RandomTim() {
  // The upper bound is excluded, so range(5, 10) yields 5 to 9.
  invoke<&NewController::MangTme>(static_cast<float>(random().range(kGapMin, kGapMax + 1)));
}

void NewController::MangTme() {
  Cutsms = true;
}

void NewController::declareWires(platform::Wiring& w) {
  w.required("Custmers", Custmers).required("Temprary", Temprary);
}

}  // namespace customers
