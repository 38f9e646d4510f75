// The splash scene: on the very first launch it wipes the stored settings,
// and 4 s of game time after it appears it hands over to the menu.
#pragma once

#include "platform/Behaviour.h"

namespace progress {

class SplashScript : public platform::Behaviour {
  MINIMART_COMPONENT(SplashScript)
 public:
  static constexpr float kMenuDelaySeconds = 4.0f;  ///< game time before the menu loads
  static constexpr int kMenuScene = 1;

  void Start() override;
  void MenuScen();
};

}  // namespace progress
