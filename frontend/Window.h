// The game in a window: SDL2 + OpenGL 3.3 core + Dear ImGui. The window draws
// whatever the engine's scenes hold (engine.scene() and the persistent scene)
// and feeds the player's input to it; it knows the engine, never the game.
//
//   frontend::WindowOptions o;
//   int code = frontend::runWindow(engine, o, [&](double dt) { bot.drive(dt); });
//
// Controls: WASD / arrow keys, a mouse-drag joystick and a gamepad's left
// stick steer (engine.input().stick); clicks press buttons and drag sliders;
// digit, backspace and enter keys press the shown button captioned with that
// digit, "DEL" or "="; Escape (or the gamepad's start button) opens the pause
// menu, which stops stepping the engine while open; F11 toggles fullscreen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class Engine;
}

namespace frontend {

struct RenderStats;

struct WindowOptions {
  int width = 1280;
  int height = 720;
  int fpsCap = 120;  ///< frames per second at most; 0 leaves the loop uncapped
  bool fullscreen = false;
  bool sound = true;
  bool hidden = false;  ///< no window on screen (benchmarks)
  std::string title = "minimart";
  /// Words drawn in place of the game's own: pairs of (written, drawn), whole words only.
  std::vector<std::pair<std::string, std::string>> wording;
};

/// runWindow's result when no window could be opened (no display): run headless instead.
constexpr int kNoWindow = 4;

/// Whether a window can be opened here (a display is present). `why` says why not.
bool canOpenWindow(std::string* why);

/// Runs the game in a window until the player quits: each frame polls input,
/// calls `beforeFrame(dt)` (dt in real seconds; lets the app drive a bot),
/// steps the engine by dt unless paused, plays the sounds raised, and draws.
/// Returns 0 when the player quit, kNoWindow (with `error`) when no window opened.
int runWindow(platform::Engine& engine, const WindowOptions& options,
              std::function<void(double)> beforeFrame = {}, std::string* error = nullptr);

/// An open game window, one frame at a time (runWindow's loop; benchmarks).
class Window {
 public:
  explicit Window(platform::Engine& engine);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  bool open(const WindowOptions& options, std::string* error);
  /// One pass of the loop (without the frame cap). False once the player has quit.
  bool frame(double realSeconds, const std::function<void(double)>& beforeFrame = {});
  bool paused() const;
  void setPaused(bool paused);
  /// Name of the GL renderer ("llvmpipe ..." when drawing in software).
  const std::string& deviceName() const;
  /// What the last frame's 3D view sent to the GL (draw calls, uploads).
  const RenderStats& renderStats() const;
  /// Counts the pixels each frame draws into renderStats() (for benchmarks).
  void countPixels(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace frontend
