#include "frontend/Looks.h"

#include <algorithm>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Visual.h"

namespace frontend {

namespace {

using platform::Shape;

glm::vec4 shade(glm::vec4 c, float f) {
  return glm::vec4(glm::vec3(c) * f, c.a);
}

/// A box of `size` centred at `centre`, both in the object's frame (before its visual size).
void box(DrawList& out, const glm::mat4& world, glm::vec3 centre, glm::vec3 size,
         glm::vec4 colour) {
  out.add(Mesh::Box, glm::scale(glm::translate(world, centre), size), colour);
}

void wheels(DrawList& out, const glm::mat4& world, glm::vec3 s) {
  const float d = std::min(0.42f * s.y, 0.3f * s.z);
  const glm::vec4 tyre{0.08f, 0.08f, 0.09f, 1.0f};
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.32f, 0.32f}) {
      glm::mat4 m = glm::translate(world, glm::vec3(x * s.x, -0.5f * s.y + 0.2f * d, z * s.z));
      m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1));  // axle along x
      out.add(Mesh::Cylinder, glm::scale(m, glm::vec3(d, 0.14f * s.x, d)), tyre);
    }
}

void van(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  const glm::vec4 glass{0.16f, 0.22f, 0.30f, 1.0f};
  box(out, world, {0, 0.18f * s.y, 0.5f * s.z + 0.01f}, {0.82f * s.x, 0.32f * s.y, 0.02f}, glass);
  for (float x : {-0.5f, 0.5f}) {
    box(out, world, {x * s.x + x * 0.02f, 0.18f * s.y, 0.36f * s.z},
        {0.02f, 0.3f * s.y, 0.2f * s.z}, glass);
    box(out, world, {x * s.x + x * 0.02f, -0.12f * s.y, -0.05f * s.z},
        {0.02f, 0.1f * s.y, 0.8f * s.z}, shade(v.colour, 0.6f));
  }
  wheels(out, world, s);
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.1f * s.x, 1.05f * s.z));
}

void car(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  const glm::vec4 glass{0.16f, 0.22f, 0.30f, 1.0f};
  const glm::vec3 cabin{0.84f * s.x, 0.6f * s.y, 0.5f * s.z};
  const glm::vec3 cc{0, 0.5f * s.y + 0.5f * cabin.y, -0.06f * s.z};
  box(out, world, cc, cabin, shade(v.colour, 1.1f));
  box(out, world, cc + glm::vec3(0, 0.05f * s.y, 0.5f * cabin.z + 0.01f),
      {0.9f * cabin.x, 0.6f * cabin.y, 0.02f}, glass);
  for (float x : {-0.5f, 0.5f})
    box(out, world, cc + glm::vec3(x * cabin.x + x * 0.02f, 0.05f * s.y, 0),
        {0.02f, 0.6f * cabin.y, 0.8f * cabin.z}, glass);
  wheels(out, world, s);
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.1f * s.x, 1.05f * s.z));
}

void robot(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  switch (v.shape) {
    case Shape::Sphere:
      out.add(Mesh::Sphere, glm::scale(world, s), v.colour);
      break;
    case Shape::Cylinder:
      out.add(Mesh::Cylinder, glm::scale(world, s), v.colour);
      break;
    case Shape::Capsule:
      out.addCapsule(world, s, v.colour);
      break;
    default:
      box(out, world, {}, s, v.colour);
      break;
  }
  const float eye = 0.16f * std::min(s.x, s.y);
  for (float x : {-0.2f, 0.2f}) {
    const glm::mat4 e = glm::translate(world, glm::vec3(x * s.x, 0.22f * s.y, 0.47f * s.z));
    out.add(Mesh::Sphere, glm::scale(e, glm::vec3(eye)), glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(e, glm::vec3(0, 0, 0.35f * eye)), glm::vec3(0.5f * eye)),
            glm::vec4(0.05f, 0.05f, 0.08f, 1.0f));
  }
  box(out, world, {0, 0.5f * s.y + 0.12f * s.y, 0}, {0.03f, 0.24f * s.y, 0.03f},
      glm::vec4(0.3f, 0.3f, 0.32f, 1));
  out.add(Mesh::Sphere,
          glm::scale(glm::translate(world, glm::vec3(0, 0.5f * s.y + 0.26f * s.y, 0)),
                     glm::vec3(0.08f)),
          glm::vec4(0.95f, 0.25f, 0.2f, 1.0f));
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.2f * s.x, 1.2f * s.z));
}

void shelf(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  const float t = 0.04f;  // board thickness
  for (float y : {0.02f, 0.35f, 0.67f, 0.98f})
    box(out, world, {0, (y - 0.5f) * s.y, 0}, {s.x, t, s.z}, v.colour);
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f})
      box(out, world, {x * (s.x - t), 0, z * (s.z - t)}, {t, s.y, t}, shade(v.colour, 0.8f));
  // A divider down the middle of the long side, so both faces read as shelving.
  const glm::vec3 divider = s.x < s.z ? glm::vec3(t, s.y, s.z) : glm::vec3(s.x, s.y, t);
  box(out, world, {}, divider, shade(v.colour, 0.7f));
}

}  // namespace

void addShape(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const std::string_view look = v.look;
  if (look == "van") return van(out, world, v);
  if (look == "car") return car(out, world, v);
  if (look == "robot") return robot(out, world, v);
  if (look == "shelf") return shelf(out, world, v);
  const Pattern pattern = look == "floor"  ? Pattern::Tiles
                          : look == "road" ? Pattern::Road
                                           : Pattern::Plain;
  switch (v.shape) {
    case Shape::Box:
      out.add(Mesh::Box, glm::scale(world, v.size), v.colour, pattern);
      break;
    case Shape::Sphere:
      out.add(Mesh::Sphere, glm::scale(world, v.size), v.colour, pattern);
      break;
    case Shape::Cylinder:
      out.add(Mesh::Cylinder, glm::scale(world, v.size), v.colour, pattern);
      break;
    case Shape::Capsule:
      out.addCapsule(world, v.size, v.colour);
      break;
    case Shape::Figure:
      break;  // figures are posed by addFigure
  }
}

}  // namespace frontend
