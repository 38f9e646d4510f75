// Draws a DrawList with OpenGL 3.3 core: one instanced draw call per unit
// mesh, lit by a sun and a sky/ground ambient, with light fog in the distance.
// Needs a current GL context for its whole life.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace frontend {

struct MeshData;

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders and uploads the meshes. False (with `error`) on failure.
  bool init(std::string* error);
  /// Clears and draws into the bound framebuffer's `width` x `height` viewport.
  void draw(const DrawList& list, const glm::mat4& view, const glm::mat4& projection, glm::vec3 eye,
            int width, int height);
  /// The GL renderer's name ("llvmpipe ..." for Mesa's software renderer).
  const std::string& deviceName() const { return device_; }

 private:
  struct MeshBuffers {
    unsigned vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
    int indexCount = 0;
    std::size_t instanceCapacity = 0;
  };
  static constexpr std::size_t kLods = 3;
  void drawBatch(MeshBuffers& mesh, const std::vector<Instance>& instances);
  struct Program {
    unsigned id = 0;
    int viewProj = -1, eye = -1;
  };
  bool buildProgram(Program& program, std::string* error);
  void useProgram(const Program& program, const glm::mat4& viewProj, glm::vec3 eye);
  /// Draws `instances` of a mesh kind, each with the detail its size on screen needs.
  void drawWithDetail(std::size_t kind, const std::vector<Instance>& instances, float focal,
                      glm::vec3 eye);
  bool inView(const glm::mat4& model) const;

  void initMesh(MeshBuffers& mesh, const MeshData& data);

  Program program_;
  /// Per mesh kind, the mesh at three levels of detail (boxes have one).
  /// Round things small on screen (goods on far shelves, distant people) get
  /// fewer triangles: a software renderer sets up every triangle on one thread.
  MeshBuffers meshes_[kMeshCount][kLods];
  std::vector<Instance> byDetail_[kLods];
  glm::vec4 frustum_[6];  ///< planes of this frame's view (inside: dot >= 0)
  std::vector<float> staging_;
  std::vector<Instance> sorted_;
  std::string device_;
};

/// An offscreen colour + depth framebuffer, for screenshots.
class OffscreenTarget {
 public:
  OffscreenTarget() = default;
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool create(int width, int height, std::string* error);
  void bind() const;
  /// Reads the image back as rows of RGBA bytes, top row first.
  void read(std::vector<std::uint8_t>& rgba) const;
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
  int width_ = 0, height_ = 0;
};

/// Reads the bound framebuffer's `width` x `height` pixels, top row first.
void readPixels(int width, int height, std::vector<std::uint8_t>& rgba);

}  // namespace frontend
