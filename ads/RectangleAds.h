// Ties banner unit 1 (the medium rectangle at the bottom left) to its object:
// shown with it, hidden with it, whoever showed the banner.
#pragma once

#include "platform/Behaviour.h"

namespace ads {

class RectangleAds : public platform::Behaviour {
  MINIMART_COMPONENT(RectangleAds)
 public:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ads
