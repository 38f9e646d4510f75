#include "frontend/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"

namespace frontend {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kFollowRate = 5.0f;  ///< per second: how fast the camera catches up
constexpr float kShakeAmplitude = 0.12f;

}  // namespace

CameraPose desiredPose(const DrawList& scene, float aspect) {
  const bool upright = aspect < 1.0f;
  CameraPose p;
  if (scene.player) {
    const glm::vec3 at = scene.player->position();
    if (scene.playerHeld) {
      // Over the shoulder, framing what the player faces (the counter in front of the till).
      glm::vec3 fwd = scene.player->rotation() * glm::vec3(0, 0, 1);
      fwd.y = 0.0f;
      fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
      const glm::vec3 right(fwd.z, 0.0f, -fwd.x);
      if (scene.vanOnTheRoad) {
        // A delivery on its way: up and to the side away from the aisles,
        // looking over the front wall, so the road where the van stops is in
        // view with the counter, the queue and the till display.
        p.eye = at - fwd * 4.0f + kUp * 9.5f - right * 4.0f;
        p.target = at + fwd * 5.0f + right * 5.0f;
        return p;
      }
      // High and well back, so the counter, the queue and the nearest
      // shelves are in view and the cashier stands low in the frame.
      p.eye = at - fwd * 3.2f + kUp * (upright ? 7.5f : 5.2f) + right * 0.4f;
      p.target = at + fwd * (upright ? 5.5f : 4.2f) - kUp * 0.2f;
    } else {
      // Behind and above, fixed to the world so the stick's forward stays screen-forward.
      p.eye = at + glm::vec3(0.0f, upright ? 9.0f : 6.5f, -7.5f);
      p.target = at + glm::vec3(0.0f, 0.6f, upright ? 3.5f : 2.5f);
    }
    return p;
  }
  if (scene.hasBounds) {
    const glm::vec3 centre = 0.5f * (scene.boundsMin + scene.boundsMax);
    const float radius = std::max(2.0f, 0.5f * glm::length(scene.boundsMax - scene.boundsMin));
    p.target = centre;
    p.eye = centre + glm::normalize(glm::vec3(0.0f, 0.75f, -1.0f)) * (radius * 1.6f + 2.0f);
  }
  return p;
}

void CameraRig::snap(const DrawList& scene, float aspect) {
  pose_ = desiredPose(scene, aspect);
  following_ = scene.player;
  placed_ = true;
}

void CameraRig::update(const DrawList& scene, float dt, float aspect) {
  clock_ += dt;
  shake_ = std::max(0.0f, shake_ - dt);
  if (!placed_ || scene.player != following_) return snap(scene, aspect);
  const CameraPose want = desiredPose(scene, aspect);
  const float k = 1.0f - std::exp(-kFollowRate * std::max(dt, 0.0f));
  pose_.eye += (want.eye - pose_.eye) * k;
  pose_.target += (want.target - pose_.target) * k;
}

glm::mat4 CameraRig::view() const {
  glm::vec3 eye = pose_.eye, target = pose_.target;
  if (shake_ > 0.0f) {
    const float a = kShakeAmplitude * std::min(1.0f, shake_ / 0.3f);
    const glm::vec3 jolt(std::sin(clock_ * 71.0f), std::sin(clock_ * 53.0f + 1.0f),
                         std::sin(clock_ * 61.0f + 2.0f));
    eye += jolt * a;
    target += jolt * (0.5f * a);
  }
  return glm::lookAtLH(eye, target, kUp);
}

glm::mat4 CameraRig::projection(float aspect) const {
  aspect = std::max(aspect, 0.01f);
  // A narrow window (a phone held upright) keeps the width of view of a
  // landscape one and sees more above and below instead.
  float fovY = glm::radians(kFovYDegrees);
  if (aspect < kNarrowestAspect) {
    const float halfWidth = std::tan(0.5f * fovY) * kNarrowestAspect;
    fovY = std::min(glm::radians(100.0f), 2.0f * std::atan(halfWidth / aspect));
  }
  return glm::perspectiveLH_NO(fovY, aspect, 0.1f, 250.0f);
}

}  // namespace frontend
