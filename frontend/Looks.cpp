/*
 * Expands one platform::Visual into the boxes, cylinders, spheres and shadows that draw it,
 * appended to a DrawList. addShape picks a builder by the look's name, or falls back to the plain
 * shape. The builders keep no state: they derive their parts from the visual's size and colour,
 * and sparkles also from the time. The matrix they get does not yet include that size, so part
 * offsets are fractions of the size or plain metres, and a part's own scale goes on last.
 */
#include "frontend/Looks.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Visual.h"

namespace frontend {

namespace {

using platform::Shape;

// Scales the brightness and leaves alpha as it is, so a see-through object keeps its transparency
// in the shaded parts. Factors above 1 lighten, and the result is not clamped here.
glm::vec4 shade(glm::vec4 c, float f) {
  return glm::vec4(glm::vec3(c) * f, c.a);
}

/// A box of `size` centred at `centre`, both in the object's frame (before its visual size).
void box(DrawList& out, const glm::mat4& world, glm::vec3 centre, glm::vec3 size,
         glm::vec4 colour) {
  // The unit box is scaled first and then moved, so `centre` is not multiplied by `size`: centre 1
  // with size 2 spans 0 to 2.
  out.add(Mesh::Box, glm::scale(glm::translate(world, centre), size), colour);
}

void wheels(DrawList& out, const glm::mat4& world, glm::vec3 s) {
  // The wheel's diameter, limited by height and by length so that the front and rear wheels stay
  // apart. A body of 2 x 2 x 5 gets min(0.84, 1.5) = 0.84, with the wheel centre at -1 + 0.42 =
  // -0.58.
  const float d = std::min(0.42f * s.y, 0.3f * s.z);  // wheels stand on the body's bottom
  const glm::vec4 tyre{0.08f, 0.08f, 0.09f, 1.0f};
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.32f, 0.32f}) {
      glm::mat4 m = glm::translate(world, glm::vec3(x * s.x, -0.5f * s.y + 0.5f * d, z * s.z));
      m = glm::rotate(m, glm::radians(90.0f), glm::vec3(0, 0, 1));  // axle along x
      // The scale acts before the rotation, in the cylinder's own frame, so its y part is the
      // tyre's width. Centred on the body's side plane, half of that width sticks out.
      out.add(Mesh::Cylinder, glm::scale(m, glm::vec3(d, 0.14f * s.x, d)), tyre);
    }
}

void van(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  const glm::vec4 glass{0.16f, 0.22f, 0.30f, 1.0f};
  // The pane is 0.02 thick and its centre lies 0.01 ahead of the front face, so its back touches
  // the body and its visible side stands clear, without two surfaces sharing a plane.
  box(out, world, {0, 0.18f * s.y, 0.5f * s.z + 0.01f}, {0.82f * s.x, 0.32f * s.y, 0.02f}, glass);
  for (float x : {-0.5f, 0.5f}) {
    // x * 0.02 is 0.01 outwards on either side, which sets the side panes and stripes against the
    // body like the windscreen.
    box(out, world, {x * s.x + x * 0.02f, 0.18f * s.y, 0.36f * s.z},
        {0.02f, 0.3f * s.y, 0.2f * s.z}, glass);
    box(out, world, {x * s.x + x * 0.02f, -0.12f * s.y, -0.05f * s.z},
        {0.02f, 0.1f * s.y, 0.8f * s.z}, shade(v.colour, 0.6f));
  }
  wheels(out, world, s);
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.1f * s.x, 1.05f * s.z));
}

void car(DrawList& out, const glm::mat4& world, const platform::Visual& v, bool beacon = false) {
  // The size holds the whole car: the body below, the cabin on top.
  const glm::vec3 s = v.size;
  const glm::vec4 glass{0.16f, 0.22f, 0.30f, 1.0f};
  // The body fills -0.5 to 0.05 of the height and the cabin 0.05 to 0.5, so the two meet without a
  // gap and add up to the full size. Changing one share means moving both centres.
  box(out, world, {0, -0.225f * s.y, 0}, {s.x, 0.55f * s.y, s.z}, v.colour);
  const glm::vec3 cabin{0.84f * s.x, 0.45f * s.y, 0.55f * s.z};
  const glm::vec3 cc{0, 0.275f * s.y, -0.06f * s.z};
  box(out, world, cc, cabin, shade(v.colour, 1.1f));
  box(out, world, cc + glm::vec3(0, 0.04f * s.y, 0.5f * cabin.z + 0.01f),
      {0.9f * cabin.x, 0.6f * cabin.y, 0.02f}, glass);
  for (float x : {-0.5f, 0.5f})
    box(out, world, cc + glm::vec3(x * cabin.x + x * 0.02f, 0.04f * s.y, 0),
        {0.02f, 0.6f * cabin.y, 0.8f * cabin.z}, glass);
  // The light has a fixed size whatever the car's. Its centre is 0.05 above the roof and its half
  // height 0.07, so it sinks 0.02 into the roof and rises above the visual's size.
  if (beacon)
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(world, cc + glm::vec3(0, 0.5f * cabin.y + 0.05f, 0)),
                       glm::vec3(0.22f, 0.14f, 0.22f)),
            glm::vec4(1.0f, 0.45f, 0.05f, 1.0f));
  wheels(out, world, s);
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.1f * s.x, 1.05f * s.z));
}

void robot(DrawList& out, const glm::mat4& floor, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  // Raising the frame by half the height lets the parts below use offsets from the body's centre,
  // as the other builders do.
  const glm::mat4 world =
      glm::translate(floor, glm::vec3(0, 0.5f * s.y, 0));  // stands on its position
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
  // Sized by the smaller of width and height, so the eyes fit narrow and flat bodies alike. For
  // 0.6 x 1.2 x 0.6 the diameter is 0.096 and an eye reaches z = 0.33, just past the front at 0.3.
  const float eye = 0.16f * std::min(s.x, s.y);
  for (float x : {-0.2f, 0.2f}) {
    const glm::mat4 e = glm::translate(world, glm::vec3(x * s.x, 0.22f * s.y, 0.47f * s.z));
    out.add(Mesh::Sphere, glm::scale(e, glm::vec3(eye)), glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
    // The pupil's front lies 0.35 + 0.25 = 0.6 eye diameters from the eye's centre, past the
    // white's 0.5, so it shows as a dark spot instead of vanishing inside.
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(e, glm::vec3(0, 0, 0.35f * eye)), glm::vec3(0.5f * eye)),
            glm::vec4(0.05f, 0.05f, 0.08f, 1.0f));
  }
  // The rod runs from the top of the body, at 0.5 of the height, to 0.74, and the ball below sits
  // at 0.76 on its tip.
  box(out, world, {0, 0.5f * s.y + 0.12f * s.y, 0}, {0.03f, 0.24f * s.y, 0.03f},
      glm::vec4(0.3f, 0.3f, 0.32f, 1));
  out.add(Mesh::Sphere,
          glm::scale(glm::translate(world, glm::vec3(0, 0.5f * s.y + 0.26f * s.y, 0)),
                     glm::vec3(0.08f)),
          glm::vec4(0.95f, 0.25f, 0.2f, 1.0f));
  out.addShadow(glm::translate(world, glm::vec3(0, -0.5f * s.y - 0.03f, 0)),
                glm::vec2(1.2f * s.x, 1.2f * s.z));
}

void sweeper(DrawList& out, const glm::mat4& floor, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  const glm::mat4 world =
      glm::translate(floor, glm::vec3(0, 0.5f * s.y, 0));  // drives on the floor
  out.add(Mesh::Cylinder, glm::scale(world, s), v.colour);
  // The ring is 6% wider than the body so that it shows around it, and spans -0.47 to -0.17 of the
  // height, just off the floor.
  out.add(Mesh::Cylinder,
          glm::scale(glm::translate(world, glm::vec3(0, -0.32f * s.y, 0)),
                     glm::vec3(1.06f, 0.3f, 1.06f) * s),
          glm::vec4(0.15f, 0.15f, 0.17f, 1.0f));  // bumper
  // Centred on the top face, the sphere has its lower half hidden in the body and appears as a
  // dome a quarter of the height tall.
  out.add(Mesh::Sphere,
          glm::scale(glm::translate(world, glm::vec3(0, 0.5f * s.y, 0)),
                     glm::vec3(0.55f * s.x, 0.5f * s.y, 0.55f * s.z)),
          shade(v.colour, 1.15f));
  for (float x : {-0.15f, 0.15f})
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(world, glm::vec3(x * s.x, 0.1f * s.y, 0.48f * s.z)),
                       glm::vec3(0.09f * s.x)),
            glm::vec4(0.97f, 0.97f, 0.97f, 1.0f));
  out.addShadow(floor, glm::vec2(1.2f * s.x, 1.2f * s.z));
}

void basket(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  // Wall thickness follows the shorter footprint side. Wall centres at x * (s.x - t) keep the
  // outer faces flush with the size: width 1 gives t = 0.08, centre 0.46 and outer face 0.5.
  const float t = 0.08f * std::min(s.x, s.z);
  const glm::vec4 side = shade(v.colour, 0.85f);
  box(out, world, {0, -0.45f * s.y, 0}, {s.x, 0.1f * s.y, s.z}, v.colour);
  for (float x : {-0.5f, 0.5f}) box(out, world, {x * (s.x - t), 0, 0}, {t, s.y, s.z}, side);
  for (float z : {-0.5f, 0.5f}) box(out, world, {0, 0, z * (s.z - t)}, {s.x, s.y, t}, side);
  // The handle: two posts and a bar over the middle.
  for (float x : {-0.5f, 0.5f})
    box(out, world, {x * (s.x - t), 0.75f * s.y, 0}, {t, 0.5f * s.y, t}, side);
  // The posts run from 0.5 to 1.0 of the height, so the bar is centred on their upper ends, well
  // above the visual's size.
  box(out, world, {0, s.y, 0}, {s.x, t, t}, side);
}

void bag(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  // The folded rim is 2% wider than the bag, so its sides do not coincide with the bag's own.
  box(out, world, {0, 0.46f * s.y, 0}, {1.02f * s.x, 0.08f * s.y, 1.02f * s.z},
      shade(v.colour, 0.8f));
  for (float z : {-0.3f, 0.3f})
    for (float x : {-0.2f, 0.2f})
      box(out, world, {x * s.x, 0.62f * s.y, z * s.z}, {0.03f, 0.3f * s.y, 0.03f},
          shade(v.colour, 0.6f));
}

void sparkles(DrawList& out, const glm::mat4& world, const platform::Visual& v, float time) {
  const glm::vec3 s = v.size;
  constexpr int kSparks = 8;
  for (int i = 0; i < kSparks; ++i) {
    // The sparks are spaced 45 degrees apart and circle at 2.5 radians a second, about 2.5 seconds
    // a turn. Doubling the angle for y below makes the ring wave up and down twice per turn.
    const float a = time * 2.5f + 6.2831853f * static_cast<float>(i) / kSparks;
    // Runs from 0 to 1, shifted by 1.7 radians per spark so that neighbours do not pulse together.
    // It drives both alpha (0.4 to 1 times the colour's) and diameter (0.12 to 0.24 of the width).
    const float twinkle = 0.5f + 0.5f * std::sin(time * 9.0f + 1.7f * static_cast<float>(i));
    const glm::vec3 at(0.5f * s.x * std::cos(a), 0.25f * s.y * std::sin(a * 2.0f),
                       0.5f * s.z * std::sin(a));
    glm::vec4 c = v.colour;
    c.a *= 0.4f + 0.6f * twinkle;
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(world, at), glm::vec3((0.12f + 0.12f * twinkle) * s.x)), c,
            true);
  }
}

// Markings are thin boxes laid on the top face: drawn as geometry they cost
// a software renderer only their own few pixels, not a pattern over the
// whole surface.
constexpr float kMarkingLift = 0.004f;  ///< m above the surface, clear of it in the depth buffer
// Bounds how many boxes a huge surface can add: grout stops 75 m either side of the middle, and a
// road gets at most 150 dashes.
constexpr int kMostLines = 150;

void floorTiles(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  const glm::vec4 grout = shade(v.colour, 0.82f);
  const float y = 0.5f * s.y + kMarkingLift;
  // Grout every metre, across x and across z, from the middle out.
  const int nx = std::min(kMostLines, static_cast<int>(s.x)),
            nz = std::min(kMostLines, static_cast<int>(s.z));
  // The size test drops lines lying exactly on the border: a width of 4 tries -2 to 2 but draws
  // -1, 0 and 1.
  for (int i = -nx / 2; i <= nx / 2; ++i)
    if (std::abs(static_cast<float>(i)) < 0.5f * s.x)
      box(out, world, {static_cast<float>(i), y, 0}, {0.03f, 0.004f, s.z}, grout);
  for (int i = -nz / 2; i <= nz / 2; ++i)
    if (std::abs(static_cast<float>(i)) < 0.5f * s.z)
      box(out, world, {0, y, static_cast<float>(i)}, {s.x, 0.004f, 0.03f}, grout);
}

void road(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  box(out, world, {}, s, v.colour);
  const float y = 0.5f * s.y + kMarkingLift;
  // Dashed yellow centre line along x, white lines near both edges.
  const int dashes = std::min(kMostLines, static_cast<int>(s.x / 3.0f));
  // Dashes of 1.6 m sit in the middle of 3 m steps counted from the -x end. A 10 m road gets
  // three, at -3.5, -0.5 and 2.5, and one shorter than 3 m gets none.
  for (int i = 0; i < dashes; ++i)
    box(out, world, {-0.5f * s.x + 3.0f * (static_cast<float>(i) + 0.5f), y, 0},
        {1.6f, 0.004f, 0.12f}, glm::vec4(0.95f, 0.84f, 0.30f, 1.0f));
  for (float z : {-0.44f, 0.44f})
    box(out, world, {0, y, z * s.z}, {s.x, 0.004f, 0.1f}, glm::vec4(0.88f, 0.88f, 0.88f, 1.0f));
}

void shelf(DrawList& out, const glm::mat4& world, const platform::Visual& v) {
  const glm::vec3 s = v.size;
  const float t = 0.04f;  // board thickness
  // Board heights are fractions measured from the bottom; subtracting 0.5 moves them into the
  // centred frame, so 0.02 becomes -0.48.
  for (float y : {0.02f, 0.35f, 0.67f, 0.98f})
    box(out, world, {0, (y - 0.5f) * s.y, 0}, {s.x, t, s.z}, v.colour);
  for (float x : {-0.5f, 0.5f})
    for (float z : {-0.5f, 0.5f})
      box(out, world, {x * (s.x - t), 0, z * (s.z - t)}, {t, s.y, t}, shade(v.colour, 0.8f));
  // A divider down the middle of the long side, so both faces read as shelving.
  const glm::vec3 divider = s.x < s.z ? glm::vec3(t, s.y, s.z) : glm::vec3(s.x, s.y, t);
  // The divider is thin along the shorter footprint side; on a square footprint it is thin along
  // z.
  box(out, world, {}, divider, shade(v.colour, 0.7f));
}

}  // namespace

void addShape(DrawList& out, const glm::mat4& world, const platform::Visual& v, float time) {
  // A known look takes precedence over the shape, which among the builders only robot still
  // consults. Names must match exactly; a misspelt one draws the plain shape.
  const std::string_view look = v.look;
  if (look == "van") return van(out, world, v);
  if (look == "car") return car(out, world, v);
  if (look == "robotcar") return car(out, world, v, true);
  if (look == "robot") return robot(out, world, v);
  if (look == "sweeper") return sweeper(out, world, v);
  if (look == "shelf") return shelf(out, world, v);
  if (look == "basket") return basket(out, world, v);
  if (look == "bag") return bag(out, world, v);
  if (look == "sparkles") return sparkles(out, world, v, time);
  if (look == "floor") return floorTiles(out, world, v);
  if (look == "road") return road(out, world, v);
  switch (v.shape) {
    case Shape::Box:
      out.add(Mesh::Box, glm::scale(world, v.size), v.colour);
      break;
    case Shape::Sphere:
      out.add(Mesh::Sphere, glm::scale(world, v.size), v.colour);
      break;
    case Shape::Cylinder:
      out.add(Mesh::Cylinder, glm::scale(world, v.size), v.colour);
      break;
    case Shape::Capsule:
      out.addCapsule(world, v.size, v.colour);
      break;
    case Shape::Figure:
      break;  // figures are posed by addFigure
  }
}

}  // namespace frontend
