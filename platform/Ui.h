// The UI model: screen elements are objects with a rect in a 1280x720
// reference frame, and Text, Button, Slider and Image components. In-world
// labels are WorldText. The window draws them (ImGui); the bot and scenarios
// press buttons by object name through Button::click, like a player's click.
//
// Rect coordinates: x to the right, y downwards; `anchor` is a point of the
// parent's rect (0,0 top-left, 1,1 bottom-right), `anchoredPosition` the
// offset of the rect's `pivot` point from it.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

class Scene;

constexpr float kReferenceWidth = 1280.0f;
constexpr float kReferenceHeight = 720.0f;

class RectTransform final : public Behaviour {
  MINIMART_COMPONENT(RectTransform)
 public:
  glm::vec2 anchor{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 anchoredPosition{0.0f};
  glm::vec2 size{100.0f, 40.0f};
  /// Where it sits instead on a narrow screen (a phone held upright), when
  /// its panel is arranged in one column there; see setNarrow.
  bool hasNarrow = false;
  glm::vec2 narrowPosition{0.0f}, narrowSize{0.0f};

  /// Gives the element another place and size for a narrow screen.
  void setNarrow(glm::vec2 position, glm::vec2 extent) {
    hasNarrow = true;
    narrowPosition = position;
    narrowSize = extent;
  }
  /// Top-left corner and size in reference pixels, through the parents' rects.
  void screenRect(glm::vec2& topLeft, glm::vec2& extent) const;
};

/// A screen element: a new object with a rect whose pivot is its anchor.
GameObject& createRect(Scene& scene, std::string name, GameObject* parent, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, bool active = true);

class Text : public Behaviour {
  MINIMART_COMPONENT(Text)
 public:
  std::string text;
  float fontSize = 24.0f;
  glm::vec4 colour{1.0f};
  /// For a hint: the name of the control, or the label in the store, that it
  /// leads the player to; the window marks that one. Empty for none.
  std::string pointsAt;

  void setText(std::string_view t) {
    if (text != t) text.assign(t.data(), t.size());
  }
  /// Decimal text, minus sign when negative, no grouping; allocation-free.
  void setNumber(std::int64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    setText(std::string_view(buf, static_cast<std::size_t>(r.ptr - buf)));
  }
};

/// A label in the 3D scene, drawn facing the camera at its object's position.
class WorldText final : public Text {
  MINIMART_COMPONENT(WorldText)
};

/// A board in the 3D scene that is read as one table: each row a caption and
/// a value, both WorldText on objects under the board (the game writes their
/// text as usual). The window draws the rows together on one plate where the
/// board stands, in place of separate labels, so they stay in line and legible.
class WorldBoard : public Behaviour {
  MINIMART_COMPONENT(WorldBoard)
 public:
  struct Row {
    const WorldText* caption = nullptr;
    const WorldText* value = nullptr;
  };
  std::string title;  ///< written above the rows; empty for none
  std::vector<Row> rows;
};

class Button final : public Behaviour {
  MINIMART_COMPONENT(Button)
 public:
  std::string label;
  std::vector<Binding> onClick;
  bool interactable = true;

  /// Adds a binding: on click, run `method` on `target`'s components.
  Button& bind(GameObject& target, std::string method, std::string argument = {});
  /// A player's click: runs the bindings in order if the button is shown and
  /// interactable. Returns whether the click was taken.
  [[nodiscard]] bool click();
  void forEachBinding(const BindingVisitor& visit) override;
};

class Slider final : public Behaviour {
  MINIMART_COMPONENT(Slider)
 public:
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  std::vector<Binding> onValueChanged;

  [[nodiscard]] float value() const { return value_; }
  /// Clamps (and rounds for whole numbers); fires onValueChanged only when the value changes.
  void setValue(float v);
  void setValueWithoutNotify(float v) { value_ = constrain(v); }
  Slider& bind(GameObject& target, std::string method);
  void forEachBinding(const BindingVisitor& visit) override;

 private:
  [[nodiscard]] float constrain(float v) const;
  float value_ = 0.0f;
};

/// A small chart of a series of numbers (one value per bar or point, oldest
/// first), drawn by the window in the element's rect with the interface
/// library's own plots. The value axis always takes in 0, so a loss shows
/// below the line of no gain.
class Chart : public Behaviour {
  MINIMART_COMPONENT(Chart)
 public:
  enum class Style : std::uint8_t { Bars, Line };
  Style style = Style::Bars;
  std::vector<float> values;
  /// Places along the axis: fewer values than this fill the first places
  /// only, so each keeps its width as the series grows (0: one per value).
  std::size_t slots = 0;
  glm::vec4 colour{1.0f, 0.84f, 0.30f, 1.0f};
};

/// Shows or hides its own object when a binding calls `show` or `hide`: what
/// a scene wires where a control only opens or closes a panel. A binding
/// reaches the component while its object is hidden, so `show` works then.
class ShowHide : public Behaviour {
  MINIMART_COMPONENT(ShowHide)
 public:
  void show();
  void hide();
};

/// The band of the screen an element and everything under it is drawn in.
/// Bands stack in this order; within a band, what was shown last is on top.
enum class Layer : std::uint8_t {
  Hud,      ///< the always-there controls and readouts
  Banner,   ///< adverts that share the screen with the game; any opened panel goes over them
  Panel,    ///< panels the player opens over the store
  Notice,   ///< short messages, above any open panel, stacked in the notice strip
  Overlay,  ///< full-screen adverts, consent and loading screens
};

// The screen's standing regions, in reference pixels. The HUD's top bar
// (money, home, restart) keeps to the top kTopBarHeight of the screen; panels
// open below it, above the notice strip's slot at the bottom edge. Notices on
// the screen itself are placed in the strip by the layout, not by their rect:
// under the top bar below whatever HUD plate or control is in the way while
// the player plays, and in the bottom slot while a modal panel is up.
constexpr float kTopBarHeight = 64.0f;
constexpr float kNoticeSlotHeight = 60.0f;  ///< the tallest notice that fits the strip's slot
constexpr float kNoticeGap = 8.0f;          ///< between stacked notices, and around the strip

/// Puts its object's screen subtree in a band. A modal element dims what is
/// drawn beneath it and keeps clicks from reaching it. An element that keeps
/// its edge clear (a banner) moves the other elements anchored to that edge
/// of the screen out from under it.
class ScreenLayer final : public Behaviour {
  MINIMART_COMPONENT(ScreenLayer)
 public:
  Layer layer = Layer::Panel;
  bool modal = false;
  bool keepsEdgeClear = false;

  /// When the element was last shown (Engine::nextStamp); 0 before that.
  [[nodiscard]] std::uint64_t shownAt() const { return shownAt_; }
  void OnEnable() override;

 private:
  std::uint64_t shownAt_ = 0;
};

/// Puts `object` in `layer` (adding the component if it has none) and returns it.
ScreenLayer& setLayer(GameObject& object, Layer layer, bool modal = false);

/// A coloured panel.
class Image final : public Behaviour {
  MINIMART_COMPONENT(Image)
 public:
  glm::vec4 colour{0.1f, 0.1f, 0.1f, 0.85f};
};

}  // namespace platform
