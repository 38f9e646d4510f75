#include "frontend/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frontend/Gl.h"
#include "frontend/Meshes.h"

namespace frontend {

namespace {

// Lighting is worked out per vertex: faces are flat or low-poly, so this
// looks the same as per pixel, and a software renderer spends its time per
// pixel, so the pixels only take the finished colour.
const char* kVertexShader = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aUnlit;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec4 vColour;
const vec3 kSun = normalize(vec3(-0.35, 0.85, -0.4));
const vec3 kFill = normalize(vec3(0.4, 0.3, 0.6));  // a weak second light, so no wall faces only darkness
const vec3 kFog = vec3(0.62, 0.78, 0.93);
void main() {
  vec3 n = normalize(aNormal);
  vec3 light = vec3(1.0);
  if (aUnlit < 0.5) {
    float sun = max(dot(n, kSun), 0.0);
    float fill = max(dot(n, kFill), 0.0);
    vec3 ambient = mix(vec3(0.36, 0.33, 0.29), vec3(0.62, 0.67, 0.78), 0.5 + 0.5 * n.y) * 0.8;
    light = ambient + sun * vec3(0.74, 0.70, 0.62) + fill * vec3(0.22, 0.23, 0.26);
  }
  // Far things fade into the sky's colour, so the ground meets it at the horizon.
  float fog = clamp((length(aPos - uEye) - 40.0) / 170.0, 0.0, 1.0);
  vColour = vec4(mix(aColour.rgb * light, kFog, fog), aColour.a);
  gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFragmentShader = R"(
in vec4 vColour;
out vec4 outColour;
void main() { outColour = vColour; }
)";

/// Cosine of the angle past edge-on from which a face counts as turned away from the eye.
constexpr float kEdgeOn = 1e-3f;

/// m: the largest side of a grid cell on a large face (see placeBox).
constexpr float kFogCell = 24.0f;
constexpr int kMostCells = 32;  ///< per side of a face

/// Screen radius (pixels) from which each level of detail is used; smaller than the last is not
/// drawn.
constexpr float kDetailPixels[] = {20.0f, 6.0f, 0.6f};

/// What Renderer::matchKept marks a solid shape of this frame that is not kept yet.
constexpr int kNotKept = -1, kSettled = -2;

/// A point on face `axis`/`side` of the unit box at `model`, at (su, sv) along the face's own axes.
glm::vec3 boxPoint(const glm::mat4& model, int axis, float side, float su, float sv) {
  const int u = (axis + 1) % 3, v = (axis + 2) % 3;  // the face's own axes: u x v = axis
  glm::vec3 p(0.0f);
  p[axis] = side;
  p[u] = su;
  p[v] = sv;
  return glm::vec3(model * glm::vec4(p, 1.0f));
}

unsigned compile(GLenum type, const char* source, std::string* error) {
  const GLuint s = glCreateShader(type);
  const char* parts[] = {kShaderPreamble, source};  // the version line for this GL, then the body
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    if (error) *error = std::string("shader compile failed: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

/// Grows a GL buffer bound at `target` to hold at least `need` items of `size` bytes (doubling,
/// so a busy frame does not resize it again and again). True when it was resized.
bool reserve(GLenum target, std::size_t need, std::size_t size, std::size_t& capacity) {
  if (need <= capacity) return false;
  capacity = std::max(need, 2 * capacity);
  glBufferData(target, static_cast<GLsizeiptr>(capacity * size), nullptr, GL_DYNAMIC_DRAW);
  return true;
}

}  // namespace

Renderer::~Renderer() {
#ifndef __EMSCRIPTEN__
  if (pixelQueries_[0]) glDeleteQueries(2, pixelQueries_);
#endif
  if (vao_) glDeleteVertexArrays(1, &vao_);
  const GLuint buffers[] = {vertexBuffer_, indexBuffer_};
  glDeleteBuffers(2, buffers);
  if (program_) glDeleteProgram(program_);
}

bool Renderer::buildProgram(std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program_, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    return false;
  }
  viewProjLocation_ = glGetUniformLocation(program_, "uViewProj");
  eyeLocation_ = glGetUniformLocation(program_, "uEye");
  return true;
}

bool Renderer::init(std::string* error) {
  if (const auto* name = glGetString(GL_RENDERER)) device_ = reinterpret_cast<const char*>(name);
  if (!buildProgram(error)) return false;

  auto keep = [](UnitMesh& m, const MeshData& data) {
    for (std::size_t i = 0; i + 5 < data.vertices.size(); i += 6) {
      m.positions.emplace_back(data.vertices[i], data.vertices[i + 1], data.vertices[i + 2]);
      m.normals.emplace_back(data.vertices[i + 3], data.vertices[i + 4], data.vertices[i + 5]);
    }
    m.indices.assign(data.indices.begin(), data.indices.end());
  };
  const std::size_t box = static_cast<std::size_t>(Mesh::Box),
                    sphere = static_cast<std::size_t>(Mesh::Sphere),
                    cylinder = static_cast<std::size_t>(Mesh::Cylinder);
  keep(meshes_[box][0], makeBox());
  keep(meshes_[sphere][0], makeSphere(16, 10));
  keep(meshes_[sphere][1], makeSphere(8, 6));
  keep(meshes_[sphere][2], makeSphere(6, 4));
  keep(meshes_[cylinder][0], makeCylinder(14));
  keep(meshes_[cylinder][1], makeCylinder(8));
  keep(meshes_[cylinder][2], makeCylinder(6));

  glGenVertexArrays(1, &vao_);
  glBindVertexArray(vao_);
  glGenBuffers(1, &vertexBuffer_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glGenBuffers(1, &indexBuffer_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);  // kept by the vertex array
  struct Attribute {
    GLuint location;
    GLint components;
    std::size_t offset;
  };
  const Attribute attributes[] = {{0, 3, offsetof(Vertex, position)},
                                  {1, 3, offsetof(Vertex, normal)},
                                  {2, 4, offsetof(Vertex, colour)},
                                  {3, 1, offsetof(Vertex, unlit)}};
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(a.offset));
  }
  glBindVertexArray(0);
  return true;
}

bool Renderer::inView(const glm::mat4& model) const {
  // The unit mesh fits in a sphere of radius half the diagonal of the scaled unit cube.
  const glm::vec3 centre(model[3]);
  const float radius = 0.5f * std::sqrt(glm::dot(glm::vec3(model[0]), glm::vec3(model[0])) +
                                        glm::dot(glm::vec3(model[1]), glm::vec3(model[1])) +
                                        glm::dot(glm::vec3(model[2]), glm::vec3(model[2])));
  for (const glm::vec4& p : frustum_)
    if (glm::dot(glm::vec3(p), centre) + p.w < -radius) return false;
  return true;
}

void Renderer::pick(std::size_t kind, const std::vector<Instance>& instances, float focal,
                    glm::vec3 eye, bool farFirst, const std::vector<int>* kept) {
  const bool box = kind == static_cast<std::size_t>(Mesh::Box);
  for (std::size_t i = 0; i < instances.size(); ++i) {
    const Instance& in = instances[i];
    const glm::mat4& m = in.model;
    if (!inView(m)) continue;  // off screen: skip its vertices altogether
    const glm::vec3 toEye = glm::vec3(m[3]) - eye;
    std::size_t lod = 0;
    if (!box) {  // a box is already as simple as it gets
      const float radius =
          0.5f * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                           glm::length(glm::vec3(m[2]))});
      const float pixels = radius * focal / std::max(0.1f, glm::length(toEye));
      while (lod < kLods && pixels < kDetailPixels[lod]) ++lod;
      if (lod == kLods) continue;  // smaller than a pixel
    }
    // See-through: far to near. Solid: by the top of the shape, highest first.
    const float top = m[3].y + 0.5f * (std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y));
    picks_.push_back(Pick{&in, &meshes_[kind][lod], farFirst ? -glm::dot(toEye, toEye) : -top,
                          kept ? (*kept)[i] : kNotKept});
  }
}

bool Renderer::turnedAway(glm::vec3 corner, glm::vec3 outward) const {
  const glm::vec3 toFace = corner - viewEye_;
  // Only faces clearly turned away; one seen edge-on is left to the GL.
  const float d = glm::dot(outward, toFace);
  return d > 0.0f &&
         d * d > kEdgeOn * kEdgeOn * glm::dot(outward, outward) * glm::dot(toFace, toFace);
}

Renderer::Face Renderer::faceOf(const glm::mat4& model, int axis, float side) {
  const glm::vec3 origin = boxPoint(model, axis, side, -0.5f, -0.5f);
  const glm::vec3 du = boxPoint(model, axis, side, 0.5f, -0.5f) - origin,
                  dv = boxPoint(model, axis, side, -0.5f, 0.5f) - origin;
  // Large faces are laid as a grid, so that the fog, worked out at the
  // corners, still grows with the distance across them.
  const auto cells = [](glm::vec3 edge) {
    return std::clamp(static_cast<int>(std::ceil(glm::length(edge) / kFogCell)), 1, kMostCells);
  };
  return Face{origin,   side > 0 ? glm::cross(du, dv) : glm::cross(dv, du), axis, side, cells(du),
              cells(dv)};
}

void Renderer::layFace(const Instance& in, const Face& f, const glm::mat3& normals, float unlit,
                       std::vector<Vertex>& out) {
  glm::vec3 n(0.0f);
  n[f.axis] = f.side > 0 ? 1.0f : -1.0f;
  const glm::vec3 normal = normals * n;
  for (int j = 0; j <= f.nv; ++j)
    for (int i = 0; i <= f.nu; ++i)
      out.push_back(Vertex{boxPoint(in.model, f.axis, f.side,
                                    static_cast<float>(i) / static_cast<float>(f.nu) - 0.5f,
                                    static_cast<float>(j) / static_cast<float>(f.nv) - 0.5f),
                           normal, in.colour, unlit});
}

void Renderer::addFaceCells(const Face& f, const Vertex* at, std::uint32_t first) {
  const auto row = static_cast<std::uint32_t>(f.nu + 1);
  for (int j = 0; j < f.nv; ++j)
    for (int i = 0; i < f.nu; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(j) * row + static_cast<std::uint32_t>(i),
                          b = a + 1, c = a + row + 1, d = a + row;
      if (f.nu * f.nv > 1 &&
          !cellInView(at[a].position, at[b].position, at[c].position, at[d].position))
        continue;
      // The unit box's split and winding: out of the shape, seen from outside.
      if (f.side > 0)
        indices_.insert(indices_.end(),
                        {first + a, first + b, first + c, first + a, first + c, first + d});
      else
        indices_.insert(indices_.end(),
                        {first + a, first + c, first + b, first + a, first + d, first + c});
      stats_.triangles += 2;
    }
}

void Renderer::placeBox(const Instance& in, const glm::mat3& normals, float unlit) {
  for (int axis = 0; axis < 3; ++axis)
    for (float side : {-0.5f, 0.5f}) {
      const Face f = faceOf(in.model, axis, side);
      // A face is flat: turned away at one corner, turned away all over.
      if (turnedAway(f.origin, f.outward)) continue;
      const std::size_t at = vertices_.size();
      layFace(in, f, normals, unlit, vertices_);
      addFaceCells(f, vertices_.data() + at, dynamicBase_ + static_cast<std::uint32_t>(at));
    }
}

namespace {

std::uint64_t hashOf(const Instance& in) {
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a over the words
  const auto mix = [&h](float x) {
    std::uint32_t w;
    std::memcpy(&w, &x, sizeof w);
    h = (h ^ w) * 1099511628211ull;
  };
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) mix(in.model[c][r]);
  for (int i = 0; i < 4; ++i) mix(in.colour[i]);
  return (h ^ (in.unlit ? 1u : 0u)) * 1099511628211ull;
}

bool same(const Instance& a, const Instance& b) {
  return a.model == b.model && a.colour == b.colour && a.unlit == b.unlit;
}

}  // namespace

int Renderer::findKept(const Instance& in, std::size_t kind, std::uint64_t hash) const {
  auto it = std::lower_bound(keptByHash_.begin(), keptByHash_.end(), std::make_pair(hash, -1));
  for (; it != keptByHash_.end() && it->first == hash; ++it) {
    const KeptShape& k = kept_[static_cast<std::size_t>(it->second)];
    // Two shapes alike in every way are two kept shapes: each one is used once a frame.
    if (k.usedFrame != frame_ && k.kind == kind && same(k.instance, in)) return it->second;
  }
  return kNotKept;
}

void Renderer::matchKept(const PerKind& opaque) {
  ++frame_;
  settlingNext_.clear();
  std::size_t hits = 0, settled = 0;
  for (std::size_t kind = 0; kind < kMeshCount; ++kind) {
    const std::vector<Instance>& shapes = opaque[kind];
    const std::size_t n = shapes.size();
    hashes_[kind].resize(n);
    keptOf_[kind].assign(n, kNotKept);
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint64_t h = (hashOf(shapes[i]) ^ kind) * 1099511628211ull;
      hashes_[kind][i] = h;
      if (const int k = findKept(shapes[i], kind, h); k >= 0) {
        keptOf_[kind][i] = k;
        kept_[static_cast<std::size_t>(k)].usedFrame = frame_;
        ++hits;
        continue;
      }
      const auto it = std::lower_bound(settling_.begin(), settling_.end(), Settling{h, 0});
      const int frames = it != settling_.end() && it->hash == h ? it->frames + 1 : 1;
      settlingNext_.push_back(Settling{h, frames});
      if (frames >= kFramesToSettle) {
        keptOf_[kind][i] = kSettled;
        ++settled;
      }
    }
  }
  std::sort(settlingNext_.begin(), settlingNext_.end());
  std::swap(settling_, settlingNext_);
  // Kept shapes no longer listed as they were cost only memory, so a fresh
  // set waits until enough of them are gone, or new shapes have settled; and
  // one that takes new shapes in comes no sooner than kFramesToSettle after
  // the last such one, so shapes that settle one after another go in together.
  const std::size_t gone = kept_.size() - hits;
  const bool due = frame_ - lastRebuild_ >= static_cast<unsigned>(kFramesToSettle);
  if ((settled > 0 && due) || 4 * gone > kept_.size()) rebuildKept(opaque, settled > 0 && due);
}

void Renderer::rebuildKept(const PerKind& opaque, bool takeSettled) {
  kept_.clear();
  keptVertices_.clear();
  keptByHash_.clear();
  for (std::size_t kind = 0; kind < kMeshCount; ++kind)
    for (std::size_t i = 0; i < opaque[kind].size(); ++i) {
      int& of = keptOf_[kind][i];
      if (of == kNotKept || (of == kSettled && !takeSettled)) {
        of = kNotKept;  // placed with the moving things this frame
        continue;
      }
      const Instance& in = opaque[kind][i];
      KeptShape k{in, hashes_[kind][i], kind, {}, {}, frame_};
      const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(in.model)));
      const float unlit = in.unlit ? 1.0f : 0.0f;
      if (kind == static_cast<std::size_t>(Mesh::Box)) {
        int face = 0;
        for (int axis = 0; axis < 3; ++axis)
          for (float side : {-0.5f, 0.5f}) {
            Face f = faceOf(in.model, axis, side);
            f.first = static_cast<std::uint32_t>(keptVertices_.size());
            layFace(in, f, normals, unlit, keptVertices_);
            k.faces[face++] = f;
          }
      } else {
        for (std::size_t lod = 0; lod < kLods; ++lod) {
          k.first[lod] = static_cast<std::uint32_t>(keptVertices_.size());
          layMesh(in, meshes_[kind][lod], normals, unlit, keptVertices_);
        }
      }
      of = static_cast<int>(kept_.size());
      keptByHash_.emplace_back(k.hash, of);
      kept_.push_back(k);
    }
  std::sort(keptByHash_.begin(), keptByHash_.end());
  if (takeSettled) lastRebuild_ = frame_;
  keptUploaded_ = false;
  stats_.keptRebuilt = true;
}

bool Renderer::cellInView(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d) const {
  for (const glm::vec4& p : frustum_) {
    const glm::vec3 n(p);
    if (glm::dot(n, a) + p.w < 0 && glm::dot(n, b) + p.w < 0 && glm::dot(n, c) + p.w < 0 &&
        glm::dot(n, d) + p.w < 0)
      return false;
  }
  return true;
}

void Renderer::layMesh(const Instance& in, const UnitMesh& mesh, const glm::mat3& normals,
                       float unlit, std::vector<Vertex>& out) {
  const std::size_t base = out.size(), count = mesh.positions.size();
  out.resize(base + count);
  Vertex* v = out.data() + base;
  const glm::vec3 x(in.model[0]), y(in.model[1]), z(in.model[2]), at(in.model[3]);
  for (std::size_t i = 0; i < count; ++i) {
    const glm::vec3 p = mesh.positions[i];
    // As the matrix product sums it, so a shape lands where it always did.
    v[i] =
        Vertex{(x * p.x + y * p.y) + (z * p.z + at), normals * mesh.normals[i], in.colour, unlit};
  }
}

void Renderer::addMeshTriangles(const UnitMesh& mesh, const Vertex* at, std::uint32_t first) {
  // Faces turned away from the eye are left out here: the GL would drop
  // them too, but only after shading their corners.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    const std::uint32_t a = mesh.indices[i], b = mesh.indices[i + 1], c = mesh.indices[i + 2];
    const glm::vec3 pa = at[a].position;
    if (turnedAway(pa, glm::cross(at[b].position - pa, at[c].position - pa))) continue;
    indices_.insert(indices_.end(), {first + a, first + b, first + c});
    ++stats_.triangles;
  }
}

void Renderer::place(const Pick& p) {
  ++stats_.instances;
  const UnitMesh& mesh = *p.mesh;
  if (p.kept >= 0) {  // already in the buffer: only its faces towards the eye
    ++stats_.keptInstances;
    const KeptShape& k = kept_[static_cast<std::size_t>(p.kept)];
    if (k.kind == static_cast<std::size_t>(Mesh::Box)) {
      for (const Face& f : k.faces)
        if (!turnedAway(f.origin, f.outward))
          addFaceCells(f, keptVertices_.data() + f.first, f.first);
    } else {
      const std::uint32_t first = k.first[&mesh - &meshes_[k.kind][0]];
      addMeshTriangles(mesh, keptVertices_.data() + first, first);
    }
    return;
  }
  const Instance& in = *p.instance;
  // Normals go through the inverse transpose, so stretched shapes still shade right.
  const glm::mat3 normals = glm::transpose(glm::inverse(glm::mat3(in.model)));
  const float unlit = in.unlit ? 1.0f : 0.0f;
  if (&mesh == &meshes_[static_cast<std::size_t>(Mesh::Box)][0])
    return placeBox(in, normals, unlit);
  const std::size_t at = vertices_.size();
  layMesh(in, mesh, normals, unlit, vertices_);
  addMeshTriangles(mesh, vertices_.data() + at, dynamicBase_ + static_cast<std::uint32_t>(at));
}

void Renderer::upload() {
  glBindVertexArray(vao_);
  ++stats_.vertexArrayBinds;
  if (indices_.empty()) return;
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // The kept boxes' vertices first, sent again only when they or the buffer are new.
  const std::size_t keptBytes = keptVertices_.size() * sizeof(Vertex);
  if (reserve(GL_ARRAY_BUFFER, keptVertices_.size() + vertices_.size(), sizeof(Vertex),
              vertexCapacity_)) {
    ++stats_.bufferAllocations;
    keptUploaded_ = false;
  }
  if (!keptUploaded_ && keptBytes > 0) {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(keptBytes), keptVertices_.data());
    stats_.uploadBytes += keptBytes;
  }
  keptUploaded_ = true;
  if (reserve(GL_ELEMENT_ARRAY_BUFFER, indices_.size(), sizeof(std::uint32_t), indexCapacity_))
    ++stats_.bufferAllocations;
  const std::size_t vertexBytes = vertices_.size() * sizeof(Vertex),
                    indexBytes = indices_.size() * sizeof(std::uint32_t);
  if (vertexBytes > 0)
    glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(keptBytes),
                    static_cast<GLsizeiptr>(vertexBytes), vertices_.data());
  glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes), indices_.data());
  stats_.uploadBytes += vertexBytes + indexBytes;
}

void Renderer::drawRange(std::size_t firstIndex, std::size_t count) {
  if (count == 0) return;
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(firstIndex * sizeof(std::uint32_t)));
  ++stats_.drawCalls;
}

void Renderer::draw(const DrawList& list, const glm::mat4& view, const glm::mat4& projection,
                    glm::vec3 eye, int width, int height) {
  stats_ = RenderStats{};
  glViewport(0, 0, width, height);
  glClearColor(0.62f, 0.78f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const glm::mat4 viewProj = projection * view;
  viewEye_ = glm::vec3(glm::inverse(view)[3]);  // where the view is seen from (a shake moves it)
  // Frustum planes from the rows of the view-projection (Gribb and Hartmann).
  const glm::mat4 t = glm::transpose(viewProj);
  frustum_[0] = t[3] + t[0];
  frustum_[1] = t[3] - t[0];
  frustum_[2] = t[3] + t[1];
  frustum_[3] = t[3] - t[1];
  frustum_[4] = t[3] + t[2];
  frustum_[5] = t[3] - t[2];
  for (glm::vec4& p : frustum_) p /= glm::length(glm::vec3(p));
  const float focal =
      projection[1][1] * 0.5f * static_cast<float>(height);  // pixels per unit at distance 1

  // One stream for the frame: the solid shapes, then the see-through ones
  // far to near (cylinders, boxes, spheres: shadows under faded walls).
  picks_.clear();
  vertices_.clear();
  indices_.clear();
  matchKept(list.opaque);
  dynamicBase_ = static_cast<std::uint32_t>(keptVertices_.size());
  stats_.keptShapes = static_cast<int>(kept_.size());
  for (std::size_t kind = 0; kind < kMeshCount; ++kind)
    pick(kind, list.opaque[kind], focal, eye, false, &keptOf_[kind]);
  // Solid shapes top first: the eye looks down on the store, so what stands
  // higher mostly hides what lies lower (goods, then shelves, then the floor,
  // then the fields), and hidden pixels are turned away by the depth test
  // before they are coloured.
  std::stable_sort(picks_.begin(), picks_.end(),
                   [](const Pick& a, const Pick& b) { return a.key < b.key; });
  for (const Pick& p : picks_) place(p);
  const std::size_t opaqueIndices = indices_.size();
  picks_.clear();
  for (std::size_t kind : {std::size_t(2), std::size_t(0), std::size_t(1)}) {
    const std::size_t first = picks_.size();
    pick(kind, list.blended[kind], focal, eye, true);
    std::stable_sort(picks_.begin() + static_cast<std::ptrdiff_t>(first), picks_.end(),
                     [](const Pick& a, const Pick& b) { return a.key < b.key; });
  }
  for (const Pick& p : picks_) place(p);
  upload();

  glUseProgram(program_);
  ++stats_.programBinds;
  glUniformMatrix4fv(viewProjLocation_, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(eyeLocation_, eye.x, eye.y, eye.z);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  // The view is left-handed (like the engine's look rotations), which mirrors
  // the outward-wound faces: they reach the screen clockwise.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(GL_CW);
  glDisable(GL_SCISSOR_TEST);
#ifndef __EMSCRIPTEN__
  // The last frame's count is read now, long finished; this frame's is read next time.
  const bool counting = countPixels_;
  if (counting && !pixelQueries_[0]) glGenQueries(2, pixelQueries_);
  const int last = 1 - pixelQuery_;
  if (counting && pixelQueryRan_[last]) {
    GLuint64 samples = 0;
    glGetQueryObjectui64v(pixelQueries_[last], GL_QUERY_RESULT, &samples);
    stats_.shapePixelsBefore = static_cast<long>(samples);
  }
  if (counting) glBeginQuery(GL_SAMPLES_PASSED, pixelQueries_[pixelQuery_]);
#endif
  drawRange(0, opaqueIndices);

  // Translucent things last, without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  drawRange(opaqueIndices, indices_.size() - opaqueIndices);
  glDepthMask(GL_TRUE);
#ifndef __EMSCRIPTEN__
  if (counting) {
    glEndQuery(GL_SAMPLES_PASSED);
    pixelQueryRan_[pixelQuery_] = true;
    pixelQuery_ = last;
  }
#endif
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glUseProgram(0);
}

OffscreenTarget::~OffscreenTarget() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
}

bool OffscreenTarget::create(int width, int height, std::string* error) {
  width_ = width;
  height_ = height;
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    if (error) *error = "offscreen framebuffer incomplete (status " + std::to_string(status) + ")";
    return false;
  }
  return true;
}

void OffscreenTarget::bind() const {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void OffscreenTarget::read(std::vector<std::uint8_t>& rgba) const {
  bind();
  readPixels(width_, height_, rgba);
}

void readPixels(int width, int height, std::vector<std::uint8_t>& rgba) {
  const auto row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> flipped(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  rgba.resize(flipped.size());
  for (int y = 0; y < height; ++y)  // GL's first row is the bottom one
    std::memcpy(&rgba[static_cast<std::size_t>(y) * row],
                &flipped[static_cast<std::size_t>(height - 1 - y) * row], row);
}

}  // namespace frontend
