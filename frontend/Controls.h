// How the player's devices become the engine's stick and button presses:
// keys (WASD, arrows), a gamepad's left stick or d-pad, the mouse-drag
// joystick, and the keys that press calculator-style buttons.
#pragma once

#include <string_view>

#include <glm/glm.hpp>

namespace frontend {

/// The stick from held direction keys: x right, y forward, length at most 1.
glm::vec2 keyStick(bool forward, bool back, bool left, bool right);

/// A gamepad stick from raw SDL axes (-32768..32767, y down), with a dead
/// zone around the centre so a worn stick does not creep.
glm::vec2 padStick(int rawX, int rawY);

/// All sources together, no longer than 1.
glm::vec2 combineSticks(glm::vec2 keys, glm::vec2 pad, glm::vec2 mouse);

/// The caption of the button a key presses when such a button is shown:
/// "0".."9" for digits (main row or keypad), "DEL" for backspace or delete,
/// "=" for enter. Empty for every other key. `sdlKeycode` is an SDL_Keycode.
std::string_view keyCaption(int sdlKeycode);

}  // namespace frontend
