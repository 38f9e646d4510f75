/*
 * Publishes the first instance to awaken through a static pointer, and sets the vertical-sync
 * count to 0 when it starts.
 */
#include "progress/Hero.h"

#include "platform/Device.h"
#include "platform/Wiring.h"

namespace progress {

Hero* Hero::Instance = nullptr;

MINIMART_METHODS(Hero)

void Hero::Awake() {
  if (!Instance) Instance = this;
}

void Hero::Start() {
  device().setVSyncCount(0);
}

void Hero::OnDestroy() {
  // A later copy never took the pointer, so its destruction leaves the first one's in place.
  if (Instance == this) Instance = nullptr;
}

void Hero::declareWires(platform::Wiring& w) {
  w.required("FullRack", FullRack).required("LowCash", LowCash).required("InappPnl", InappPnl);
}

}  // namespace progress
