// The rack panels' holder component. It carries no behaviour and has no
// per-frame step, so the engine never calls it.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class RacksScript : public platform::Behaviour {
  MINIMART_COMPONENT(RacksScript)
};

}  // namespace stock
