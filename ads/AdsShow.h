// An interstitial on a panel: asks for one each time its object is shown, and
// hides its own object on Loadingoff (a close button or an animation event).
#pragma once

#include "platform/Behaviour.h"

namespace ads {

class AdsShow : public platform::Behaviour {
  MINIMART_COMPONENT(AdsShow)
 public:
  void OnEnable() override;
  void Loadingoff();
};

}  // namespace ads
