// An interstitial on a panel: asks for one each time its object is shown, and
// hides its own object on Loadingoff (a close button or an animation event).
//
// The panel also puts itself away: once the advert it asked for has been
// closed, or, when no advert came on screen, after a short wait, so the
// player never waits on a loading screen that loads nothing.
#pragma once

#include <memory>

#include "platform/Behaviour.h"
#include "platform/Time.h"

namespace platform {
class InterstitialAd;
}

namespace ads {

class AdsShow : public platform::Behaviour {
  MINIMART_COMPONENT(AdsShow)
 public:
  /// Real time the panel stays up when no advert came on screen.
  static constexpr platform::Micros kNoAdMicros = 600'000;  ///< 0.6 s

  void OnEnable() override;
  void Update() override;
  void Loadingoff();

 private:
  /// The advert the last show put on screen; empty when none came.
  std::weak_ptr<platform::InterstitialAd> onScreen_;
  bool adCame_ = false;
  platform::Micros shownAt_ = 0;
};

}  // namespace ads
