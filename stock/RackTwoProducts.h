// A rack panel's component: `check` is true while the panel is shown; nothing
// reads it, and the per-frame step does nothing.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

class RackTwoProducts : public platform::Behaviour {
  MINIMART_COMPONENT(RackTwoProducts)
 public:
  bool check = false;

  void OnEnable() override { check = true; }
  void OnDisable() override { check = false; }
  void Update() override {}
};

}  // namespace stock
