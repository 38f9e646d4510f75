// A pop-in for a store object: each time it is shown it clicks and, 0.1 s of
// game time later, stands at full size; hiding it shrinks it to nothing, so
// every showing after the first pops in from scale 0.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class AudioSource;
}

namespace stock {

inline constexpr float kPopInSeconds = 0.1f;  ///< game time from the show to full size

class AcOn : public platform::Behaviour {
  MINIMART_COMPONENT(AcOn)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::AudioSource* Click = nullptr;  ///< played on every showing

  void OnEnable() override;
  void OnDisable() override;

  platform::Routine PlayAni();
};

}  // namespace stock
