// Looks: the style hint of a platform::Visual (Visual::look) turns a plain
// shape into something recognisable. The window knows these looks:
//   "floor"   tiles of 1 m
//   "road"    asphalt with a dashed centre line along the road's x axis
//   "van"     box body with wheels, windscreen and side stripe (front = +z)
//   "car"     low body with a cabin on top and wheels (front = +z)
//   "robotcar" a car with a warning light on its roof
//   "robot"   body with two eyes on its front (+z) and an antenna
//   "sweeper" a round floor-cleaning robot with a bumper, a dome and eyes
//   "shelf"   open shelving: uprights, boards and a middle divider, no solid block
//   "basket"  an open basket with a handle (what it carries shows inside)
//   "bag"     a paper shopping bag with handles
//   "sparkles" a twinkling ring of sparks around the object
//   "cashier" (on a Figure) the player's cap
// Shapes are centred on their object's position, except where the object
// stands on the floor: figures, "robot" and "sweeper" stand on it (their
// paths run along the floor). Any other look (or none) draws the shape as it is.
#pragma once

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace platform {
class Visual;
}

namespace frontend {

/// Adds the visual of a non-figure object at `world`; `time` (game seconds) animates sparkles.
void addShape(DrawList& out, const glm::mat4& world, const platform::Visual& visual, float time);

}  // namespace frontend
