// The window's loop: pause, keys, vertical sync, quitting and the hook that
// lets a bot steer.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "examples/DemoScene.h"
#include "frontend/Window.h"
#include "platform/Device.h"
#include "tests/frontend/RenderedFixture.h"

using namespace platform;
using testing_support::TestGame;

namespace {

using testing_support::Rendered;

// Drives a hidden, silent window over the demo scene one frame() at a time. Each test queues SDL
// events or sets the engine's input first, and the next frame() takes them in; what came of it is
// then read from the engine, the window or the demo keypad. frame() returns true while the loop
// should go on.
class WindowLoop : public Rendered {
 protected:
  void SetUp() override {
    Rendered::SetUp();
    // A skip raised in the base SetUp returns from that function alone, so without this check the
    // window would still be opened.
    if (IsSkipped()) return;
    frontend::WindowOptions o;
    o.hidden = true;
    o.sound = false;
    std::string error;
    ASSERT_TRUE(window.open(o, &error)) << error;
  }
  // Queues a press with no release. Key code and scancode are both filled, so a handler reading
  // either sees the same key.
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
  }
  frontend::Window window{g.engine};
};

TEST_F(WindowLoop, EscapePausesTheEngineWithoutTouchingItsTimeScale) {
  const auto before = g.engine.time().frameCount();
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(g.engine.time().frameCount(), before + 1);
  key(SDLK_ESCAPE);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_TRUE(window.paused());
  // Same count after five more frames: Escape is handled before the engine steps, so even the
  // frame that takes it adds nothing.
  EXPECT_EQ(g.engine.time().frameCount(), before + 1);
  EXPECT_EQ(g.engine.time().timeScale(), 1.0f);
  key(SDLK_ESCAPE);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_FALSE(window.paused());
  EXPECT_EQ(g.engine.time().frameCount(), before + 2);
}

// The pause button on the screen (mouse, touch) asks for the same menu as Esc.
TEST_F(WindowLoop, APauseAskedByAControlOpensThePauseMenu) {
  ASSERT_TRUE(window.frame(1.0 / 60));
  g.engine.input().pauseAsked = true;
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_TRUE(window.paused());
  EXPECT_FALSE(g.engine.input().pauseAsked) << "taken once";
  // Counted after the pausing frame, so the check holds whether or not that frame still stepped.
  const auto frames = g.engine.time().frameCount();
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(g.engine.time().frameCount(), frames) << "the game stands still under the menu";
  key(SDLK_ESCAPE);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_FALSE(window.paused());
}

TEST_F(WindowLoop, DigitBackspaceAndEnterPressTheShownKeys) {
  auto* pad = g.get("Keypad").getComponent<demo::DemoPad>();
  // One frame drains the whole queue in order: 4, 2, 9, Backspace drops the 9, and Return presses
  // equals once.
  for (SDL_Keycode k : {SDLK_4, SDLK_KP_2, SDLK_9, SDLK_BACKSPACE, SDLK_RETURN}) key(k);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(pad->typed, "42");
  EXPECT_EQ(pad->equals, 1);
  g.get("Keypad").setActive(false);  // hidden keys are not pressed
  key(SDLK_1);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(pad->typed, "42");
}

TEST_F(WindowLoop, FollowsTheGamesVSyncRequest) {
  ASSERT_TRUE(window.frame(1.0 / 60));
  // The probe also leaves the interval at 1, so the 0 read below must come from the window.
  if (SDL_GL_SetSwapInterval(1) != 0)
    GTEST_SKIP() << "this GL has no swap control (Xvfb's has none)";
  g.device.setVSyncCount(0);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
  g.device.setVSyncCount(1);
  ASSERT_TRUE(window.frame(1.0 / 60));
  EXPECT_EQ(SDL_GL_GetSwapInterval(), 1);
}

TEST_F(WindowLoop, AQuitEventEndsTheLoop) {
  ASSERT_TRUE(window.frame(1.0 / 60));
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
  EXPECT_FALSE(window.frame(1.0 / 60));
}

TEST_F(WindowLoop, TheBeforeFrameHookRunsWithTheFramesTimeAndCanSteer) {
  double seen = 0.0;
  const glm::vec3 start = g.get("Cashier").position();
  // 30 frames of 1/60 s add up to the 0.5 s expected below.
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(window.frame(1.0 / 60, [&](double dt) {
      seen += dt;
      g.engine.input().stick = {0, 1};  // a bot walking forward
    }));
  EXPECT_NEAR(seen, 0.5, 1e-9);
  EXPECT_GT(g.get("Cashier").position().z, start.z + 1.0f);
}

}  // namespace
