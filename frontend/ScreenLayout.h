// Where each shown screen element lands in the window, and the order the
// screen is drawn in; clicks follow the same order.
//
// Layout: the scenes place their elements in a 1280x720 reference frame. In a
// window of another shape nothing is stretched: one uniform scale (so that a
// 960x720 reference area always fits) sizes every element, and an element
// whose parent covers the whole screen hangs from its anchor on the real
// window's edges, corners or centre. Such top-level elements are shrunk to
// fit and kept inside the window; a banner that keeps its edge clear moves
// the others out from under it. A rect as large as its parent stretches over
// the parent (backdrops, canvases). Panels open between the HUD's top bar and
// the notice slot at the bottom edge; notices on the screen itself are placed
// by the plan, clear of each other, the HUD's plates and controls and open
// panels (see stackNotices).
//
// Order: the always-there controls first, then banners, opened panels,
// notices and overlays (platform::Layer); within a band the element shown
// last is on top, and an element's children draw over it. The topmost modal
// element dims everything drawn before it, and nothing beneath it takes a click.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/SceneView.h"

namespace frontend {

/// Window pixels per reference unit for a window of `display` pixels.
float uiScale(glm::vec2 display);

/// One element of the screen, placed.
struct Placed {
  std::size_t element = 0;  ///< index into the element list
  glm::vec2 min{0.0f};      ///< window pixels, y down
  glm::vec2 max{0.0f};
  float scale = 1.0f;          ///< window pixels per reference unit here (text sizes)
  bool drawn = false;          ///< it shows something (a panel, text or a control)
  bool catchesClicks = false;  ///< a click on it stops here
  bool clickable = false;      ///< a click on it does something now (beneath no modal)
  bool modal = false;          ///< it blocks what is beneath it
  bool blocked = false;        ///< beneath the topmost modal element

  /// Where a press reaches it: its drawn rect, or for a control too small
  /// for a fingertip a larger area around it that no other control's reaches.
  glm::vec2 reachMin{0.0f}, reachMax{0.0f};

  bool contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y;
  }
  bool reaches(glm::vec2 p) const {
    return p.x >= reachMin.x && p.y >= reachMin.y && p.x < reachMax.x && p.y < reachMax.y;
  }
};

/// The least width and height, in window pixels, a press reaches a control over.
inline constexpr float kLeastReach = 36.0f;

struct ScreenPlan {
  glm::vec2 display{0.0f};
  /// Every element in drawing order, bottom first (including groups that draw nothing).
  std::vector<Placed> order;
  /// Position in `order` before which the dim of the topmost modal element is drawn; -1 for none.
  int dimBefore = -1;
  float topInset = 0.0f, bottomInset = 0.0f;  ///< window pixels kept clear by banners

  /// The topmost element under window point `p` that takes the click, as a
  /// position in `order`; -1 when the click lands on nothing or on the dim.
  int hitTest(glm::vec2 p) const;
  /// Position in `order` of element `index`, or -1.
  int positionOf(std::size_t index) const;
};

/// Colour of the dim drawn under a modal element.
inline constexpr glm::vec4 kModalDim{0.0f, 0.0f, 0.0f, 0.55f};

/// The button captioned `caption` (its label or its own Text) that a player
/// can reach now: shown, interactable, beneath no modal; the topmost when
/// several are. Null when there is none.
platform::Button* findReachableButton(const std::vector<UiElement>& ui, const ScreenPlan& plan,
                                      std::string_view caption);

/// Plans the screen for `ui` (collectUi's list) in a window of `display` pixels.
void planScreen(const std::vector<UiElement>& ui, glm::vec2 display, ScreenPlan& out);

}  // namespace frontend
