/*
 * Turns the tree of game objects into flat lists for drawing: one walk fills a DrawList with
 * shapes, figures, labels, boards and marked objects, another lays out the screen's elements as a
 * list of rectangles. Both walks start at objects without a parent, go depth first and drop a
 * hidden object with its whole subtree. What they gather points into the scene's own objects and
 * texts instead of copying them, so the lists must not outlive those. The button search runs over
 * the list that the second walk made.
 */
#include "frontend/SceneView.h"

#include <algorithm>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "frontend/Figure.h"
#include "frontend/Looks.h"
#include "platform/Animator.h"
#include "platform/Joystick.h"
#include "platform/Physics.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "platform/Visual.h"

namespace frontend {

using platform::GameObject;

namespace {

std::uint32_t nameHash(const std::string& s) {
  std::uint32_t h = 2166136261u;  // FNV-1a: stable across runs, so a figure keeps its looks
  // The cast keeps bytes above 127 from being sign-extended where char is signed, which would give
  // another hash there. The product wraps at 32 bits.
  for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return h;
}

void visit(const GameObject& o, float time, DrawList& out) {
  if (!o.activeInHierarchy()) return;        // hidden: so is everything under it
  const glm::mat4& world = o.worldMatrix();  // kept by the object until it moves
  // If an object has several live components of one of these kinds, the last one counts; texts and
  // boards are added one by one.
  const platform::Visual* visual = nullptr;
  const platform::Animator* animator = nullptr;
  const platform::Rigidbody* body = nullptr;
  for (const auto& c : o.components()) {
    if (!c->isLive()) continue;
    if (auto* v = dynamic_cast<const platform::Visual*>(c.get())) {
      visual = v;
    } else if (auto* a = dynamic_cast<const platform::Animator*>(c.get())) {
      animator = a;
    } else if (auto* b = dynamic_cast<const platform::Rigidbody*>(c.get())) {
      body = b;
    } else if (auto* t = dynamic_cast<const platform::WorldText*>(c.get())) {
      if (!t->text.empty())
        out.labels.push_back(WorldLabel{&o, glm::vec3(world[3]), &t->text, t->fontSize, t->colour});
    } else if (auto* board = dynamic_cast<const platform::WorldBoard*>(c.get())) {
      out.tables.push_back(WorldTable{&o, board, glm::vec3(world[3])});
    }
  }
  if (visual && visual->look == "van") out.vanOnTheRoad = true;
  if (visual &&
      (visual->look == "basket" || visual->look == "scanner" || visual->look == "shopper")) {
    // Its box as it stands: the object's origin is at a shape's centre and at
    // a figure's feet.
    const glm::vec3 scale(glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])),
                          glm::length(glm::vec3(world[2])));
    // The lengths of the matrix columns give the scale without the rotation, so a turned object
    // keeps a box along its own axes. A size of 0.4 at scale 2 gives a half of 0.4.
    const glm::vec3 half = 0.5f * visual->size * scale;
    glm::vec3 centre(world[3]);
    if (visual->shape == platform::Shape::Figure) centre.y += half.y;
    (visual->look == "shopper" ? out.shoppers : out.work).push_back(WorkMark{&o, centre, half});
  }
  // The first tagged object in walk order stays the player, as later ones find the pointer set.
  if (!out.player && o.compareTag("Player")) {
    out.player = &o;
    out.playerHeld = body && body->isKinematic;
  }
  if (visual) {
    if (visual->shape == platform::Shape::Figure) {
      const std::uint32_t seed = nameHash(o.name());
      // Spreads figures over 0.00 to 6.27, just under a full turn in radians, so they don't move
      // in step: seed 1000 leaves 372, hence 3.72. Figures with the same name share phase and
      // looks.
      const float phase = static_cast<float>(seed % 628u) / 100.0f;
      addFigure(out, world, *visual, poseFigure(animator, time, phase), seed >> 8);
    } else {
      addShape(out, world, *visual, time);
    }
    out.grow(glm::vec3(world[3]));
  }
  for (const GameObject* child : o.children()) visit(*child, time, out);
}

// An object without a RectTransform adds no element, but its children are still visited and laid
// out against the nearest ancestor that has one.
void visitUi(GameObject& o, int parent, glm::vec2 parentTL, glm::vec2 parentSize,
             std::vector<UiElement>& out) {
  if (!o.activeInHierarchy()) return;
  UiElement e;
  e.object = &o;
  e.parent = parent;
  const platform::RectTransform* rect = nullptr;
  for (const auto& c : o.components()) {
    if (!c->isLive()) continue;
    platform::Behaviour* b = c.get();
    if (auto* r = dynamic_cast<platform::RectTransform*>(b)) {
      rect = r;
    } else if (auto* i = dynamic_cast<platform::Image*>(b)) {
      e.image = i;
    } else if (auto* bt = dynamic_cast<platform::Button*>(b)) {
      e.button = bt;
    } else if (auto* s = dynamic_cast<platform::Slider*>(b)) {
      e.slider = s;
    } else if (auto* chart = dynamic_cast<const platform::Chart*>(b)) {
      e.chart = chart;
    } else if (dynamic_cast<platform::Joystick*>(b)) {
      e.joystick = true;
    } else if (auto* l = dynamic_cast<platform::ScreenLayer*>(b)) {
      e.layer = l;
    } else if (auto* t = dynamic_cast<platform::Text*>(b);
               t && !dynamic_cast<platform::WorldText*>(b)) {
      // World texts are kept out, as visit lists them as labels in the 3D view.
      e.text = t;
    }
  }
  if (o.name() == "jystick") e.joystick = true;
  if (rect) {
    // Same rule as RectTransform::screenRect, with the parent's rect carried down.
    e.anchor = rect->anchor;
    e.pivot = rect->pivot;
    e.anchoredPosition = rect->anchoredPosition;
    e.hasNarrow = rect->hasNarrow;
    e.narrowPosition = rect->narrowPosition;
    e.narrowSize = rect->narrowSize;
    // Example along x: a parent at 0 and 1000 wide, anchor 0.5, position 10, pivot 0.5 and width
    // 200 give 0 + 500 + 10 - 100 = 410.
    e.topLeft =
        parentTL + rect->anchor * parentSize + rect->anchoredPosition - rect->pivot * rect->size;
    e.size = rect->size;
    parentTL = e.topLeft;
    parentSize = e.size;
    // Taken before the push, so it is the index this element is about to get. An index stays good
    // when the vector grows, and a parent comes before its children.
    parent = static_cast<int>(out.size());
    out.push_back(e);
  }
  for (GameObject* child : o.children()) visitUi(*child, parent, parentTL, parentSize, out);
}

// The caller must have checked that the element has a button. Only a text on the same object is
// compared, not one on a child.
bool captionIs(const UiElement& e, std::string_view caption) {
  if (e.button->label == caption) return true;
  return e.text && e.text->text == caption;
}

}  // namespace

/// How far from the basket (m, on the floor) the shopper it belongs to stands.
constexpr float kServedReach = 2.5f;

// The walk only adds to the list and keeps a player already set, so what an earlier frame left
// there would stay.
void collectScene(const platform::Scene& scene, float time, DrawList& out) {
  for (const auto& o : scene.objects())
    if (!o->parent()) visit(*o, time, out);
  // While a basket is on the counter, the work is it, the scanner and the
  // shopper who brought it (the one standing nearest to it).
  out.work.erase(std::remove_if(out.work.begin(), out.work.end(),
                                [](const WorkMark& m) {
                                  return m.object->getComponent<platform::Visual>()->look ==
                                         "shopper";
                                }),
                 out.work.end());
  const WorkMark* basket = nullptr;
  // The loop runs to the end, so with several baskets the last one listed is used.
  for (const WorkMark& m : out.work)
    if (m.object && m.object->getComponent<platform::Visual>()->look == "basket") basket = &m;
  if (!basket) {
    // A scanner without a basket is no work to mark.
    out.work.clear();
  } else {
    const WorkMark* served = nullptr;
    // Starting at the reach makes one test do for both limit and nearest: at 2.5 m a shopper is
    // passed over, one at 1.8 m is taken, then one at 1.2 m replaces it. Height is ignored.
    float best = kServedReach;
    for (const WorkMark& m : out.shoppers) {
      const glm::vec2 d(m.centre.x - basket->centre.x, m.centre.z - basket->centre.z);
      if (glm::length(d) < best) {
        best = glm::length(d);
        served = &m;
      }
    }
    if (served) out.work.push_back(*served);
  }
  // A board's texts are drawn in its table, not again as labels of their own.
  if (out.tables.empty()) return;
  // Compares the addresses of the strings, not their words, so a label elsewhere that happens to
  // read the same is kept.
  const auto onBoard = [&](const WorldLabel& l) {
    for (const WorldTable& t : out.tables)
      for (const platform::WorldBoard::Row& r : t.board->rows)
        if ((r.caption && &r.caption->text == l.text) || (r.value && &r.value->text == l.text))
          return true;
    return false;
  };
  out.labels.erase(std::remove_if(out.labels.begin(), out.labels.end(), onBoard), out.labels.end());
}

void collectUi(const platform::Scene& scene, std::vector<UiElement>& out) {
  const glm::vec2 screen(platform::kReferenceWidth, platform::kReferenceHeight);
  for (const auto& o : scene.objects())
    if (!o->parent()) visitUi(*o, -1, glm::vec2(0.0f), screen, out);
}

platform::Button* findShownButton(const std::vector<UiElement>& ui, std::string_view caption) {
  // Searched from the back, so of several usable buttons with the same caption the last one
  // collected is returned.
  for (auto it = ui.rbegin(); it != ui.rend(); ++it)
    if (it->button && it->button->interactable && captionIs(*it, caption)) return it->button;
  return nullptr;
}

}  // namespace frontend
