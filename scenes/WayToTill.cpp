/*
 * Steps the sign forward through the points, never back: Update advances the index as the cashier
 * comes within reach, and place moves the sign and picks its words.
 */
#include "scenes/WayToTill.h"

#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"

namespace scenes {

MINIMART_METHODS(WayToTill)

void WayToTill::declareWires(platform::Wiring& w) {
  w.required("cashier", cashier).required("sign", sign).required("text", text);
}

void WayToTill::Start() {
  // The first point is skipped unless it is the only one.
  next_ = points.size() > 1 ? 1 : 0;
  place();
}

void WayToTill::place() {
  if (points.empty()) return;
  sign->setPosition(points[next_] + glm::vec3(0, height, 0));
  text->setText(next_ + 1 == points.size() ? "Till" : "This way");
}

void WayToTill::Update() {
  if (points.empty()) return;
  const glm::vec3 at = cashier->position();
  std::size_t next = next_;
  // The nearest point passed decides, so a walk back out leads in again.
  while (next + 1 < points.size()) {
    const glm::vec2 d(points[next].x - at.x, points[next].z - at.z);
    // Squares are compared: with reach 0.6, 0.5 m off gives 0.25 against 0.36 and passes.
    if (glm::dot(d, d) > reach * reach) break;
    ++next;
  }
  if (next != next_) {
    next_ = next;
    place();
  }
}

}  // namespace scenes
