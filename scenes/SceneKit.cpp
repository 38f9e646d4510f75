/*
 * Builds scene objects in layers: node and rect create the bare object, and the other creating
 * helpers add components on top, returning whichever part the caller is likely to set up next.
 * Callers get references and do the wiring themselves. Two helpers, narrow and worldBoard, work on
 * an object that exists already. Apart from these, route creates no object; it turns a list of
 * points into a timed clip.
 */
#include "scenes/SceneKit.h"

namespace scenes::kit {

using namespace platform;

GameObject& node(Scene& s, std::string name, GameObject* parent, glm::vec3 pos, bool active) {
  GameObject& o = s.create(std::move(name), parent, active);
  o.setLocalPosition(pos);
  return o;
}

// The size is handed to the Visual, and no scale is set on the object here, so children placed
// under it use plain local units.
GameObject& shape(Scene& s, std::string name, Shape sh, glm::vec3 pos, glm::vec3 size,
                  glm::vec4 colour, GameObject* parent, bool active, std::string look) {
  GameObject& o = node(s, std::move(name), parent, pos, active);
  o.addComponent<Visual>(sh, size, colour, std::move(look));
  return o;
}

GameObject& volume(Scene& s, std::string name, std::string tag, glm::vec3 pos, glm::vec3 size,
                   GameObject* parent, bool active) {
  GameObject& o = node(s, std::move(name), parent, pos, active);
  o.setTag(std::move(tag));
  Collider::box(o, size, true);
  return o;
}

GameObject& wall(Scene& s, std::string name, glm::vec3 pos, glm::vec3 size, glm::vec4 colour,
                 GameObject* parent) {
  GameObject& o = shape(s, std::move(name), Shape::Box, pos, size, colour, parent);
  // The solid box takes the drawn size, so the cashier is stopped where the wall is seen.
  Collider::box(o, size, false);
  return o;
}

GameObject& rect(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, bool active) {
  return createRect(s, std::move(name), parent, anchor, pos, size, active);
}

// Only size.x is tested: the default of -1 keeps the size the rect has at this call, so set the
// normal size first. An element without a RectTransform throws, which stops the build at the
// mistake.
GameObject& narrow(GameObject& element, glm::vec2 pos, glm::vec2 size) {
  auto* r = element.getComponent<RectTransform>();
  if (!r) throw SceneBuildError("a narrow place for " + element.name() + ", which has no rect");
  r->setNarrow(pos, size.x < 0.0f ? r->size : size);
  return element;
}

GameObject& panel(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                  glm::vec2 size, glm::vec4 colour, bool active) {
  GameObject& o = rect(s, std::move(name), parent, anchor, pos, size, active);
  o.addComponent<Image>().colour = colour;
  return o;
}

Text& label(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, std::string text, float fontSize, bool active) {
  GameObject& o = rect(s, std::move(name), parent, anchor, pos, size, active);
  Text& t = o.addComponent<Text>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  return t;
}

Text& plateLabel(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size, std::string text, float fontSize, glm::vec4 plate, bool active) {
  Text& t = label(s, std::move(name), parent, anchor, pos, size, std::move(text), fontSize, active);
  // The plate sits on the label's own object, so hiding that object hides text and plate together.
  t.gameObject().addComponent<Image>().colour = plate;
  return t;
}

Button& button(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, std::string caption, bool active) {
  GameObject& o = rect(s, std::move(name), parent, anchor, pos, size, active);
  o.addComponent<Image>().colour = kButton;
  Button& b = o.addComponent<Button>();
  b.label = std::move(caption);
  return b;
}

Slider& slider(Scene& s, std::string name, GameObject* parent, glm::vec2 anchor, glm::vec2 pos,
               glm::vec2 size, float lo, float hi, bool whole) {
  GameObject& o = rect(s, std::move(name), parent, anchor, pos, size);
  Slider& sl = o.addComponent<Slider>();
  sl.minValue = lo;
  sl.maxValue = hi;
  sl.wholeNumbers = whole;
  // Starts at the low end once the range is set, using the call meant not to report a change.
  sl.setValueWithoutNotify(lo);
  return sl;
}

WorldText& worldLabel(Scene& s, std::string name, GameObject* parent, glm::vec3 pos,
                      std::string text, float fontSize) {
  GameObject& o = node(s, std::move(name), parent, pos);
  WorldText& t = o.addComponent<WorldText>();
  t.text = std::move(text);
  t.fontSize = fontSize;
  return t;
}

WorldBoard& worldBoard(GameObject& board, std::string title) {
  WorldBoard& b = board.addComponent<WorldBoard>();
  b.title = std::move(title);
  return b;
}

AudioSource& sound(Scene& s, std::string name, std::string clip, GameObject* parent) {
  GameObject& o = node(s, std::move(name), parent);
  return o.addComponent<AudioSource>(std::move(clip));
}

Clip route(const std::vector<glm::vec3>& points, float speed, bool loop) {
  Clip c;
  c.loop = loop;
  float t = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    Keyframe k;
    // Time grows by distance over speed, so speed must not be zero. Points (0,0,0), (3,0,4) and
    // (3,0,10) at speed 2 have legs of 5 and 6, giving key times 0, 2.5 and 5.5.
    if (i > 0) t += glm::length(points[i] - points[i - 1]) / speed;
    k.time = t;
    k.position = points[i];
    const glm::vec3 next = i + 1 < points.size() ? points[i + 1] : points[i];
    const glm::vec3 prev = i > 0 ? points[i - 1] : points[i];
    // Each key faces the point after it; the last has none, so it keeps the direction of the leg
    // that led to it.
    glm::vec3 d = next - (i + 1 < points.size() ? points[i] : prev);
    // Height is dropped so that a climbing or falling route does not tilt the object.
    d.y = 0.0f;
    // A single point, a repeated point or a vertical leg leaves no direction to normalize, so the
    // key gets the identity rotation.
    k.rotation = glm::length(d) > 1e-6f ? glm::quatLookAtLH(glm::normalize(d), glm::vec3(0, 1, 0))
                                        : glm::quat(1, 0, 0, 0);
    c.keys.push_back(k);
  }
  // The clip ends at its last key. Looping adds no leg back to the start; for a closed path,
  // repeat the first point at the end.
  c.length = t;
  return c;
}

}  // namespace scenes::kit
