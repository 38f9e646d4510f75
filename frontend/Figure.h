// Low-poly people (Shape::Figure): legs, body, arms and head built from
// capsules and spheres, posed from the figure's Animator parameters:
//   "walk" (bool) or "Speed" (0..1)   legs and arms swing in stride
//   "pick"                            one arm reaches forward and up (taking from a shelf)
//   "tokri"                           both arms held forward, carrying a basket
//   "pack", "packing"                 both arms work in front of the body
//   "cash"                            one arm held out (handing over money)
//   "type"                            both hands tap on a desk
// A figure stands on its object's position, faces its local +z, and is
// size.y tall; size.x sets how broad it is.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace platform {
class Animator;
class Visual;
}  // namespace platform

namespace frontend {

/// Limb angles in radians: legs and arms swing forward for positive values.
struct FigurePose {
  float leftLeg = 0.0f, rightLeg = 0.0f;
  float leftArm = 0.0f, rightArm = 0.0f;
  float armSpread = 0.08f;  ///< arms away from the body, sideways
  float lift = 0.0f;        ///< body raised by this share of the height (stride bounce)
  float lean = 0.0f;        ///< body tipped forward
};

/// The pose at game time `time`; `phase` (radians) keeps neighbours out of step.
FigurePose poseFigure(const platform::Animator* animator, float time, float phase);

/// Adds the figure's parts standing at `world` (its object's world matrix).
void addFigure(DrawList& out, const glm::mat4& world, const platform::Visual& visual,
               const FigurePose& pose, std::uint32_t seed);

}  // namespace frontend
