// Draws one frame of the engine's state into the bound framebuffer: the 3D
// scene through the camera rig, then the screen layer (Hud). The window and
// the offscreen snapshots both paint with it; so do the start-up steps they
// share (SDL's video, a GL context, an ImGui context).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/Camera.h"
#include "frontend/DrawList.h"
#include "frontend/Hud.h"
#include "frontend/LayoutReport.h"
#include "frontend/Renderer.h"
#include "frontend/SceneView.h"

struct ImGuiContext;

namespace platform {
class Engine;
}

namespace frontend {

/// Starts SDL's video. With `needDisplay`, SDL's display-less drivers do not count.
bool startVideo(bool needDisplay, std::string* why);
/// Asks SDL for a GL context with depth, double-buffered: OpenGL 3.3 core on
/// the desktop, OpenGL ES 3.0 (WebGL2) in the browser.
void requestGl();
/// A new ImGui context in the game's style (the current context is left as it was).
ImGuiContext* makeImGui();

class Painter {
 public:
  Painter() = default;
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  /// With the GL and ImGui contexts current.
  bool init(std::string* error);

  /// Reads the shown screen elements of the engine's scenes (the persistent one last).
  void gatherUi(const platform::Engine& engine);

  struct Options {
    int width = 1;
    int height = 1;
    float dt = 0.0f;          ///< real seconds since the last paint (camera easing)
    bool snapCamera = false;  ///< place the camera at once
    bool interactive = true;  ///< the screen layer takes the pointer
    LayoutReport* report = nullptr;
  };
  /// After the platform backend's NewFrame (if any). `overlay` adds more ImGui content.
  void paint(platform::Engine& engine, const Options& options,
             const std::function<void()>& overlay = {});

  const std::vector<UiElement>& ui() const { return ui_; }
  CameraRig& camera() { return camera_; }
  Hud& hud() { return hud_; }
  const Renderer& renderer() const { return renderer_; }
  Renderer& renderer() { return renderer_; }
  glm::mat4 viewProjection() const { return viewProjection_; }

 private:
  Renderer renderer_;
  Hud hud_;
  CameraRig camera_;
  DrawList list_;
  std::vector<UiElement> ui_;
  std::vector<glm::vec3> occludedTargets_;
  glm::mat4 viewProjection_{1.0f};
  bool initialised_ = false;
};

}  // namespace frontend
