/*
 * Brings held keys and raw pad axes to the same form, x right and y forward, so that combineSticks
 * can add them to the mouse vector and cap the sum at length 1. It also maps key codes to button
 * captions. Nothing is kept between calls.
 */
#include "frontend/Controls.h"

#include <SDL2/SDL_keycode.h>

#include <algorithm>
#include <cmath>

namespace frontend {

namespace {

constexpr float kPadDeadZone = 0.18f;

glm::vec2 clampLength(glm::vec2 v) {
  const float len = glm::length(v);
  // Only longer vectors are divided, so zero stays zero: keys (1, 1) become about (0.71, 0.71).
  return len > 1.0f ? v / len : v;
}

}  // namespace

glm::vec2 keyStick(bool forward, bool back, bool left, bool right) {
  const glm::vec2 v(static_cast<float>(right) - static_cast<float>(left),
                    static_cast<float>(forward) - static_cast<float>(back));
  return clampLength(v);
}

glm::vec2 padStick(int rawX, int rawY) {
  const glm::vec2 v(std::clamp(static_cast<float>(rawX) / 32767.0f, -1.0f, 1.0f),
                    -std::clamp(static_cast<float>(rawY) / 32767.0f, -1.0f, 1.0f));
  const float len = glm::length(v);
  // This return also keeps a centred stick from dividing by zero below. Past it, a length of 0.59
  // becomes 0.41 / 0.82 = 0.5.
  if (len < kPadDeadZone) return glm::vec2(0.0f);
  // Rescale so the stick starts from zero at the edge of the dead zone.
  const float scaled = std::min(1.0f, (len - kPadDeadZone) / (1.0f - kPadDeadZone));
  return v / len * scaled;
}

glm::vec2 combineSticks(glm::vec2 keys, glm::vec2 pad, glm::vec2 mouse) {
  return clampLength(keys + pad + mouse);
}

std::string_view keyCaption(int key) {
  static constexpr std::string_view kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  if (key >= SDLK_0 && key <= SDLK_9) return kDigits[key - SDLK_0];
  // SDL numbers the keypad 1 to 9 and then 0, so zero needs its own case.
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return kDigits[key - SDLK_KP_1 + 1];
  switch (key) {
    case SDLK_KP_0:
      return "0";
    case SDLK_BACKSPACE:
    case SDLK_DELETE:
    case SDLK_KP_BACKSPACE:
      return "DEL";
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
    case SDLK_KP_EQUALS:
      return "=";
    default:
      return {};
  }
}

}  // namespace frontend
