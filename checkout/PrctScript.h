// The scanner's beep: plays when a product tagged "prct" passes through the
// scanner head.
#pragma once

#include "platform/Behaviour.h"

namespace platform {
class AudioSource;
}

namespace checkout {

class PrctScript : public platform::Behaviour {
  MINIMART_COMPONENT(PrctScript)
 public:
  void declareWires(platform::Wiring& w) override;
  platform::AudioSource* scan = nullptr;

  void OnTriggerEnter(platform::GameObject& other) override;
};

}  // namespace checkout
