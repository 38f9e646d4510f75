// The basket stand: a shopper who takes a basket switches the stand's
// animation on; the animation's end event switches it off again.
#pragma once

#include "platform/Behaviour.h"

namespace customers {

class TokriAnimation : public platform::Behaviour {
  MINIMART_COMPONENT(TokriAnimation)
 public:
  void AnimationControl();
};

}  // namespace customers
