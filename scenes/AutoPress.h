// Presses a button by itself once its object has been shown for a while: a
// message that answers itself (the welcome on entering the store) and so
// never stands in the player's way.
#pragma once

#include "platform/Behaviour.h"
#include "platform/Time.h"

namespace platform {
class Button;
}

namespace scenes {

class AutoPress : public platform::Behaviour {
  MINIMART_COMPONENT(AutoPress)
 public:
  platform::Button* button = nullptr;
  platform::Micros afterMicros = 4'000'000;  ///< game time shown before the press (4 s)

  void declareWires(platform::Wiring& w) override;
  void OnEnable() override;
  void Update() override;

 private:
  platform::Micros shownAt_ = 0;
};

}  // namespace scenes
