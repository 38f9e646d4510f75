// How the window draws an object: a simple lit shape with a size and colour.
// Figures (cashier, shoppers, passers-by) are posed from their Animator's
// parameters. The engine itself never reads this.
#pragma once

#include <cstdint>
#include <string>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"

namespace platform {

enum class Shape : std::uint8_t { Box, Sphere, Cylinder, Capsule, Figure };

class Visual : public Behaviour {
  MINIMART_COMPONENT(Visual)
 public:
  Visual() = default;
  Visual(Shape s, glm::vec3 sz, glm::vec4 c, std::string lookName = {})
      : shape(s), size(sz), colour(c), look(std::move(lookName)) {}
  Shape shape = Shape::Box;
  glm::vec3 size{1.0f};  ///< extent along x, y, z before the object's scale
  glm::vec4 colour{0.8f, 0.8f, 0.8f, 1.0f};
  std::string look;  ///< optional style hint for the window ("van", "door", "floor", ...)
};

}  // namespace platform
