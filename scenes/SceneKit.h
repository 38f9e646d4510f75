// Small helpers that every scene builder uses to make objects: shapes,
// trigger volumes, screen panels, labels, buttons, sliders and clips. They
// only create objects and components; wiring stays in the builders.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/GameObject.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/Visual.h"

namespace scenes::kit {

using platform::GameObject;
using platform::Scene;

// The palette. Every text is white (or the gold of kHighlight) on one of these,
// each dark enough for a contrast of at least 4.5:1 over any view behind it.
inline constexpr glm::vec4 kPanel{0.10f, 0.12f, 0.16f, 1.0f};
inline constexpr glm::vec4 kPlate{0.07f, 0.09f, 0.12f, 0.86f};  ///< under HUD readouts and hints
inline constexpr glm::vec4 kNotice{0.55f, 0.12f, 0.10f, 0.97f};
inline constexpr glm::vec4 kButton{0.16f, 0.40f, 0.70f, 1.0f};
inline constexpr glm::vec4 kGood{0.06f, 0.42f, 0.16f, 0.97f};     ///< paid, bonus, store open
inline constexpr glm::vec4 kScreen{0.02f, 0.05f, 0.04f, 1.0f};    ///< the till's display
inline constexpr glm::vec4 kHighlight{1.0f, 0.84f, 0.30f, 1.0f};  ///< text that must be seen first
/// A button that ends something (the shift): apart from the working buttons' blue.
inline constexpr glm::vec4 kEnding{0.62f, 0.20f, 0.08f, 1.0f};

// The type scale, in reference pixels.
inline constexpr float kTitleText = 36.0f;
inline constexpr float kHeadingText = 28.0f;
inline constexpr float kBodyText = 24.0f;
inline constexpr float kSmallText = 20.0f;

/// An empty object at a world position (or local to `parent`).
GameObject& node(Scene& s, std::string name, GameObject* parent = nullptr, glm::vec3 pos = {},
                 bool active = true);
/// An object drawn as a shape.
GameObject& shape(Scene& s, std::string name, platform::Shape shape, glm::vec3 pos, glm::vec3 size,
                  glm::vec4 colour, GameObject* parent = nullptr, bool active = true,
                  std::string look = {});
/// A trigger volume (box) with a tag.
GameObject& volume(Scene& s, std::string name, std::string tag, glm::vec3 pos, glm::vec3 size,
                   GameObject* parent = nullptr, bool active = true);
/// A solid box that blocks the cashier, drawn as a box.
GameObject& wall(Scene& s, std::string name, glm::vec3 pos, glm::vec3 size, glm::vec4 colour,
                 GameObject* parent = nullptr);

/// A screen element: an object with a rect (reference 1280x720, y down).
GameObject& rect(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, bool active = true);
/// Gives a screen element its place (and size, or its own size) on a narrow
/// screen, where its panel is laid out in one column; returns the element.
GameObject& narrow(GameObject& element, glm::vec2 pos, glm::vec2 size = glm::vec2(-1.0f));
template <class C>
C& narrow(C& component, glm::vec2 pos, glm::vec2 size = glm::vec2(-1.0f)) {
  narrow(component.gameObject(), pos, size);
  return component;
}
/// A coloured screen panel.
GameObject& panel(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, glm::vec4 colour = kPanel, bool active = true);
/// A screen label on a plate of its own (an Image on the same object).
platform::Text& plateLabel(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor,
                           glm::vec2 pos, glm::vec2 size, std::string text,
                           float fontSize = kBodyText, glm::vec4 plate = kPlate,
                           bool active = true);
/// A screen label.
platform::Text& label(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor,
                      glm::vec2 pos, glm::vec2 size, std::string text, float fontSize = 24.0f,
                      bool active = true);
/// A screen button with a caption (bind its clicks with Button::bind).
platform::Button& button(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, std::string caption, bool active = true);
/// A screen slider over [lo, hi].
platform::Slider& slider(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor,
                         glm::vec2 pos, glm::vec2 size, float lo, float hi, bool whole);
/// A label in the 3D scene.
platform::WorldText& worldLabel(Scene& s, std::string name, GameObject* parent, glm::vec3 pos,
                                std::string text, float fontSize = 20.0f);
/// Makes `board` read as one table of captioned rows (fill its rows with
/// WorldText on objects under it).
platform::WorldBoard& worldBoard(GameObject& board, std::string title);
/// A sound source on its own object.
platform::AudioSource& sound(Scene& s, std::string name, std::string clip,
                             GameObject* parent = nullptr);

/// A straight-line clip through `points` at `speed` units per second (local
/// positions), facing the direction of travel.
platform::Clip route(const std::vector<glm::vec3>& points, float speed, bool loop = false);

}  // namespace scenes::kit
