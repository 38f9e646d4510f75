// Draws a DrawList with OpenGL 3.3 core, lit by a sun and a sky/ground
// ambient, with light fog in the distance. Every instance in view is placed
// in the world on the CPU into one vertex stream (faces turned away from the
// eye left out, large faces laid as grids so the fog grows across them),
// uploaded into buffers that only ever grow, and drawn with two calls: the
// solid shapes highest first, so that the depth test turns away what they
// hide, then the see-through ones far to near.
//
// Solid shapes that stay exactly as they are (walls, floor, shelves, the
// counter, goods at rest) are placed once into the front of the vertex buffer
// and kept there; each frame such a shape only adds the indices of its faces
// that are turned towards the eye, and only what changed is placed again.
// A shape counts as one of them once it has been listed with the same
// matrix, colour and lighting for kFramesToSettle frames in a row; anything
// else about it (moved, hidden, recoloured, another scene) makes it new.
// Needs a current GL context for its whole life.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "frontend/DrawList.h"

namespace frontend {

struct MeshData;

/// What the last Renderer::draw did, for the benchmarks.
struct RenderStats {
  int drawCalls = 0;
  int instances = 0;   ///< shape instances drawn (after culling)
  long triangles = 0;  ///< triangles sent
  int programBinds = 0, vertexArrayBinds = 0;
  std::size_t uploadBytes = 0;  ///< bytes written into buffers this frame
  int bufferAllocations = 0;    ///< buffers (re)sized this frame
  int keptInstances = 0;        ///< instances drawn from the kept shapes (no placing)
  int keptShapes = 0;           ///< shapes kept in the buffer
  bool keptRebuilt = false;     ///< the kept shapes were placed afresh this frame
  /// Pixels the 3D view's shapes wrote, counted by the GL (desktop only, -1
  /// elsewhere); read back a frame late, so that counting never waits for
  /// the drawing. Over the screen's pixels: the 3D view's overdraw.
  long shapePixelsBefore = -1;
  /// Pixels of the screen layer (panels, plates, text) drawn blended over
  /// what lies beneath, summed over its triangles within their clip rects.
  double blendedPixels = 0;
};

class Renderer {
 public:
  /// Frames a solid shape must stay the same before it is kept (and between two rebuilds).
  static constexpr int kFramesToSettle = 30;

  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Compiles the shaders and makes the buffers. False (with `error`) on failure.
  bool init(std::string* error);
  /// Clears and draws into the bound framebuffer's `width` x `height` viewport.
  void draw(const DrawList& list, const glm::mat4& view, const glm::mat4& projection, glm::vec3 eye,
            int width, int height);
  /// The GL renderer's name ("llvmpipe ..." for Mesa's software renderer).
  const std::string& deviceName() const { return device_; }
  /// What the last draw sent to the GL.
  const RenderStats& stats() const { return stats_; }
  /// Notes the screen layer's blended area (the window counts it after drawing it).
  void noteBlendedPixels(double pixels) { stats_.blendedPixels = pixels; }
  /// Whether the pixels drawn are counted (RenderStats::shapePixelsBefore,
  /// blendedPixels): off unless a benchmark asks, as counting costs a little.
  void countPixels(bool on) { countPixels_ = on; }
  [[nodiscard]] bool countsPixels() const { return countPixels_; }

 private:
  static constexpr std::size_t kLods = 3;
  /// A unit mesh as the CPU keeps it: each frame its instances are placed in the world here.
  struct UnitMesh {
    std::vector<glm::vec3> positions, normals;
    std::vector<std::uint32_t> indices;
  };
  /// One vertex as the shader reads it, already in the world.
  struct Vertex {
    glm::vec3 position;
    glm::vec3 normal;  ///< not normalised: the shader does that
    glm::vec4 colour;
    float unlit;
  };
  /// An instance picked for this frame, with its mesh at the detail it needs.
  struct Pick {
    const Instance* instance;
    const UnitMesh* mesh;
    float key;      ///< drawing order: ascending
    int kept = -1;  ///< index into kept_ when its faces are already in the buffer
  };
  /// One face of a placed box, as a grid of nu x nv cells.
  struct Face {
    glm::vec3 origin, outward;  ///< a corner, and the outward normal (not normalised)
    int axis;
    float side;
    int nu, nv;
    std::uint32_t first = 0;  ///< its first vertex in keptVertices_ (kept boxes)
  };
  /// A solid shape placed once and kept in the front of the vertex buffer: a
  /// box face by face, a round shape at each level of detail.
  struct KeptShape {
    Instance instance;
    std::uint64_t hash;
    std::size_t kind;
    Face faces[6];
    std::uint32_t first[kLods] = {};  ///< round shapes: first vertex per level of detail
    unsigned usedFrame = 0;
  };
  /// A shape not kept yet: how many frames in a row it has been listed unchanged.
  struct Settling {
    std::uint64_t hash;
    int frames;
    bool operator<(const Settling& o) const { return hash < o.hash; }
  };

  bool buildProgram(std::string* error);
  /// Picks the instances of one mesh kind that are in view, each at the detail its size on
  /// screen needs, keyed far to near with `farFirst`, else by the top of the shape, highest
  /// first.
  void pick(std::size_t kind, const std::vector<Instance>& instances, float focal, glm::vec3 eye,
            bool farFirst, const std::vector<int>* kept = nullptr);
  void place(const Pick& p);
  /// A box, face by face: the faces turned towards the eye, large ones as a grid of cells.
  void placeBox(const Instance& in, const glm::mat3& normals, float unlit);
  /// Writes the vertices of one face of box `in` to `out`.
  static void layFace(const Instance& in, const Face& f, const glm::mat3& normals, float unlit,
                      std::vector<Vertex>& out);
  /// Adds the cells of a laid face that can be in view; its vertices start at `at`, which the
  /// buffer numbers `first`.
  void addFaceCells(const Face& f, const Vertex* at, std::uint32_t first);
  /// Writes the vertices of a round shape `in` to `out`.
  static void layMesh(const Instance& in, const UnitMesh& mesh, const glm::mat3& normals,
                      float unlit, std::vector<Vertex>& out);
  /// Adds the triangles of a laid mesh that face the eye; its vertices start at `at`, which the
  /// buffer numbers `first`.
  void addMeshTriangles(const UnitMesh& mesh, const Vertex* at, std::uint32_t first);
  using PerKind = std::array<std::vector<Instance>, kMeshCount>;
  /// Finds which solid shapes of this frame are kept, and keeps a fresh set when enough have
  /// settled or too many kept ones are gone.
  void matchKept(const PerKind& opaque);
  void rebuildKept(const PerKind& opaque, bool takeSettled);
  int findKept(const Instance& in, std::size_t kind, std::uint64_t hash) const;
  static Face faceOf(const glm::mat4& model, int axis, float side);
  /// Whether a face seen from the eye at `corner` with `outward` (not normalised) is turned away.
  bool turnedAway(glm::vec3 corner, glm::vec3 outward) const;
  /// Whether any of the quad a-b-c-d can be in view.
  bool cellInView(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) const;
  void upload();
  void drawRange(std::size_t firstIndex, std::size_t count);
  bool inView(const glm::mat4& model) const;

  unsigned program_ = 0;
  int viewProjLocation_ = -1, eyeLocation_ = -1;
  unsigned vao_ = 0, vertexBuffer_ = 0, indexBuffer_ = 0;
  unsigned pixelQueries_[2] = {0, 0};  ///< this frame's and the last one's count of shape pixels
  int pixelQuery_ = 0;
  bool countPixels_ = false;
  bool pixelQueryRan_[2] = {false, false};
  std::size_t vertexCapacity_ = 0, indexCapacity_ = 0;  ///< in vertices and indices
  /// Per mesh kind, the mesh at three levels of detail (boxes have one).
  /// Round things small on screen (goods on far shelves, distant people) get
  /// fewer triangles: a software renderer sets up every triangle on one thread.
  UnitMesh meshes_[kMeshCount][kLods];
  glm::vec4 frustum_[6];
  glm::vec3 viewEye_{0.0f};  ///< planes of this frame's view (inside: dot >= 0)
  std::vector<Pick> picks_;
  std::vector<Vertex> vertices_;  ///< this frame's placed vertices, after the kept ones
  std::vector<Vertex> keptVertices_;
  std::vector<KeptShape> kept_;
  std::vector<std::pair<std::uint64_t, int>> keptByHash_;  ///< sorted, into kept_
  /// Per solid shape of this frame: into kept_, or not kept (negative).
  std::array<std::vector<int>, kMeshCount> keptOf_;
  std::vector<Settling> settling_, settlingNext_;              ///< sorted by hash
  std::array<std::vector<std::uint64_t>, kMeshCount> hashes_;  ///< per solid shape of this frame
  unsigned frame_ = 0, lastRebuild_ = 0;
  std::uint32_t dynamicBase_ = 0;  ///< where this frame's placed vertices start in the buffer
  bool keptUploaded_ = false;      ///< the buffer holds keptVertices_
  std::vector<std::uint32_t> indices_;
  std::string device_;
  RenderStats stats_;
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
