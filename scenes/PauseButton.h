// The pause button on the screen, for the mouse and for touch: it asks the
// window for its pause menu, as Esc does.
#pragma once

#include "platform/Behaviour.h"

namespace scenes {

class PauseButton : public platform::Behaviour {
  MINIMART_COMPONENT(PauseButton)
 public:
  void Ask();
};

}  // namespace scenes
