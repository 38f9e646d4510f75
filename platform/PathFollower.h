// Waypoint path follower: walks its object along world-space waypoints at a
// settable speed (0 stands still), facing its direction of travel. It
// restarts at its first waypoint each time its object is shown (switching the
// component off and on only pauses it). Movement runs in the fixed step with
// the other bodies.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

class PathFollower final : public Behaviour {
  MINIMART_COMPONENT(PathFollower)
 public:
  PathFollower() { movesBodies(); }

  std::vector<glm::vec3> waypoints;
  float speed = 0.0f;  ///< distance units per second of game time
  bool loop = false;   ///< start over at the first waypoint after the last

  void setSpeed(float s) { speed = s; }
  [[nodiscard]] bool finished() const { return finished_; }
  [[nodiscard]] std::size_t targetIndex() const { return target_; }

  void OnEnable() override;
  void MoveBody(float dt) override;

 private:
  std::size_t target_ = 0;
  bool finished_ = false;
  std::uint32_t shownSeen_ = 0;
};

}  // namespace platform
