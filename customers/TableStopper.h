// The counter gate: lets shoppers (tagged "Finish") through one at a time.
#pragma once

#include <vector>

#include "checkout/CustomerSide.h"
#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}

namespace customers {

class TableStopper : public platform::Behaviour, public checkout::CounterGateControl {
  MINIMART_COMPONENT(TableStopper)
 public:
  static TableStopper* inst;
  bool check = false;  ///< the gate is occupied

  void Awake() override;
  void OnDestroy() override;
  void FixedUpdate() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerStay(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;
  void NewFun();
  void releaseGate() override { check = false; }

 private:
  void hold(platform::GameObject& walker);

  /// The shopper the gate let through last; while the gate is occupied every
  /// other shopper standing in it is held.
  platform::GameObject* passing_ = nullptr;
  std::vector<platform::GameObject*> held_;  ///< shoppers this gate stopped, not yet let through
};

}  // namespace customers
