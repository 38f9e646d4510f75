// Opens the menu before its first frame.
#pragma once

#include "platform/Behaviour.h"

namespace progress {

class SceneLoad : public platform::Behaviour {
  MINIMART_COMPONENT(SceneLoad)
 public:
  static constexpr int kMenuScene = 1;
  void Start() override;
};

}  // namespace progress
