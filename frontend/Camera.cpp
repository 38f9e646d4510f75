#include "frontend/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"

namespace frontend {

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kFollowRate = 5.0f;  ///< per second: how fast the camera catches up
constexpr float kShakeAmplitude = 0.12f;
constexpr float kNear = 0.1f;

/// A point in the cashier's own frame: metres to its right, up, and ahead.
struct Local {
  float right, up, ahead;
};

// What the cashier works with, seen from the till: the counter in front
// (its desk runs 3 m to the right and 3.5 m to the left, the till display
// above it, the price board at its left end), the lane beyond it where the
// shoppers queue from the right, and the first two shelves off to the right
// of the lane. The cashier itself is in the list too, whole.
constexpr std::array<Local, 22> kWork{{
    // the cashier, head to feet
    {-0.35f, 0.0f, -0.35f},
    {0.35f, 0.0f, 0.35f},
    {0.0f, 1.8f, 0.0f},
    // the counter's desk and what stands on it
    {3.0f, 1.0f, 0.8f},
    {-3.5f, 1.0f, 0.8f},
    {3.0f, 0.0f, 1.6f},
    {-3.5f, 0.0f, 1.6f},
    {0.0f, 1.9f, 1.2f},   // till display
    {-2.9f, 1.9f, 1.0f},  // price board
    {-2.9f, 0.0f, 0.6f},
    // the lane: the shopper at the hand-over, the one paying, three waiting
    {2.0f, 1.8f, 2.5f},
    {0.0f, 1.8f, 2.5f},
    {-2.6f, 1.8f, 2.5f},
    {5.6f, 1.8f, 2.5f},
    {5.6f, 0.0f, 2.9f},
    {-2.6f, 0.0f, 2.9f},
    // the two nearest shelves, their fronts and their signs
    {8.7f, 0.0f, 2.6f},
    {8.7f, 2.3f, 2.6f},
    {8.7f, 0.0f, -2.6f},
    {8.7f, 2.3f, -2.6f},
    {9.7f, 2.3f, 1.5f},
    {9.7f, 2.3f, -1.5f},
}};

// While a van is on its way: where it stops on the road (to the right and
// far ahead, past the front wall), with its unloading robot.
constexpr std::array<Local, 4> kRoad{{
    {12.0f, 0.0f, 12.5f},
    {12.0f, 2.2f, 16.5f},
    {10.0f, 0.0f, 13.0f},
    {14.0f, 2.2f, 13.0f},
}};
// While walking: the cashier, and the way ahead of it (6 to 8 m on, 3 m to
// each side), which shows above its head rather than behind it.
constexpr std::array<Local, 8> kWalk{{
    {0.0f, 0.9f, 0.0f},  // first: the stand-off is measured from here
    {-0.35f, 0.0f, 0.0f},
    {0.35f, 0.0f, 0.0f},
    {0.0f, 1.8f, 0.0f},
    {-3.0f, 0.0f, 6.0f},
    {3.0f, 0.0f, 6.0f},
    {-3.0f, 1.5f, 8.0f},
    {3.0f, 1.5f, 8.0f},
}};
/// No nearer than this to the walking cashier, so it never fills the view.
constexpr float kWalkNearest = 8.0f;

/// The front wall the road is seen over: how far ahead of the till, how high.
constexpr float kFrontWallAhead = 5.5f;
constexpr float kFrontWallHeight = 3.2f;
constexpr float kOverTheWall = 0.3f;

float smooth01(float a, float lo, float hi) {
  const float t = std::clamp((a - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

/// How the till view looks for a window of `aspect`: turned `yaw` degrees
/// from the cashier's facing towards its right (the queue and the shelves)
/// and tilted `pitch` degrees down. An upright window turns to look along the
/// counter and the lane, and looks down more steeply.
struct Angles {
  float yaw, pitch;
};
Angles tillAngles(float aspect, bool road) {
  const float wide = smooth01(aspect, 0.55f, 1.78f);  // 0 upright phone .. 1 wide screen
  if (road) return {glm::mix(50.0f, 32.0f, wide), glm::mix(52.0f, 40.0f, wide)};
  return {glm::mix(48.0f, 24.0f, wide), glm::mix(56.0f, 44.0f, wide)};
}

glm::vec3 lookDirection(glm::vec3 facing, glm::vec3 right, Angles a) {
  const float yaw = glm::radians(a.yaw), pitch = glm::radians(a.pitch);
  const glm::vec3 level = std::cos(yaw) * facing + std::sin(yaw) * right;
  return glm::normalize(std::cos(pitch) * level - std::sin(pitch) * kUp);
}

constexpr float kSteepest = 60.0f;
/// Room left over in the height goes above the work, where the far side of
/// the store and the road show, rather than to empty floor below it.
constexpr float kLow = 0.85f;
constexpr float kMostTurned = 65.0f;

struct TillView {
  glm::vec3 eye, look;
};

/// The till view for `points` (the work, and the road when a van comes): of
/// the directions near the ones this window's shape prefers, the one whose
/// fitted eye stands closest to the work (so the work is drawn largest),
/// with the sight line to the road over the front wall when it matters.
/// Never steeper than kSteepest nor turned past kMostTurned, where the
/// cashier would be seen from overhead and the till display edge-on.
TillView frameTill(std::span<const FramedPoint> points, glm::vec3 fwd, glm::vec3 right,
                   glm::vec3 at, float aspect, bool road) {
  const Angles preferred = tillAngles(aspect, road);
  glm::vec3 centre(0.0f);
  for (const FramedPoint& q : points) centre += q.at;
  centre /= static_cast<float>(points.size());
  const glm::vec3 stop = at + kRoad[0].right * right + kRoad[0].ahead * fwd;
  auto overTheWall = [&](glm::vec3 eye) {
    const float eyeAhead = glm::dot(eye - at, fwd), stopAhead = glm::dot(stop - at, fwd);
    const float t = (kFrontWallAhead - eyeAhead) / (stopAhead - eyeAhead);
    return t <= 0.0f || eye.y + (stop.y - eye.y) * t > at.y + kFrontWallHeight + kOverTheWall;
  };
  TillView best{};
  float bestCost = std::numeric_limits<float>::max();
  for (float dYaw = -20.0f; dYaw <= 20.0f; dYaw += 4.0f) {
    for (float dPitch = -10.0f; dPitch <= 16.0f; dPitch += 2.0f) {
      const Angles a{preferred.yaw + dYaw, preferred.pitch + dPitch};
      if (a.pitch > kSteepest || a.yaw > kMostTurned) continue;
      const glm::vec3 look = lookDirection(fwd, right, a);
      const glm::vec3 eye = fitEye(points, look, aspect, kLow);
      if (road && !overTheWall(eye)) continue;
      // Nearer is better; straying from the preferred angles costs a little,
      // so the view keeps its composition when the gain is small.
      const float cost =
          glm::length(centre - eye) * (1.0f + 0.006f * std::abs(dYaw) + 0.006f * std::abs(dPitch));
      if (cost < bestCost) bestCost = cost, best = {eye, look};
    }
  }
  if (bestCost == std::numeric_limits<float>::max()) {
    // Nothing clears the wall from near the preferred angles: look down steeply.
    best.look = lookDirection(fwd, right, {preferred.yaw, kSteepest});
    best.eye = fitEye(points, best.look, aspect, kLow);
  }
  return best;
}

}  // namespace

float fieldOfViewY(float aspect) {
  aspect = std::max(aspect, 0.01f);
  // A narrow window (a phone held upright) keeps the width of view of a
  // landscape one and sees more above and below instead.
  float fovY = glm::radians(CameraRig::kFovYDegrees);
  if (aspect < CameraRig::kNarrowestAspect) {
    const float halfWidth = std::tan(0.5f * fovY) * CameraRig::kNarrowestAspect;
    fovY = std::min(glm::radians(100.0f), 2.0f * std::atan(halfWidth / aspect));
  }
  return fovY;
}

namespace {

/// One reference unit of the screen layer, as a fraction of the window's
/// height: the layer is scaled to keep a 960x720 area in any window.
float layerUnit(float aspect) {
  return std::min(1.0f / 720.0f, aspect / 960.0f);
}

ViewBox boxClearOf(float aspect, float top, float bottom, float left, float right) {
  const float unit = layerUnit(aspect), across = unit / std::max(aspect, 0.01f);
  return {{-1.0f + 2.0f * left * across, -1.0f + 2.0f * bottom * unit},
          {1.0f - 2.0f * right * across, 1.0f - 2.0f * top * unit}};
}

}  // namespace

ViewBox workViewBox(float aspect) {
  // In reference units: the banner, the money bar and the hint plate take
  // the top 215, the shift's buttons the bottom 95; the button column and
  // the gift offer run down the left 215. An upright window has room to
  // spare in its height, so there the view keeps below the whole column
  // (380) and above the gift offer (200) and uses the full width instead.
  if (aspect < 1.0f) return boxClearOf(aspect, 380.0f, 200.0f, 20.0f, 20.0f);
  return boxClearOf(aspect, 215.0f, 95.0f, 215.0f, 20.0f);
}

ViewBox roadViewBox(float aspect) {
  // The road lies far off, so it may show higher up than the work, clear of
  // the button column; but not under the delivery notice that hangs below
  // the banner in the middle, down to 225.
  ViewBox b = boxClearOf(aspect, 225.0f, 0.0f, 215.0f, 20.0f);
  b.lo.y = workViewBox(aspect).lo.y;
  return b;
}

glm::vec3 fitEye(std::span<const FramedPoint> points, glm::vec3 forward, float aspect, float low,
                 float standOff) {
  if (points.empty()) return -forward;
  const float ty = std::tan(0.5f * fieldOfViewY(aspect));
  const float tx = ty * std::max(aspect, 0.01f);
  const glm::vec3 f = glm::normalize(forward);
  const glm::vec3 r = glm::normalize(glm::cross(kUp, f));
  const glm::vec3 u = glm::cross(f, r);
  // Each point, in the view's axes. The eye is (a, b, c) in the same axes:
  // for a point at depth z = P.f - c, its offset across the view must lie
  // between lo * t * z and hi * t * z, which bounds a (and b) from both sides.
  struct Axes {
    float r, u, f;
    const ViewBox* box;
  };
  std::vector<Axes> p;
  p.reserve(points.size());
  float nearest = std::numeric_limits<float>::max();
  for (const FramedPoint& q : points) {
    p.push_back({glm::dot(q.at, r), glm::dot(q.at, u), glm::dot(q.at, f), &q.box});
    nearest = std::min(nearest, p.back().f);
  }
  struct Range {
    float lo, hi;
  };
  auto ranges = [&](float c, Range& across, Range& upward) {
    across = {-std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    upward = across;
    for (const Axes& q : p) {
      const float z = q.f - c;
      across.lo = std::max(across.lo, q.r - q.box->hi.x * tx * z);
      across.hi = std::min(across.hi, q.r - q.box->lo.x * tx * z);
      upward.lo = std::max(upward.lo, q.u - q.box->hi.y * ty * z);
      upward.hi = std::min(upward.hi, q.u - q.box->lo.y * ty * z);
    }
    return across.lo <= across.hi && upward.lo <= upward.hi;
  };
  // Stepping back only widens both ranges, so the closest eye that fits is
  // found by halving: `back` always fits, `front` never does.
  Range across, upward;
  float front = nearest - kNear, back = nearest - 1.0f;
  while (!ranges(back, across, upward) && back > nearest - 1000.0f) back -= 2.0f * (front - back);
  if (ranges(front, across, upward)) back = front;
  for (int i = 0; i < 40; ++i) {
    const float mid = 0.5f * (front + back);
    (ranges(mid, across, upward) ? back : front) = mid;
  }
  back = std::min(back, p.front().f - standOff);
  ranges(back, across, upward);
  // A higher eye puts the points lower on the screen.
  const float up = glm::mix(upward.lo, upward.hi, std::clamp(low, 0.0f, 1.0f));
  return 0.5f * (across.lo + across.hi) * r + up * u + back * f;
}

CameraPose desiredPose(const DrawList& scene, float aspect) {
  CameraPose p;
  if (scene.player) {
    const glm::vec3 at = scene.player->position();
    if (scene.playerHeld) {
      glm::vec3 fwd = scene.player->rotation() * glm::vec3(0, 0, 1);
      fwd.y = 0.0f;
      fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : glm::vec3(0, 0, 1);
      const glm::vec3 right(fwd.z, 0.0f, -fwd.x);
      auto world = [&](const Local& l) {
        return at + l.right * right + l.up * kUp + l.ahead * fwd;
      };
      std::vector<FramedPoint> points;
      const ViewBox work = workViewBox(aspect);
      for (const Local& l : kWork) points.push_back({world(l), work});
      if (scene.vanOnTheRoad) {
        const ViewBox far = roadViewBox(aspect);
        for (const Local& l : kRoad) points.push_back({world(l), far});
      }
      const TillView v = frameTill(points, fwd, right, at, aspect, scene.vanOnTheRoad);
      p.eye = v.eye;
      p.target = v.eye + v.look * glm::length(at - v.eye);
    } else {
      // Behind and above, fixed to the world so the stick's forward stays
      // screen-forward; steeper in an upright window, which has height to spare.
      const float pitch = glm::radians(glm::mix(50.0f, 38.0f, smooth01(aspect, 0.55f, 1.78f)));
      const glm::vec3 fwd(0.0f, 0.0f, 1.0f), right(1.0f, 0.0f, 0.0f);
      const glm::vec3 look = glm::normalize(std::cos(pitch) * fwd - std::sin(pitch) * kUp);
      std::array<FramedPoint, kWalk.size()> points;
      const ViewBox work = workViewBox(aspect);
      for (std::size_t i = 0; i < kWalk.size(); ++i)
        points[i] = {kWalk[i].right * right + kWalk[i].up * kUp + kWalk[i].ahead * fwd, work};
      p.eye = at + fitEye(points, look, aspect, 0.65f, kWalkNearest);
      p.target = p.eye + look * glm::length(at - p.eye);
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

const CameraPose& CameraRig::wanted(const DrawList& scene, float aspect) {
  // The till views are searched for, so one is kept while nothing it depends on changes.
  if (!scene.player || !scene.playerHeld) return want_ = desiredPose(scene, aspect);
  const Key key{scene.player, scene.player->position(), scene.player->rotation(),
                scene.vanOnTheRoad, aspect};
  if (!(key == wantFor_)) want_ = desiredPose(scene, aspect), wantFor_ = key;
  return want_;
}

void CameraRig::snap(const DrawList& scene, float aspect) {
  pose_ = wanted(scene, aspect);
  following_ = scene.player;
  placed_ = true;
}

void CameraRig::update(const DrawList& scene, float dt, float aspect) {
  clock_ += dt;
  shake_ = std::max(0.0f, shake_ - dt);
  if (!placed_ || scene.player != following_) return snap(scene, aspect);
  const CameraPose& want = wanted(scene, aspect);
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
  return glm::perspectiveLH_NO(fieldOfViewY(aspect), std::max(aspect, 0.01f), kNear, 250.0f);
}

}  // namespace frontend
