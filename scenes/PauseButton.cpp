/*
 * Passes a press on as a flag in the engine's input.
 */
#include "scenes/PauseButton.h"

#include "platform/Engine.h"

namespace scenes {

MINIMART_METHODS(PauseButton, {"Ask", &PauseButton::Ask})

void PauseButton::Ask() {
  engine().input().pauseAsked = true;
}

}  // namespace scenes
