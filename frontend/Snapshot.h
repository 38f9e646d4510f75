// Offscreen rendering of the engine's current state: screenshots, the tests
// that look at the screen, benchmarks. Uses a hidden window for its GL
// context, so it needs a display or SDL's offscreen video driver.
//
//   frontend::Snapshot shot;
//   if (shot.open(1280, 720, &error)) { shot.render(engine); shot.savePng("a.png", &error); }
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/LayoutReport.h"
#include "frontend/Wording.h"

namespace platform {
class Engine;
}

namespace frontend {

struct RenderStats;

class Snapshot {
 public:
  Snapshot();
  ~Snapshot();
  Snapshot(const Snapshot&) = delete;
  Snapshot& operator=(const Snapshot&) = delete;

  bool open(int width, int height, std::string* error);
  /// The words drawn in place of the game's own (after open).
  void setWording(Wording wording);
  /// A new image size for the next renders (after open).
  bool resize(int width, int height, std::string* error);

  /// A pointer for the screen layer, in image pixels (tests press buttons with it).
  struct Pointer {
    glm::vec2 position{0.0f};
    bool down = false;
  };
  /// Draws the engine's current state (the camera placed at once, no easing).
  /// With a pointer, the screen layer takes it like the window's mouse: a
  /// button is clicked by a render with it down, then one with it up.
  void render(platform::Engine& engine, const Pointer* pointer = nullptr);
  /// Where the last render's pointer holds the on-screen stick (x right, y
  /// forward, length at most 1; zero when it is not held): what the window
  /// hands the engine as the stick.
  glm::vec2 stick() const;
  /// Forgets where the world's tables were drawn (a table pushed aside keeps
  /// its spot from one render to the next), as a fresh snapshot would.
  void forgetPlaces();
  /// RGBA, top row first, after render().
  const std::vector<std::uint8_t>& pixels() const;
  /// What the last render put on the screen, element by element.
  const LayoutReport& layout() const;
  int width() const;
  int height() const;
  /// Writes the image, and its layout beside it (`path` + ".json").
  bool savePng(const std::string& path, std::string* error) const;
  /// The camera of the last render, to find where a world point lands on the image.
  glm::mat4 viewProjection() const;
  const std::string& deviceName() const;
  /// What the last render's 3D view sent to the GL.
  const RenderStats& renderStats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

/// Renders the current state once, offscreen at `width` x `height`, into a PNG
/// file with its layout beside it.
bool renderToPng(platform::Engine& engine, const std::string& path, int width, int height,
                 std::string* error, const Wording& wording = {});

}  // namespace frontend
