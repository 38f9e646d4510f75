/*
 * Spends each step's travel distance along a list of waypoints, carrying what is left at a corner
 * into the next leg.
 */
#include "platform/PathFollower.h"

#include "platform/GameObject.h"

namespace platform {

MINIMART_METHODS(PathFollower)

void PathFollower::OnEnable() {
  const std::uint32_t shown = gameObject().activations();
  if (shown == shownSeen_) return;  // switched back on: carry on
  shownSeen_ = shown;
  finished_ = waypoints.empty();
  target_ = 0;
  if (!waypoints.empty()) {
    gameObject().setPosition(waypoints[0]);
    target_ = waypoints.size() > 1 ? 1 : 0;
    // A single waypoint only places the object, as there is no leg to walk.
    finished_ = waypoints.size() < 2;
  }
}

void PathFollower::MoveBody(float dt) {
  if (finished_ || speed <= 0.0f) return;
  float budget = speed * dt;
  GameObject& o = gameObject();
  glm::vec3 pos = o.position();
  while (budget > 0.0f && !finished_) {
    const glm::vec3 goal = waypoints[target_];
    const glm::vec3 d = goal - pos;
    const float dist = glm::length(d);
    if (dist > 1e-6f) o.lookAlong(glm::vec3(d.x, 0.0f, d.z));
    // With speed 4 and dt 0.5, a waypoint 1.5 away is reached and 0.5 is left for the next leg.
    if (dist <= budget) {
      pos = goal;
      budget -= dist;
      if (target_ + 1 < waypoints.size()) {
        ++target_;
      } else if (loop) {
        target_ = 0;
      } else {
        finished_ = true;
      }
    } else {
      // dist is above a positive budget here, so never zero.
      pos += d / dist * budget;
      budget = 0.0f;
    }
  }
  o.setPosition(pos);
}

}  // namespace platform
