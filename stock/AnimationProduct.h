// End-of-animation hooks of a product's animation: stop it where it ends, or
// stop it and hide the product.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class AnimationProduct : public platform::Behaviour {
  MINIMART_COMPONENT(AnimationProduct)
 public:
  /// Switches this object's animation controller off.
  void Anof();
  /// Stops this object's animation and takes the object off screen.
  void SecnfEvnt();
};

}  // namespace stock
