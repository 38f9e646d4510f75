// A rack panel's component with an empty per-frame step.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class RacksScript : public platform::Behaviour {
  MINIMART_COMPONENT(RacksScript)
 public:
  void Update() override {}
};

}  // namespace stock
