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
  /// Switches this object's animation controller off, then hides the object.
  void SecnfEvnt();
};

}  // namespace stock
