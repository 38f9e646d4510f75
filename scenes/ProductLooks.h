// How a unit of each product kind looks, wherever it is drawn: on the shelf,
// in a robot's load, in a shopper's basket, on the counter and in the packing
// display. One table, so a banana is the same banana everywhere.
#pragma once

#include <array>

#include <glm/glm.hpp>

#include "platform/Visual.h"
#include "progress/Catalogue.h"

namespace scenes {

struct ProductLook {
  platform::Shape shape;
  glm::vec3 size;  ///< as it stands on a shelf
  glm::vec4 colour;
};

/// Per ProductKind, in catalogue order (one entry each, or it does not compile).
inline constexpr auto kProductLooks = progress::perKind<ProductLook>({
    {platform::Shape::Capsule, {0.12f, 0.22f, 0.12f}, {0.98f, 0.86f, 0.20f, 1.0f}},   // 0 banana
    {platform::Shape::Sphere, {0.16f, 0.16f, 0.16f}, {0.80f, 0.08f, 0.10f, 1.0f}},    // 1 red apple
    {platform::Shape::Cylinder, {0.16f, 0.28f, 0.16f}, {0.85f, 0.60f, 0.15f, 1.0f}},  // 2 pineapple
    {platform::Shape::Sphere, {0.32f, 0.28f, 0.32f}, {0.15f, 0.50f, 0.15f, 1.0f}},  // 3 watermelon
    {platform::Shape::Cylinder, {0.12f, 0.24f, 0.12f}, {0.98f, 0.75f, 0.85f, 1.0f}},  // 4 ice cream
    {platform::Shape::Box, {0.22f, 0.14f, 0.22f}, {0.95f, 0.90f, 0.80f, 1.0f}},       // 5 cake
    {platform::Shape::Cylinder, {0.20f, 0.12f, 0.20f}, {0.60f, 0.35f, 0.15f, 1.0f}},  // 6 burger
    {platform::Shape::Cylinder, {0.18f, 0.06f, 0.18f}, {0.95f, 0.50f, 0.70f, 1.0f}},  // 7 donut
    {platform::Shape::Sphere, {0.16f, 0.16f, 0.16f}, {0.45f, 0.80f, 0.20f, 1.0f}},  // 8 green apple
    {platform::Shape::Sphere, {0.16f, 0.16f, 0.16f}, {1.00f, 0.55f, 0.05f, 1.0f}},  // 9 orange
});

/// The kind's look, its size scaled to fit where it is drawn.
constexpr ProductLook productLook(std::size_t kind, float scale = 1.0f) {
  const ProductLook& l = kProductLooks[kind];
  return {l.shape, l.size * scale, l.colour};
}

}  // namespace scenes
