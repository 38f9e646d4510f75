/*
 * Implements the behaviour behind the UI components: placing rects, running bindings, and tracking
 * when a layer was shown. Rects are resolved on demand by walking up the object tree, so nothing
 * is cached when a parent moves. Button and Slider both hold lists of bindings, fired in the order
 * they were added.
 */
#include "platform/Ui.h"

#include <cmath>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

MINIMART_METHODS(RectTransform)
MINIMART_METHODS(Text)
MINIMART_METHODS(WorldText)
MINIMART_METHODS(WorldBoard)
MINIMART_METHODS(Button)
MINIMART_METHODS(Slider)
MINIMART_METHODS(Image)
MINIMART_METHODS(Chart)
MINIMART_METHODS(ScreenLayer)
MINIMART_METHODS(ShowHide, {"show", &ShowHide::show}, {"hide", &ShowHide::hide})

void ShowHide::show() {
  gameObject().setActive(true);
}
void ShowHide::hide() {
  gameObject().setActive(false);
}

void ScreenLayer::OnEnable() {
  // Each enable takes a fresh stamp, so a reopened element counts as shown last within its band.
  shownAt_ = engine().nextStamp();
}

ScreenLayer& setLayer(GameObject& object, Layer layer, bool modal) {
  ScreenLayer* l = object.getComponent<ScreenLayer>();
  // An existing component is reused and its layer and modal flag overwritten; keepsEdgeClear stays
  // as it was.
  if (!l) l = &object.addComponent<ScreenLayer>();
  l->layer = layer;
  l->modal = modal;
  return *l;
}

void RectTransform::screenRect(glm::vec2& topLeft, glm::vec2& extent) const {
  glm::vec2 parentTL(0.0f), parentSize(kReferenceWidth, kReferenceHeight);
  for (GameObject* p = gameObject().parent(); p; p = p->parent()) {
    if (auto* r = p->getComponent<RectTransform>()) {
      r->screenRect(parentTL, parentSize);
      // The nearest ancestor with a rect has already resolved those above it; ancestors without
      // one are skipped.
      break;
    }
  }
  const glm::vec2 anchorPoint = parentTL + anchor * parentSize;
  // In a 1280x720 parent at the origin, anchor and pivot (1,0), offset (-10,10) and size (100,40)
  // give top-left (1170,10).
  topLeft = anchorPoint + anchoredPosition - pivot * size;
  extent = size;
}

GameObject& createRect(Scene& scene, std::string name, GameObject* parent, glm::vec2 anchor,
                       glm::vec2 pos, glm::vec2 size, bool active) {
  GameObject& o = scene.create(std::move(name), parent, active);
  auto& r = o.addComponent<RectTransform>();
  r.anchor = anchor;
  r.pivot = anchor;
  r.anchoredPosition = pos;
  r.size = size;
  return o;
}

Button& Button::bind(GameObject& target, std::string method, std::string argument) {
  Binding b;
  b.target = &target;
  b.method = std::move(method);
  b.argument = std::move(argument);
  onClick.push_back(std::move(b));
  return *this;
}

bool Button::click() {
  if (!isLive() || !interactable) return false;
  // The size is read again on each pass, so a binding added by a handler also runs in this click.
  for (std::size_t i = 0; i < onClick.size(); ++i) onClick[i].fire();
  return true;
}

void Button::forEachBinding(const BindingVisitor& visit) {
  for (auto& b : onClick) visit(b);
}

float Slider::constrain(float v) const {
  // NaN fails both comparisons below and would pass through the clamp unchanged.
  if (std::isnan(v)) v = minValue;
  if (v < minValue) v = minValue;
  if (v > maxValue) v = maxValue;
  if (wholeNumbers) v = std::round(v);
  return v;
}

void Slider::setValue(float v) {
  const float c = constrain(v);
  if (c == value_) return;
  // Stored before firing, so handlers read the new value.
  value_ = c;
  for (std::size_t i = 0; i < onValueChanged.size(); ++i) onValueChanged[i].fire();
}

Slider& Slider::bind(GameObject& target, std::string method) {
  Binding b;
  b.target = &target;
  b.method = std::move(method);
  onValueChanged.push_back(std::move(b));
  return *this;
}

void Slider::forEachBinding(const BindingVisitor& visit) {
  for (auto& b : onValueChanged) visit(b);
}

}  // namespace platform
