// A rack panel's component: `check` is true while the panel is shown; nothing
// reads it, and the per-frame step does nothing. RackFourProducts is the same
// on the other rack panel.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

/// The body both rack panels share.
class RackPanelFlag : public platform::Behaviour {
 public:
  bool check = false;

  void OnEnable() override { check = true; }
  void OnDisable() override { check = false; }
  void Update() override {}
};

class RackTwoProducts : public RackPanelFlag {
  MINIMART_COMPONENT(RackTwoProducts)
};

}  // namespace stock
