// The store panel's buttons: switch the checkout side's loading-panel ads off
// and add fixed sums of money. There is no payment step.
#pragma once

#include "platform/Behaviour.h"

namespace ads {

class InappScripts : public platform::Behaviour {
  MINIMART_COMPONENT(InappScripts)
 public:
  static constexpr int kSmallPack = 1000;
  static constexpr int kLargePack = 2000;

  void RemoveAdsBtn();
  void Onethouns();
  void TwoHounsds();
};

}  // namespace ads
