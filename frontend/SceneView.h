// Reads what a scene holds for drawing: the 3D shapes and labels of every
// object shown (active in the hierarchy), and the screen elements in
// hierarchy order (parents before children, so children draw on top).
#pragma once

#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace platform {
class Scene;
class GameObject;
class Image;
class Text;
class Button;
class Slider;
class Chart;
class ScreenLayer;
}  // namespace platform

namespace frontend {

/// Adds the scene's shown objects to `out` (without clearing it). `time` is
/// the game time that poses the figures.
void collectScene(const platform::Scene& scene, float time, DrawList& out);

/// A shown screen element, with its rect in the 1280x720 reference frame.
struct UiElement {
  platform::GameObject* object = nullptr;
  glm::vec2 topLeft{0.0f};
  glm::vec2 size{0.0f};
  /// How the rect hangs from its parent's (see platform::RectTransform).
  glm::vec2 anchor{0.0f}, pivot{0.0f}, anchoredPosition{0.0f};
  /// Its place on a narrow screen (RectTransform::setNarrow), when it has one.
  bool hasNarrow = false;
  glm::vec2 narrowPosition{0.0f}, narrowSize{0.0f};
  /// The nearest element above it in the hierarchy, as an index into the same list; -1 for none.
  int parent = -1;
  /// Its own band, or null when it is drawn in its parent's (ScreenLayer on its object).
  const platform::ScreenLayer* layer = nullptr;
  platform::Image* image = nullptr;
  platform::Text* text = nullptr;  ///< screen text (never a WorldText)
  platform::Button* button = nullptr;
  platform::Slider* slider = nullptr;
  const platform::Chart* chart = nullptr;
  /// The on-screen joystick: named "jystick" or carrying a platform::Joystick.
  bool joystick = false;

  /// Whether a click on it stops there (panels, buttons and sliders do; bare text does not).
  bool catchesClicks() const { return image || button || slider || joystick; }
  bool contains(glm::vec2 p) const {
    return p.x >= topLeft.x && p.y >= topLeft.y && p.x < topLeft.x + size.x &&
           p.y < topLeft.y + size.y;
  }
};

/// Appends the scene's shown screen elements to `out` in drawing order.
void collectUi(const platform::Scene& scene, std::vector<UiElement>& out);

/// The shown, clickable button whose caption (its label, or its own Text) is
/// `caption`; the one drawn on top when several match. Null when none is shown.
platform::Button* findShownButton(const std::vector<UiElement>& ui, std::string_view caption);

}  // namespace frontend
