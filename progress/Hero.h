// Scene-wide holder of the store's notices and the in-app panel.
#pragma once

#include "platform/Behaviour.h"

namespace progress {

class Hero : public platform::Behaviour {
  MINIMART_COMPONENT(Hero)
 public:
  void declareWires(platform::Wiring& w) override;
  static Hero* Instance;

  platform::GameObject* FullRack = nullptr;  ///< a shelf cannot take another unit
  platform::GameObject* LowCash = nullptr;   ///< the money does not cover a unit
  platform::GameObject* InappPnl = nullptr;  ///< in-app panel, opened with the order panel

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace progress
