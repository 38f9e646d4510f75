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

// Colours.
inline constexpr glm::vec4 kPanel{0.10f, 0.12f, 0.16f, 0.92f};
inline constexpr glm::vec4 kNotice{0.55f, 0.12f, 0.10f, 0.95f};
inline constexpr glm::vec4 kButton{0.20f, 0.45f, 0.75f, 1.0f};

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
/// A coloured screen panel.
GameObject& panel(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, glm::vec4 colour = kPanel, bool active = true);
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
/// A sound source on its own object.
platform::AudioSource& sound(Scene& s, std::string name, std::string clip,
                             GameObject* parent = nullptr);

/// A straight-line clip through `points` at `speed` units per second (local
/// positions), facing the direction of travel.
platform::Clip route(const std::vector<glm::vec3>& points, float speed, bool loop = false);

}  // namespace scenes::kit
