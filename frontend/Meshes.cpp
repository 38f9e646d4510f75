/*
 * Generates the unit box, sphere and cylinder as six floats per vertex and three 16-bit indices
 * per triangle. Vertices are appended first; addTriangle then reads their positions back and fixes
 * the winding, so the generators need only a rough outward direction. Corners are duplicated where
 * normals differ, which keeps edges sharp.
 */
#include "frontend/Meshes.h"

#include <cmath>

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

namespace frontend {

namespace {

std::uint16_t addVertex(MeshData& m, glm::vec3 p, glm::vec3 n) {
  // Taken before the insert, so it is the new vertex's own index. It has 16 bits, so a mesh must
  // stay within 65536 vertices or indices wrap round.
  const auto index = static_cast<std::uint16_t>(m.vertices.size() / 6);
  m.vertices.insert(m.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
  return index;
}

/// Adds triangle (a, b, c) turned so that it faces along `outward`.
void addTriangle(MeshData& m, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                 glm::vec3 outward) {
  auto at = [&](std::uint16_t i) {
    return glm::vec3(m.vertices[i * 6u], m.vertices[i * 6u + 1], m.vertices[i * 6u + 2]);
  };
  const glm::vec3 n = glm::cross(at(b) - at(a), at(c) - at(a));
  // A negative dot product means the triangle faces inwards, and swapping two corners reverses it.
  if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
  m.indices.insert(m.indices.end(), {a, b, c});
}

// The corners must follow the outline, in either direction, because the quad is split along p0 to
// p2.
void addQuad(MeshData& m, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec3 n) {
  const auto a = addVertex(m, p0, n), b = addVertex(m, p1, n), c = addVertex(m, p2, n),
             d = addVertex(m, p3, n);
  addTriangle(m, a, b, c, n);
  addTriangle(m, a, c, d, n);
}

}  // namespace

MeshData makeBox() {
  MeshData m;
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-0.5f, 0.5f}) {
      glm::vec3 n(0.0f);
      n[axis] = side > 0 ? 1.0f : -1.0f;
      // The two axes lying in the face, taken cyclically: for axis 1 (y) they are 2 (z) and 0 (x).
      const int u = (axis + 1) % 3, v = (axis + 2) % 3;
      glm::vec3 corner[4];
      const float us[4] = {-0.5f, 0.5f, 0.5f, -0.5f}, vs[4] = {-0.5f, -0.5f, 0.5f, 0.5f};
      for (int i = 0; i < 4; ++i) {
        corner[i][axis] = side;
        corner[i][u] = us[i];
        corner[i][v] = vs[i];
      }
      addQuad(m, corner[0], corner[1], corner[2], corner[3], n);
    }
  }
  return m;
}

MeshData makeSphere(int slices, int stacks) {
  MeshData m;
  const float pi = glm::pi<float>();
  for (int i = 0; i <= stacks; ++i) {
    const float phi = pi * static_cast<float>(i) / static_cast<float>(stacks);  // 0 at the top
    // The last column repeats the first one's positions, so the quads below need no wrap-around;
    // hence slices + 1 vertices a row.
    for (int j = 0; j <= slices; ++j) {
      const float theta = 2.0f * pi * static_cast<float>(j) / static_cast<float>(slices);
      const glm::vec3 n(std::sin(phi) * std::cos(theta), std::cos(phi),
                        std::sin(phi) * std::sin(theta));
      addVertex(m, n * 0.5f, n);
    }
  }
  const int row = slices + 1;
  for (int i = 0; i < stacks; ++i) {
    for (int j = 0; j < slices; ++j) {
      // a and b are neighbours in one row, c and d lie beneath them. With 12 slices, i = 1 and j =
      // 2 give 15, 16, 28 and 29.
      const auto a = static_cast<std::uint16_t>(i * row + j), b = static_cast<std::uint16_t>(a + 1),
                 c = static_cast<std::uint16_t>(a + row), d = static_cast<std::uint16_t>(c + 1);
      // The sphere surrounds the origin, so the sum of three corners points outwards. Only its
      // sign matters, so it is not divided by 3.
      auto centre = [&](std::uint16_t p, std::uint16_t q, std::uint16_t r) {
        glm::vec3 s(0.0f);
        for (auto k : {p, q, r})
          s += glm::vec3(m.vertices[k * 6u], m.vertices[k * 6u + 1], m.vertices[k * 6u + 2]);
        return s;
      };
      // At the poles a whole row falls on one point, so one triangle of each quad there would have
      // no area and is left out.
      if (i != 0) addTriangle(m, a, b, c, centre(a, b, c));
      if (i != stacks - 1) addTriangle(m, b, d, c, centre(b, d, c));
    }
  }
  return m;
}

MeshData makeCylinder(int slices) {
  MeshData m;
  const float pi = glm::pi<float>();
  for (int j = 0; j < slices; ++j) {
    const float t0 = 2.0f * pi * static_cast<float>(j) / static_cast<float>(slices);
    const float t1 = 2.0f * pi * static_cast<float>(j + 1) / static_cast<float>(slices);
    const glm::vec3 d0(std::cos(t0), 0.0f, std::sin(t0)), d1(std::cos(t1), 0.0f, std::sin(t1));
    // Side: smooth normals around, so the low-poly body still shades round.
    const auto a = addVertex(m, d0 * 0.5f + glm::vec3(0, -0.5f, 0), d0);
    const auto b = addVertex(m, d1 * 0.5f + glm::vec3(0, -0.5f, 0), d1);
    const auto c = addVertex(m, d1 * 0.5f + glm::vec3(0, 0.5f, 0), d1);
    const auto d = addVertex(m, d0 * 0.5f + glm::vec3(0, 0.5f, 0), d0);
    // Points midway between the two edges, straight out of this side face. It needs at least 3
    // slices: with 2, d0 and d1 cancel out.
    const glm::vec3 out = d0 + d1;
    addTriangle(m, a, b, c, out);
    addTriangle(m, a, c, d, out);
    // Caps.
    for (float y : {-0.5f, 0.5f}) {
      const glm::vec3 n(0.0f, y > 0 ? 1.0f : -1.0f, 0.0f);
      // Caps need their own vertices because their normals point along y, not outwards like the
      // sides'. A slice adds 10 vertices and 4 triangles, so 16 slices make 160 and 64.
      const auto o = addVertex(m, glm::vec3(0, y, 0), n);
      const auto p = addVertex(m, d0 * 0.5f + glm::vec3(0, y, 0), n);
      const auto q = addVertex(m, d1 * 0.5f + glm::vec3(0, y, 0), n);
      addTriangle(m, o, p, q, n);
    }
  }
  return m;
}

}  // namespace frontend
