#include "frontend/DrawList.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

void DrawList::clear() {
  for (auto& v : opaque) v.clear();
  for (auto& v : blended) v.clear();
  labels.clear();
  player = nullptr;
  playerHeld = false;
  hasBounds = false;
}

void DrawList::add(Mesh mesh, const glm::mat4& model, glm::vec4 colour, Pattern pattern,
                   bool unlit) {
  auto& list = colour.a < 0.999f ? blended : opaque;
  list[static_cast<std::size_t>(mesh)].push_back(Instance{model, colour, pattern, unlit});
}

void DrawList::addCapsule(const glm::mat4& model, glm::vec3 size, glm::vec4 colour) {
  // Round ends as wide as the capsule's mean thickness (never longer than the capsule).
  const float end = std::min(size.y, 0.5f * (size.x + size.z));
  const float body = size.y - end;
  if (body > 1e-4f) add(Mesh::Cylinder, glm::scale(model, glm::vec3(size.x, body, size.z)), colour);
  for (float side : {-0.5f, 0.5f}) {
    const glm::mat4 cap = glm::translate(model, glm::vec3(0.0f, side * body, 0.0f));
    add(Mesh::Sphere, glm::scale(cap, glm::vec3(size.x, end, size.z)), colour);
  }
}

void DrawList::addShadow(const glm::mat4& model, glm::vec2 size) {
  // A few centimetres up, so it stays above a floor slab laid at ground level.
  const glm::mat4 m = glm::scale(glm::translate(model, glm::vec3(0.0f, 0.04f, 0.0f)),
                                 glm::vec3(size.x, 0.005f, size.y));
  add(Mesh::Cylinder, m, glm::vec4(0.0f, 0.0f, 0.0f, 0.28f), Pattern::Plain, true);
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = 0;
  for (const auto& v : opaque) n += v.size();
  for (const auto& v : blended) n += v.size();
  return n;
}

void DrawList::grow(glm::vec3 p) {
  if (!hasBounds) {
    boundsMin = boundsMax = p;
    hasBounds = true;
    return;
  }
  boundsMin = glm::min(boundsMin, p);
  boundsMax = glm::max(boundsMax, p);
}

}  // namespace frontend
