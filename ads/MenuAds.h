// The menu's interstitial: asks for one 2 s of game time after its object is shown.
#pragma once

#include "platform/Behaviour.h"

namespace ads {

class MenuAds : public platform::Behaviour {
  MINIMART_COMPONENT(MenuAds)
 public:
  void OnEnable() override;
  void ShowAds();
};

}  // namespace ads
