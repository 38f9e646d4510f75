// A figure that starts walking when it is shown (its path or clip moves it).
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class Animator;
}

namespace customers {

class CivilliansIn : public platform::Behaviour {
  MINIMART_COMPONENT(CivilliansIn)
 public:
  platform::Animator* animator = nullptr;

  void OnEnable() override;
};

}  // namespace customers
