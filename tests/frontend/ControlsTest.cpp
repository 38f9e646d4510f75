// Input mapping: keys, pad and mouse make one stick; keys name the screen's
// buttons.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "frontend/Controls.h"

namespace {

// Checks the input helpers as pure functions, without opening a window. keyStick, padStick and
// combineSticks turn raw states into one vector, and keyCaption turns a key code into the caption
// of the button it presses.
TEST(Controls, KeysPadAndMouseMakeOneStickNoLongerThanOne) {
  EXPECT_EQ(frontend::keyStick(true, false, false, false), glm::vec2(0, 1));
  // Two keys at once would give (-1, -1), about 1.41 long, so the result is scaled back to length
  // 1.
  EXPECT_EQ(frontend::keyStick(false, true, true, false), glm::vec2(-1, -1) / std::sqrt(2.0f));
  EXPECT_EQ(frontend::keyStick(true, true, true, true), glm::vec2(0, 0));
  EXPECT_EQ(frontend::padStick(3000, -3000), glm::vec2(0, 0));  // inside the dead zone
  EXPECT_NEAR(frontend::padStick(0, -32768).y, 1.0f, 1e-5f);    // stick pushed up is forward
  EXPECT_NEAR(frontend::padStick(32767, 0).x, 1.0f, 1e-5f);
  EXPECT_NEAR(glm::length(frontend::combineSticks({1, 0}, {0, 1}, {1, 1})), 1.0f, 1e-5f);
}

TEST(Controls, DigitBackspaceAndEnterKeysNameTheirButtons) {
  const struct {
    SDL_Keycode key;
    const char* caption;
  } cases[] = {{SDLK_0, "0"},        {SDLK_7, "7"},      {SDLK_KP_0, "0"},
               {SDLK_KP_9, "9"},     {SDLK_KP_1, "1"},   {SDLK_BACKSPACE, "DEL"},
               {SDLK_DELETE, "DEL"}, {SDLK_RETURN, "="}, {SDLK_KP_ENTER, "="},
               {SDLK_a, ""},         {SDLK_SPACE, ""},   {SDLK_ESCAPE, ""}};
  // Keys without a button must give an empty caption, not a null or a guess.
  for (const auto& c : cases)
    EXPECT_EQ(frontend::keyCaption(c.key), c.caption) << SDL_GetKeyName(c.key);
}

}  // namespace
