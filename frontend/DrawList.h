// What one frame draws of the 3D scene: shape instances per unit mesh, the
// in-world labels and what the camera needs (the player, the scene bounds).
// Filled from the engine's scenes by collectScene (SceneView.h); drawn by the
// Renderer. Nothing here touches OpenGL, so tests can look at it directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace platform {
class GameObject;
class WorldBoard;
}  // namespace platform

namespace frontend {

enum class Mesh : std::uint8_t { Box, Sphere, Cylinder };
constexpr std::size_t kMeshCount = 3;

struct Instance {
  glm::mat4 model{1.0f};  ///< unit mesh -> world
  glm::vec4 colour{1.0f};
  bool unlit = false;
};

struct WorldLabel {
  const platform::GameObject* object = nullptr;  ///< the label's object (layout reports)
  glm::vec3 position{0.0f};
  const std::string* text = nullptr;  ///< the label's own text, valid for this frame
  float fontSize = 20.0f;
  glm::vec4 colour{1.0f};
};

/// A board whose rows are drawn together as one table (see platform::WorldBoard).
struct WorldTable {
  const platform::GameObject* object = nullptr;  ///< the board's object (layout reports)
  const platform::WorldBoard* board = nullptr;   ///< its rows, valid for this frame
  glm::vec3 position{0.0f};                      ///< the board's middle
};

/// Something in the store the player works with, which the screen keeps in
/// sight: the basket on the counter, the scanner, the shopper being served.
struct WorkMark {
  const platform::GameObject* object = nullptr;
  glm::vec3 centre{0.0f};  ///< of its box, world
  glm::vec3 half{0.0f};    ///< half the box's extent along the world axes
};

struct DrawList {
  std::array<std::vector<Instance>, kMeshCount> opaque;
  /// Translucent instances and blob shadows, drawn after the opaque ones with blending.
  std::array<std::vector<Instance>, kMeshCount> blended;
  std::vector<WorldLabel> labels;
  std::vector<WorldTable> tables;
  /// The counter's work while a basket is on it (see WorkMark); empty otherwise.
  std::vector<WorkMark> work;
  /// Shoppers seen this frame (drawn with the "shopper" look): the one at the
  /// basket joins `work`.
  std::vector<WorkMark> shoppers;
  /// The first object tagged "Player" that is shown, and whether its body is kinematic.
  const platform::GameObject* player = nullptr;
  bool playerHeld = false;
  /// A delivery van (drawn with the "van" look) is shown: a delivery is on its way.
  bool vanOnTheRoad = false;
  glm::vec3 boundsMin{0.0f}, boundsMax{0.0f};
  bool hasBounds = false;

  void clear();
  void add(Mesh mesh, const glm::mat4& model, glm::vec4 colour, bool unlit = false);
  /// Which round ends of a capsule to draw (a limb's end hidden in the body needs none).
  enum Ends : std::uint8_t { kNoEnds = 0, kBottomEnd = 1, kTopEnd = 2, kBothEnds = 3 };
  /// A capsule standing along the local y axis of `model`: `size` x and z are
  /// its thickness, y its length including the round ends.
  void addCapsule(const glm::mat4& model, glm::vec3 size, glm::vec4 colour, Ends ends = kBothEnds);
  /// A soft dark disc under something standing at `model`'s origin.
  void addShadow(const glm::mat4& model, glm::vec2 size);
  std::size_t instanceCount() const;
  /// Makes the large boxes that stand between `eye` and any of `targets`
  /// see-through (walls between the camera and the player). Returns how many.
  int fadeOccluders(glm::vec3 eye, const std::vector<glm::vec3>& targets);
  /// Drops the labels and tables that a large solid box hides from `eye` (a
  /// price tag behind a wall is not read through it).
  void hideOccludedLabels(glm::vec3 eye);
  void grow(glm::vec3 p);

 private:
  /// A large solid box that can stand in the way, with the inverse of its model matrix.
  struct Occluder {
    std::size_t index;  ///< into opaque[Box]
    glm::mat4 inverse;
  };
  /// This frame's large boxes, found once for all the sight lines tested against them.
  void findOccluders();
  std::vector<Occluder> occluders_;
  std::vector<bool> fadedScratch_;
};

}  // namespace frontend
