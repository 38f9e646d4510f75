// Looks: the style hint of a platform::Visual (Visual::look) turns a plain
// shape into something recognisable. The window knows these looks:
//   "floor"   tiles of 1 m
//   "road"    asphalt with a dashed centre line along the road's x axis
//   "van"     box body with wheels, windscreen and side stripe (front = +z)
//   "car"     low body with a cabin on top and wheels (front = +z)
//   "robot"   body with two eyes on its front (+z) and an antenna
//   "shelf"   open shelving: uprights, boards and a middle divider, no solid block
// Any other look (or none) draws the shape as it is.
#pragma once

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace platform {
class Visual;
}

namespace frontend {

/// Adds the visual of a non-figure object at `world`.
void addShape(DrawList& out, const glm::mat4& world, const platform::Visual& visual);

}  // namespace frontend
