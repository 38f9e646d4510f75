// The screen layer, drawn with Dear ImGui over the 3D view: every shown
// screen element where the screen plan puts it and in its order (panels,
// text re-read every frame and fitted to its box, buttons, sliders), the dim
// under a modal panel, the on-screen joystick, and the in-world labels
// projected to the screen on plates of their own.
//
// Clicks go to the topmost element under the pointer that catches clicks
// (ScreenPlan::hitTest), so what the player sees on top is what is pressed.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"
#include "frontend/LayoutReport.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Wording.h"

struct ImFont;
struct ImDrawList;

namespace frontend {

/// Text is never drawn smaller than this, in window pixels.
inline constexpr float kSmallestTextPixels = 12.0f;

class Hud {
 public:
  /// Loads the fonts into the current ImGui context (before its first frame).
  void loadFonts();

  struct Frame {
    glm::vec2 display{1280.0f, 720.0f};  ///< window size in pixels
    glm::mat4 viewProjection{1.0f};      ///< for the in-world labels
    bool interactive = true;             ///< false while the pause menu is open
    bool defaultStick = false;           ///< draw a joystick bottom-left when the scene has none
    LayoutReport* report = nullptr;      ///< when set, filled with what this frame drew
    float seconds = 0.0f;                ///< the game's real time, for what moves on its own
  };
  /// Builds this frame's ImGui content; call between ImGui::NewFrame and ImGui::Render.
  void build(const std::vector<UiElement>& ui, const DrawList& world, const Frame& frame);

  /// Forgets where each table was drawn last (see TablePlace).
  void forgetPlaces() { tablePlaces_.clear(); }
  /// The mouse-drag joystick: x right, y forward, length at most 1; zero when not held.
  glm::vec2 stick() const { return stick_; }
  /// This frame's plan, over the elements of build's list (plus the default stick, last).
  const ScreenPlan& plan() const { return plan_; }

  ImFont* font() const { return font_; }
  /// The words drawn in place of the game's own (see Wording.h).
  void setWording(Wording wording) { wording_ = std::move(wording); }

 private:
  struct TextBlock;
  /// A label or table in front of the camera: where it lands and how far away it is.
  struct Sighting {
    bool table = false;
    std::size_t index = 0;
    float depth = 0.0f;
    glm::vec2 at{0.0f};
  };
  void drawLabels(const DrawList& world, const Frame& frame, float scale, LayoutReport* report);
  void drawLabel(const WorldLabel& l, const Sighting& seen, const Frame& frame, float scale,
                 LayoutReport* report);
  void drawTable(const WorldTable& t, const Sighting& seen, const Frame& frame, float scale,
                 LayoutReport* report);
  /// Whether a plate from `lo` to `hi` lies whole on the screen, clear of the
  /// screen's elements and of the plates already drawn this frame.
  /// `overFigure`: the plate may cover the figure the player steers.
  bool plateFits(glm::vec2 lo, glm::vec2 hi, glm::vec2 display, bool overFigure = false) const;
  void drawElement(const UiElement& e, const Placed& p, bool hot, const Frame& frame,
                   LayoutReport* report);
  void drawStick(ImDrawList& dl, glm::vec2 min, glm::vec2 max, bool hot);
  void notePointed(glm::vec2 min, glm::vec2 max);
  void drawPointer(float scale, float seconds);
  TextBlock fitText(float wantPixels, glm::vec2 min, glm::vec2 max, const std::string& text) const;
  void drawText(ImDrawList& dl, const TextBlock& block, glm::vec4 colour) const;
  glm::vec3 backgroundAt(glm::vec2 p, int upTo, glm::vec3 textColour) const;

  ImFont* font_ = nullptr;
  bool dragging_ = false;
  glm::vec2 stick_{0.0f};
  std::vector<UiElement> withStick_;
  const std::vector<UiElement>* ui_ = nullptr;
  ScreenPlan plan_;
  std::vector<glm::vec4> labelPlates_;  ///< this frame's world-label plates (min, max)
  std::vector<glm::vec4> keepClear_;    ///< this frame's screen elements the plates avoid
  int figureClear_ = -1;                ///< the figure's box among them; -1 when not seen
  std::vector<Sighting> sightings_;
  /// Where each board's table was drawn last (tables pushed aside keep their spot).
  struct TablePlace {
    const platform::GameObject* object = nullptr;
    glm::vec2 display{0.0f};
    glm::vec2 at{0.0f};
    long frame = 0;  ///< the last frame it was drawn in
  };
  std::vector<TablePlace> tablePlaces_;
  long labelFrame_ = 0;
  /// What this frame's hint leads to (Text::pointsAt), and where it was drawn.
  const std::string* pointedName_ = nullptr;
  bool pointedFound_ = false;
  glm::vec2 pointedMin_{0.0f}, pointedMax_{0.0f};
  std::vector<std::string> cells_;  ///< a table's texts as drawn: title, then caption, value...
  Wording wording_;
  std::string scratch_;
};

/// The contrast ratio of two colours (channels 0 to 1), from 1 to 21.
float contrastRatio(glm::vec3 a, glm::vec3 b);

}  // namespace frontend
