#include "frontend/DrawList.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace frontend {

void DrawList::clear() {
  for (auto& v : opaque) v.clear();
  for (auto& v : blended) v.clear();
  labels.clear();
  tables.clear();
  work.clear();
  shoppers.clear();
  player = nullptr;
  playerHeld = false;
  vanOnTheRoad = false;
  hasBounds = false;
}

void DrawList::add(Mesh mesh, const glm::mat4& model, glm::vec4 colour, bool unlit) {
  auto& list = colour.a < 0.999f ? blended : opaque;
  list[static_cast<std::size_t>(mesh)].push_back(Instance{model, colour, unlit});
}

void DrawList::addCapsule(const glm::mat4& model, glm::vec3 size, glm::vec4 colour, Ends ends) {
  // Round ends as wide as the capsule's mean thickness (never longer than the capsule).
  const float end = std::min(size.y, 0.5f * (size.x + size.z));
  const float body = size.y - end;
  if (body > 1e-4f) add(Mesh::Cylinder, glm::scale(model, glm::vec3(size.x, body, size.z)), colour);
  for (float side : {-0.5f, 0.5f}) {
    if (!(ends & (side < 0 ? kBottomEnd : kTopEnd))) continue;
    const glm::mat4 cap = glm::translate(model, glm::vec3(0.0f, side * body, 0.0f));
    add(Mesh::Sphere, glm::scale(cap, glm::vec3(size.x, end, size.z)), colour);
  }
}

void DrawList::addShadow(const glm::mat4& model, glm::vec2 size) {
  // A few centimetres up, so it stays above a floor slab laid at ground level.
  const glm::mat4 m = glm::scale(glm::translate(model, glm::vec3(0.0f, 0.04f, 0.0f)),
                                 glm::vec3(size.x, 0.005f, size.y));
  add(Mesh::Cylinder, m, glm::vec4(0.0f, 0.0f, 0.0f, 0.28f), true);
}

std::size_t DrawList::instanceCount() const {
  std::size_t n = 0;
  for (const auto& v : opaque) n += v.size();
  for (const auto& v : blended) n += v.size();
  return n;
}

namespace {

constexpr float kOccluderMinExtent =
    1.5f;  ///< m: smaller boxes (goods, crates) never hide the player
constexpr float kFadedAlpha = 0.28f;

/// Whether the segment a..b crosses the unit cube that `inverse` is the world-to-box matrix of.
bool crossesBox(const glm::mat4& inverse, glm::vec3 a, glm::vec3 b) {
  const glm::vec3 p = glm::vec3(inverse * glm::vec4(a, 1.0f));
  const glm::vec3 d = glm::vec3(inverse * glm::vec4(b, 1.0f)) - p;
  float lo = 0.0f, hi = 1.0f;
  for (int axis = 0; axis < 3; ++axis) {
    if (std::abs(d[axis]) < 1e-9f) {
      if (p[axis] < -0.5f || p[axis] > 0.5f) return false;
      continue;
    }
    float t0 = (-0.5f - p[axis]) / d[axis], t1 = (0.5f - p[axis]) / d[axis];
    if (t0 > t1) std::swap(t0, t1);
    lo = std::max(lo, t0);
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  return true;
}

}  // namespace

void DrawList::findOccluders() {
  occluders_.clear();
  const auto& boxes = opaque[static_cast<std::size_t>(Mesh::Box)];
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const glm::mat4& m = boxes[i].model;
    const float extent = std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
    if (extent >= kOccluderMinExtent) occluders_.push_back(Occluder{i, glm::inverse(m)});
  }
}

int DrawList::fadeOccluders(glm::vec3 eye, const std::vector<glm::vec3>& targets) {
  auto& boxes = opaque[static_cast<std::size_t>(Mesh::Box)];
  findOccluders();
  std::vector<bool>& faded = fadedScratch_;
  faded.assign(boxes.size(), false);
  int count = 0;
  for (const Occluder& o : occluders_) {
    bool hides = false;
    for (const glm::vec3& t : targets) hides = hides || crossesBox(o.inverse, eye, t);
    if (!hides) continue;
    faded[o.index] = true;
    ++count;
  }
  if (count == 0) return 0;
  // Move the faded boxes to the see-through list; the others keep their order.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    if (!faded[i]) {
      boxes[kept++] = boxes[i];
      continue;
    }
    Instance see = boxes[i];
    see.colour.a = std::min(see.colour.a, kFadedAlpha);
    blended[static_cast<std::size_t>(Mesh::Box)].push_back(see);
  }
  boxes.resize(kept);
  occluders_.clear();  // their indices are stale now
  return count;
}

void DrawList::hideOccludedLabels(glm::vec3 eye) {
  if (labels.empty() && tables.empty()) return;
  findOccluders();
  const auto& boxes = opaque[static_cast<std::size_t>(Mesh::Box)];
  // Whether a large box other than `own` (a board's own, centred on its
  // table) stands on the sight line, which stops `shortBy` before the point.
  const auto hidden = [&](glm::vec3 at, float shortBy, const glm::vec3* own) {
    const glm::vec3 d = at - eye;
    const float len = glm::length(d);
    if (len < shortBy + 0.15f) return false;
    const glm::vec3 end = eye + d * ((len - shortBy) / len);
    for (const Occluder& o : occluders_) {
      if (own && glm::length(glm::vec3(boxes[o.index].model[3]) - *own) < 1e-3f) continue;
      if (crossesBox(o.inverse, eye, end)) return true;
    }
    return false;
  };
  // A label may sit on the face of its own shelf or sign: its line stops short.
  labels.erase(
      std::remove_if(labels.begin(), labels.end(),
                     [&](const WorldLabel& l) { return hidden(l.position, 0.35f, nullptr); }),
      labels.end());
  // A board's table shows while the board's middle is in sight.
  tables.erase(
      std::remove_if(tables.begin(), tables.end(),
                     [&](const WorldTable& t) { return hidden(t.position, 0.01f, &t.position); }),
      tables.end());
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
