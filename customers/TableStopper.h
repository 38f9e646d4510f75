// The counter gate: lets shoppers (tagged "Finish") through one at a time.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace customers {

class TableStopper : public platform::Behaviour {
  MINIMART_COMPONENT(TableStopper)
 public:
  static TableStopper* inst;
  bool check = false;  ///< the gate is occupied

  void Awake() override;
  void OnDestroy() override;
  void OnTriggerEnter(platform::GameObject& other) override;
  void OnTriggerStay(platform::GameObject& other) override;
  void OnTriggerExit(platform::GameObject& other) override;
  void NewFun();

 private:
  std::vector<platform::GameObject*> held_;  ///< walkers this gate stopped, still inside
};

}  // namespace customers
