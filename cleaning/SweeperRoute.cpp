#include "cleaning/SweeperRoute.h"

#include <array>

#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/Wiring.h"

namespace cleaning {

using platform::GameObject;

namespace {

struct Stage {
  bool SweeperRoute::*flag;
  GameObject* SweeperRoute::*point;
};

// Route order. A stage that ends sets the flag of the entry after it, which
// this frame's pass reaches next, so the next stage starts moving in the same
// frame (by up to a further full step).
constexpr std::array<Stage, 8> kStages{{
    {&SweeperRoute::T8, &SweeperRoute::T8P},
    {&SweeperRoute::T1, &SweeperRoute::T1P},
    {&SweeperRoute::T2, &SweeperRoute::T2P},
    {&SweeperRoute::T3, &SweeperRoute::T3P},
    {&SweeperRoute::T4, &SweeperRoute::T4P},
    {&SweeperRoute::T5, &SweeperRoute::T5P},
    {&SweeperRoute::T6, &SweeperRoute::T6P},
    {&SweeperRoute::T7, &SweeperRoute::T7P},
}};

}  // namespace

void SweeperRoute::Update() {
  const float step = kSweeperSpeed * time().deltaTime();
  for (std::size_t i = 0; i < kStages.size(); ++i) {
    if (!(this->*kStages[i].flag)) continue;
    const GameObject* point = this->*kStages[i].point;  // every point is a required wire
    if (!driveTowards(point->position(), step)) continue;
    this->*kStages[i].flag = false;
    if (i + 1 == kStages.size()) {
      routeEnded();
      return;
    }
    this->*kStages[i + 1].flag = true;
  }
}

bool SweeperRoute::driveTowards(glm::vec3 target, float step) {
  GameObject& self = gameObject();
  const glm::vec3 from = self.position();
  const glm::vec3 toTarget = target - from;
  const float distance = glm::length(toTarget);
  if (distance <= step) {
    // Lands exactly on the point. Arrival is this landing itself rather than a
    // re-read of the world position, which goes through the parent's transform
    // and could come back a rounding error away and never read as 0. Standing
    // on the point, the direction to it is zero: the robot keeps its facing.
    self.setPosition(target);
    return true;
  }
  if (step > 0.0f) self.setPosition(from + toTarget * (step / distance));
  // Still short of the point, so the direction to it is that of `toTarget`.
  self.lookAlong(toTarget);
  return false;
}

void SweeperRoute::clearStages() {
  for (const Stage& s : kStages) this->*s.flag = false;
}

bool SweeperRoute::driving() const {
  for (const Stage& s : kStages)
    if (this->*s.flag) return true;
  return false;
}

void SweeperRoute::declareWires(platform::Wiring& w) {
  w.required("T1P", T1P)
      .required("T2P", T2P)
      .required("T3P", T3P)
      .required("T4P", T4P)
      .required("T5P", T5P)
      .required("T6P", T6P)
      .required("T7P", T7P)
      .required("T8P", T8P);
}

}  // namespace cleaning
