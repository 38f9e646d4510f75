// The camera: follows the player ("Player" tag) from behind and above while it
// walks, looks over its shoulder at what is in front of it while its body is
// kinematic (held at the till), turns towards the road while a delivery van
// is on its way, and frames the whole scene when there is no player. The world is left-handed like
// the engine's look rotations: x right, y up, z forward (into the store).
#pragma once

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace frontend {

struct CameraPose {
  glm::vec3 eye{0.0f, 8.0f, -14.0f};
  glm::vec3 target{0.0f, 0.0f, 4.0f};
};

/// Where the camera wants to be for this frame's draw list, in a window of
/// `aspect` (width / height): an upright window looks down more steeply, so
/// its extra height shows the counter and what lies beyond it.
CameraPose desiredPose(const DrawList& scene, float aspect = 16.0f / 9.0f);

class CameraRig {
 public:
  static constexpr float kFovYDegrees = 55.0f;
  /// Below this width-to-height ratio the view widens its height instead of losing width.
  static constexpr float kNarrowestAspect = 1.3f;

  /// Moves towards the desired pose over `dt` real seconds (smoothly; a new
  /// player or the first frame jumps there at once).
  void update(const DrawList& scene, float dt, float aspect = 16.0f / 9.0f);
  /// Jumps straight to the desired pose (single screenshots).
  void snap(const DrawList& scene, float aspect = 16.0f / 9.0f);
  /// A short shake (vibration), `seconds` long.
  void shake(float seconds) { shake_ = seconds; }

  const CameraPose& pose() const { return pose_; }
  glm::mat4 view() const;
  glm::mat4 projection(float aspect) const;

 private:
  CameraPose pose_;
  const void* following_ = nullptr;
  bool placed_ = false;
  float shake_ = 0.0f;
  float clock_ = 0.0f;
};

}  // namespace frontend
