// The splash scene: the first-run reset of the settings store, and the hand-
// over to the menu 4 s of game time after the splash starts.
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
