// A caption that counts dots while something is on its way ("Going home",
// "Going home.", ...), in real time, so it moves even while the game is
// paused: the player sees that the game is working.
#pragma once

#include <string>

#include "platform/Behaviour.h"

namespace platform {
class Text;
}

namespace scenes {

class LoadingDots : public platform::Behaviour {
  MINIMART_COMPONENT(LoadingDots)
 public:
  platform::Text* text = nullptr;
  std::string caption;
  float stepSeconds = 0.4f;

  void declareWires(platform::Wiring& w) override;
  void OnEnable() override;
  void Update() override;

 private:
  float since_ = 0.0f;
  int dots_ = 0;
};

}  // namespace scenes
