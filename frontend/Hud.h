// The screen layer, drawn with Dear ImGui over the 3D view: every shown
// screen element at its rect scaled from the 1280x720 reference to the
// window (panels, text re-read every frame, buttons, sliders), the on-screen
// joystick, and the in-world labels projected to the screen.
//
// Clicks go to the topmost element under the pointer that catches clicks, so
// a panel opened over a button keeps the button from being pressed through it.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"
#include "frontend/SceneView.h"

struct ImFont;
struct ImDrawList;

namespace frontend {

/// Where a screen element is drawn on a display of `display` pixels (the
/// pointer's units): top-left corner and size. A pointer inside reaches it.
void placeOnScreen(const UiElement& e, glm::vec2 display, glm::vec2& topLeft, glm::vec2& size);

class Hud {
 public:
  /// Loads the fonts into the current ImGui context (before its first frame).
  void loadFonts();

  struct Frame {
    glm::vec2 display{1280.0f, 720.0f};  ///< window size in pixels
    glm::mat4 viewProjection{1.0f};      ///< for the in-world labels
    bool interactive = true;             ///< false while the pause menu is open
    bool defaultStick = false;           ///< draw a joystick bottom-left when the scene has none
  };
  /// Builds this frame's ImGui content; call between ImGui::NewFrame and ImGui::Render.
  void build(const std::vector<UiElement>& ui, const DrawList& world, const Frame& frame);

  /// The mouse-drag joystick: x right, y forward, length at most 1; zero when not held.
  glm::vec2 stick() const { return stick_; }

  ImFont* font() const { return font_; }

 private:
  void drawLabels(const DrawList& world, const Frame& frame, float scale);
  void drawElement(const UiElement& e, std::size_t index, int hit, const Frame& frame,
                   glm::vec2 scale);
  void drawStick(ImDrawList& dl, glm::vec2 min, glm::vec2 max, bool hot);

  ImFont* font_ = nullptr;
  bool dragging_ = false;
  glm::vec2 stick_{0.0f};
};

}  // namespace frontend
