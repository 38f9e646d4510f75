// A second ring of scene objects released one at a time, like the shoppers'
// scheduler but on short gaps of 5 to 9 s, from the first frame on, with no
// cashier gate and no task counters.
#pragma once

#include <vector>

#include "platform/Behaviour.h"

namespace platform {
class GameObject;
}

namespace customers {

class NewController : public platform::Behaviour {
  MINIMART_COMPONENT(NewController)
 public:
  void declareWires(platform::Wiring& w) override;
  std::vector<platform::GameObject*> Custmers;  ///< head slot: the object released last
  std::vector<platform::GameObject*> Temprary;  ///< the waiting part of the ring, front first
  bool Cutsms = true;                           ///< a release is pending

  void Awake() override;
  void Update() override;

  void RandomTim();
  void MangTme();
};

}  // namespace customers
