// The selling price of one product object of the counter basket, looked up
// by the object's name when it is shown.
#pragma once

#include <cstdint>

#include "platform/Behaviour.h"

namespace checkout {

class Price : public platform::Behaviour {
  MINIMART_COMPONENT(Price)
 public:
  std::int32_t price = 0;

  void OnEnable() override;
};

}  // namespace checkout
