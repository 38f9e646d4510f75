// End-of-animation hook: the object's animation (or a control) hides it.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class AdProdctin : public platform::Behaviour {
  MINIMART_COMPONENT(AdProdctin)
 public:
  /// Hides this object.
  void Adpon();
};

}  // namespace stock
