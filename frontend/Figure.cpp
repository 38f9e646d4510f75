/*
 * Poses a person from Animator parameters and builds it from capsules, spheres and boxes in a
 * DrawList. poseFigure turns time and phase into limb angles, which addFigure applies while
 * scaling the parts by the height h. Head and arms hang from the body's matrix, so a lean carries
 * them along, while the legs start from the world matrix and do not tip. No state is kept between
 * calls.
 */
#include "frontend/Figure.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Animator.h"
#include "platform/Visual.h"

namespace frontend {

namespace {

constexpr float kStrideHz = 1.7f;  ///< steps per second, both legs

constexpr glm::vec4 kSkins[] = {{0.96f, 0.80f, 0.66f, 1},
                                {0.84f, 0.63f, 0.46f, 1},
                                {0.63f, 0.45f, 0.32f, 1},
                                {0.42f, 0.29f, 0.20f, 1}};
constexpr glm::vec4 kHair[] = {{0.12f, 0.09f, 0.07f, 1},
                               {0.35f, 0.22f, 0.12f, 1},
                               {0.80f, 0.66f, 0.38f, 1},
                               {0.20f, 0.20f, 0.22f, 1}};
constexpr glm::vec4 kTrousers[] = {{0.16f, 0.20f, 0.36f, 1},
                                   {0.22f, 0.22f, 0.24f, 1},
                                   {0.36f, 0.28f, 0.20f, 1},
                                   {0.18f, 0.30f, 0.22f, 1}};

}  // namespace

FigurePose poseFigure(const platform::Animator* a, float time, float phase) {
  FigurePose p;
  if (!a) return p;
  // The larger source wins, so "walk" gives a full stride even when "Speed" is 0.
  const float walking =
      std::max(a->GetBool("walk") ? 1.0f : 0.0f, std::clamp(a->GetFloat("Speed"), 0.0f, 1.0f));
  // One sine cycle holds two steps, one per leg, hence the half: 1.7 steps a second make 0.85
  // cycles.
  const float ph = time * 2.0f * 3.14159265f * kStrideHz * 0.5f + phase;
  if (walking > 0.05f) {
    const float s = std::sin(ph);
    p.leftLeg = 0.55f * walking * s;
    p.rightLeg = -p.leftLeg;
    // Each arm swings against the leg on its own side.
    p.leftArm = -0.45f * walking * s;
    p.rightArm = -p.leftArm;
    // Highest when the sine is zero and the legs pass each other, so the body bounces twice per
    // cycle and is down at full spread.
    p.lift = 0.015f * walking * std::abs(std::cos(ph));
  } else {
    p.leftArm = p.rightArm = 0.04f * std::sin(time * 1.3f + phase);  // standing, breathing
  }
  // Actions take the arms over from the stride; the legs keep walking.
  if (a->GetBool("cash")) {
    // The first action set in this chain wins, so "cash" hides all the others. An angle of 1.35 is
    // about 77 degrees, just under level.
    p.rightArm = 1.35f + 0.08f * std::sin(time * 5.0f);
    p.leftArm = 0.15f;
  } else if (a->GetBool("pick")) {
    p.rightArm = 1.9f + 0.15f * std::sin(time * 4.0f);
    p.leftArm = 0.2f;
    p.lean = 0.08f;
  } else if (a->GetBool("type")) {
    const float tap = 0.12f * std::sin(time * 14.0f);
    // Opposite signs make the hands tap in turn.
    p.leftArm = 1.0f + tap;
    p.rightArm = 1.0f - tap;
    p.armSpread = 0.02f;
  } else if (a->GetBool("packing")) {
    const float work = 0.35f * std::sin(time * 5.0f);
    p.leftArm = 1.2f + work;
    p.rightArm = 1.2f - work;
    p.lean = 0.15f;
    p.armSpread = 0.03f;
  } else if (a->GetBool("pack")) {
    const float work = 0.2f * std::sin(time * 4.0f);
    // Unlike "packing", both arms move together here.
    p.leftArm = p.rightArm = 1.1f + work;
    p.lean = 0.1f;
    p.armSpread = 0.03f;
  } else if (a->GetBool("tokri")) {
    p.leftArm = p.rightArm = 0.75f;
    p.armSpread = 0.12f;
  }
  return p;
}

void addFigure(DrawList& out, const glm::mat4& world, const platform::Visual& v,
               const FigurePose& pose, std::uint32_t seed) {
  // A height of 0.05 or less counts as unset and becomes 1.75.
  const float h = v.size.y > 0.05f ? v.size.y : 1.75f;
  // With a width of 0.6 and a height of 1.75 this is 0.6 / 0.525, about 1.14.
  const float k =
      std::clamp(v.size.x / (0.3f * h), 0.6f, 1.6f);  // how broad, 1 for an average build
  const glm::vec4 shirt = v.colour;
  // The seed is read as base-4 digits, so the same seed keeps the same looks: 27 picks skin 3,
  // hair 2 and trousers 1.
  const glm::vec4 skin = kSkins[seed % 4];
  const glm::vec4 hair = kHair[(seed / 4) % 4];
  const glm::vec4 legs = kTrousers[(seed / 16) % 4];
  const glm::vec3 xAxis(1, 0, 0), zAxis(0, 0, 1);
  const bool cashier = v.look == "cashier";

  // Placed from the world matrix, so it stays on the ground while the stride lifts the body.
  out.addShadow(world, glm::vec2(0.42f * h * k, 0.32f * h));

  // Legs hang from the hips; the body stands on them.
  const float hipY = 0.52f * h;
  for (int side : {-1, 1}) {
    const float swing = side < 0 ? pose.leftLeg : pose.rightLeg;
    glm::mat4 m = glm::translate(
        world, glm::vec3(0.07f * h * k * static_cast<float>(side), hipY + pose.lift * h, 0));
    // A positive turn about x would send a hanging limb towards -z, so the angle is negated to
    // swing it forward. Turning before the shift down makes the hip the pivot.
    m = glm::rotate(m, -swing, xAxis);
    m = glm::translate(m, glm::vec3(0, -0.26f * h, 0));
    out.addCapsule(m, glm::vec3(0.12f * h, 0.54f * h, 0.12f * h), legs,
                   DrawList::kBottomEnd);  // hip inside the body
  }
  glm::mat4 body = glm::translate(world, glm::vec3(0, hipY + pose.lift * h, 0));
  body =
      glm::rotate(body, pose.lean, xAxis);  // positive about x tips the top towards +z, the front
  out.addCapsule(glm::translate(body, glm::vec3(0, 0.17f * h, 0)),
                 glm::vec3(0.30f * h * k, 0.38f * h, 0.19f * h), shirt);
  const glm::mat4 head = glm::translate(body, glm::vec3(0, 0.39f * h, 0));
  out.add(Mesh::Sphere, glm::scale(head, glm::vec3(0.2f * h)), skin);
  out.add(Mesh::Sphere,
          glm::scale(glm::translate(head, glm::vec3(0, 0.045f * h, -0.01f * h)),
                     glm::vec3(0.215f, 0.13f, 0.215f) * h),
          hair);
  out.add(
      Mesh::Sphere,
      glm::scale(glm::translate(head, glm::vec3(0, -0.005f * h, 0.1f * h)), glm::vec3(0.035f * h)),
      skin);  // the nose shows which way it faces
  if (cashier) {
    // The player wears the shop's cap, so it stands out among the shoppers.
    const glm::vec4 cap{0.95f, 0.78f, 0.12f, 1.0f};
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(head, glm::vec3(0, 0.06f * h, 0)),
                       glm::vec3(0.225f, 0.12f, 0.225f) * h),
            cap);
    out.add(Mesh::Box,
            glm::scale(glm::translate(head, glm::vec3(0, 0.045f * h, 0.11f * h)),
                       glm::vec3(0.16f, 0.015f, 0.1f) * h),
            cap);
  }
  for (int side : {-1, 1}) {
    const float raise = side < 0 ? pose.leftArm : pose.rightArm;
    // The body is 0.15 * h * k wide on each side, so the extra 0.05 * h keeps the shoulder outside
    // it at any build.
    glm::mat4 m = glm::translate(
        body, glm::vec3((0.15f * k + 0.05f) * h * static_cast<float>(side), 0.28f * h, 0));
    m = glm::rotate(m, -raise, xAxis);
    // The side's sign mirrors the angle, so a positive spread moves both arms outwards.
    m = glm::rotate(m, pose.armSpread * static_cast<float>(side), zAxis);
    const glm::mat4 arm = glm::translate(m, glm::vec3(0, -0.18f * h, 0));
    out.addCapsule(arm, glm::vec3(0.085f * h, 0.38f * h, 0.085f * h), shirt,
                   DrawList::kTopEnd);  // the hand ends it
    // Built from the shoulder's matrix rather than the arm's, so the offset is measured from the
    // shoulder and the hand follows both turns.
    out.add(Mesh::Sphere,
            glm::scale(glm::translate(m, glm::vec3(0, -0.38f * h, 0)), glm::vec3(0.08f * h)), skin);
  }
}

}  // namespace frontend
