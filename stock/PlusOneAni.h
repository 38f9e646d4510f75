// End-of-animation hook of the "+1" pop-up: the animation hides its object.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class PlusOneAni : public platform::Behaviour {
  MINIMART_COMPONENT(PlusOneAni)
 public:
  /// Hides this object.
  void AnimOf();
};

}  // namespace stock
