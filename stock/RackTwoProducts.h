// A rack panel's component: `check` is true while the panel is shown.
// RackFourProducts is the same on the other rack panel. Neither has a
// per-frame step, so the engine never calls them each frame.
#pragma once

#include "platform/Behaviour.h"

namespace stock {

/// The body both rack panels share.
class RackPanelFlag : public platform::Behaviour {
 public:
  bool check = false;

  void OnEnable() override { check = true; }
  void OnDisable() override { check = false; }
};

class RackTwoProducts : public RackPanelFlag {
  MINIMART_COMPONENT(RackTwoProducts)
};

}  // namespace stock
