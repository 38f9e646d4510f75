// The camera: follows the player ("Player" tag) from behind and above while it
// walks, frames the cashier's work (the counter, the queue lane beyond it and
// the nearest shelves) while its body is kinematic (held at the till), steps
// back to take in the road while a delivery van is on its way, and frames the
// whole scene when there is no player. The world is left-handed like the
// engine's look rotations: x right, y up, z forward (into the store).
//
// The views are fitted, not fixed: a view direction is chosen for the
// window's shape (at the till an upright window looks along the counter and
// down more steeply, so the work runs up the screen instead of leaving sky
// above it), then the eye is placed as close as it can stand with every
// point of the work (walking: the cashier and the way ahead) inside the
// part of the window the controls leave free.
#pragma once

#include <span>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "frontend/DrawList.h"

namespace frontend {

struct CameraPose {
  glm::vec3 eye{0.0f, 8.0f, -14.0f};
  glm::vec3 target{0.0f, 0.0f, 4.0f};
};

/// Vertical field of view, in radians, for a window of `aspect` (width / height).
float fieldOfViewY(float aspect);

/// Where the camera wants to be for this frame's draw list, in a window of `aspect`.
CameraPose desiredPose(const DrawList& scene, float aspect = 16.0f / 9.0f);

/// The part of the window, in normalised device coordinates (x right, y up,
/// -1..1), that the till views keep what they frame inside: clear of the
/// money bar and the banner at the top, the buttons at the bottom and the
/// button column at the left.
struct ViewBox {
  glm::vec2 lo{-1.0f}, hi{1.0f};
};
ViewBox workViewBox(float aspect);
/// The same for far things (the road): higher up than the work, clear of the delivery notice.
ViewBox roadViewBox(float aspect);

/// A point a view must show, and the part of the window it must show in.
struct FramedPoint {
  glm::vec3 at{0.0f};
  ViewBox box;
};

/// The eye that shows every one of `points` inside its box when looking
/// along `forward` (a unit vector) in a window of `aspect`, standing as close
/// as that allows. Across, the points are centred in whatever room is left
/// over; up and down, `low` places them: 0.5 centres them, 1 sets them as
/// low as their boxes allow. The eye stands at least `standOff` back from
/// the first point, along `forward`.
glm::vec3 fitEye(std::span<const FramedPoint> points, glm::vec3 forward, float aspect,
                 float low = 0.5f, float standOff = 0.0f);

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
  struct Key {
    const void* player = nullptr;
    glm::vec3 at{0.0f};
    glm::quat facing{1.0f, 0.0f, 0.0f, 0.0f};
    bool road = false;
    float aspect = 0.0f;
    bool operator==(const Key&) const = default;
  };
  const CameraPose& wanted(const DrawList& scene, float aspect);

  CameraPose pose_, want_;
  Key wantFor_;
  const void* following_ = nullptr;
  bool placed_ = false;
  float shake_ = 0.0f;
  float clock_ = 0.0f;
};

}  // namespace frontend
