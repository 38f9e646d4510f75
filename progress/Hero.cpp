#include "progress/Hero.h"

#include "platform/Device.h"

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
  if (Instance == this) Instance = nullptr;
}

}  // namespace progress
