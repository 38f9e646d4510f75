#include "frontend/Renderer.h"

#include <algorithm>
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
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColour;
layout(location = 10) in float iUnlit;
uniform mat4 uViewProj;
uniform vec3 uEye;
out vec4 vColour;
const vec3 kSun = normalize(vec3(-0.35, 0.85, -0.4));
const vec3 kFill = normalize(vec3(0.4, 0.3, 0.6));  // a weak second light, so no wall faces only darkness
const vec3 kFog = vec3(0.62, 0.78, 0.93);
void main() {
  vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPos, 1.0);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  vec3 light = vec3(1.0);
  if (iUnlit < 0.5) {
    float sun = max(dot(n, kSun), 0.0);
    float fill = max(dot(n, kFill), 0.0);
    vec3 ambient = mix(vec3(0.36, 0.33, 0.29), vec3(0.62, 0.67, 0.78), 0.5 + 0.5 * n.y) * 0.8;
    light = ambient + sun * vec3(0.74, 0.70, 0.62) + fill * vec3(0.22, 0.23, 0.26);
  }
  // Far things fade into the sky's colour, so the ground meets it at the horizon.
  float fog = clamp((length(world.xyz - uEye) - 40.0) / 170.0, 0.0, 1.0);
  vColour = vec4(mix(iColour.rgb * light, kFog, fog), iColour.a);
  gl_Position = uViewProj * world;
}
)";

const char* kFragmentShader = R"(
in vec4 vColour;
out vec4 outColour;
void main() { outColour = vColour; }
)";

constexpr int kFloatsPerInstance = 16 + 9 + 4 + 1;
/// Screen radius (pixels) from which each level of detail is used; smaller than the last is not
/// drawn.
constexpr float kDetailPixels[] = {20.0f, 6.0f, 0.6f};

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

}  // namespace

Renderer::~Renderer() {
  auto release = [](MeshBuffers& m) {
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    const GLuint buffers[] = {m.vertexBuffer, m.indexBuffer, m.instanceBuffer};
    glDeleteBuffers(3, buffers);
  };
  for (auto& kind : meshes_)
    for (auto& m : kind) release(m);
  if (program_.id) glDeleteProgram(program_.id);
}

bool Renderer::buildProgram(Program& program, std::string* error) {
  const GLuint vs = compile(GL_VERTEX_SHADER, kVertexShader, error);
  if (!vs) return false;
  const GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentShader, error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  program.id = glCreateProgram();
  glAttachShader(program.id, vs);
  glAttachShader(program.id, fs);
  glLinkProgram(program.id);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program.id, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
    if (error) *error = std::string("shader link failed: ") + log;
    return false;
  }
  program.viewProj = glGetUniformLocation(program.id, "uViewProj");
  program.eye = glGetUniformLocation(program.id, "uEye");
  return true;
}

void Renderer::useProgram(const Program& program, const glm::mat4& viewProj, glm::vec3 eye) {
  glUseProgram(program.id);
  glUniformMatrix4fv(program.viewProj, 1, GL_FALSE, &viewProj[0][0]);
  glUniform3f(program.eye, eye.x, eye.y, eye.z);
}

bool Renderer::init(std::string* error) {
  if (const auto* name = glGetString(GL_RENDERER)) device_ = reinterpret_cast<const char*>(name);
  if (!buildProgram(program_, error)) return false;

  const MeshData data[kMeshCount] = {makeBox(), makeSphere(16, 10), makeCylinder(14)};
  for (std::size_t i = 0; i < kMeshCount; ++i) initMesh(meshes_[i][0], data[i]);
  const std::size_t sphere = static_cast<std::size_t>(Mesh::Sphere),
                    cylinder = static_cast<std::size_t>(Mesh::Cylinder);
  initMesh(meshes_[sphere][1], makeSphere(8, 6));
  initMesh(meshes_[sphere][2], makeSphere(6, 4));
  initMesh(meshes_[cylinder][1], makeCylinder(8));
  initMesh(meshes_[cylinder][2], makeCylinder(6));
  glBindVertexArray(0);
  return true;
}

void Renderer::initMesh(MeshBuffers& m, const MeshData& data) {
  glGenVertexArrays(1, &m.vao);
  glBindVertexArray(m.vao);
  glGenBuffers(1, &m.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(float)),
               data.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                        reinterpret_cast<void*>(3 * sizeof(float)));
  glGenBuffers(1, &m.indexBuffer);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
               data.indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<int>(data.indices.size());

  glGenBuffers(1, &m.instanceBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffer);
  const GLsizei stride = kFloatsPerInstance * sizeof(float);
  struct Attribute {
    GLuint location;
    GLint components;
    int offset;  // in floats
  };
  const Attribute attributes[] = {{2, 4, 0},  {3, 4, 4},  {4, 4, 8},  {5, 4, 12}, {6, 3, 16},
                                  {7, 3, 19}, {8, 3, 22}, {9, 4, 25}, {10, 1, 29}};
  for (const Attribute& a : attributes) {
    glEnableVertexAttribArray(a.location);
    glVertexAttribPointer(
        a.location, a.components, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(static_cast<std::uintptr_t>(a.offset) * sizeof(float)));
    glVertexAttribDivisor(a.location, 1);
  }
  glBindVertexArray(0);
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

void Renderer::drawBatch(MeshBuffers& mesh, const std::vector<Instance>& instances) {
  if (instances.empty()) return;
  staging_.resize(instances.size() * kFloatsPerInstance);
  float* out = staging_.data();
  std::size_t count = 0;
  for (const Instance& in : instances) {
    if (!inView(in.model)) continue;  // off screen: skip its vertices altogether
    ++count;
    std::memcpy(out, &in.model[0][0], 16 * sizeof(float));
    // Normals go through the inverse transpose, so stretched shapes still shade right.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(in.model)));
    std::memcpy(out + 16, &n[0][0], 9 * sizeof(float));
    std::memcpy(out + 25, &in.colour[0], 4 * sizeof(float));
    out[29] = in.unlit ? 1.0f : 0.0f;
    out += kFloatsPerInstance;
  }
  if (count == 0) return;
  glBindVertexArray(mesh.vao);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
  const auto bytes = static_cast<GLsizeiptr>(count * kFloatsPerInstance * sizeof(float));
  if (count > mesh.instanceCapacity) {
    mesh.instanceCapacity = std::max(count, mesh.instanceCapacity * 2);
    glBufferData(
        GL_ARRAY_BUFFER,
        static_cast<GLsizeiptr>(mesh.instanceCapacity * kFloatsPerInstance * sizeof(float)),
        nullptr, GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr,
                          static_cast<GLsizei>(count));
}

void Renderer::drawWithDetail(std::size_t kind, const std::vector<Instance>& instances, float focal,
                              glm::vec3 eye) {
  for (auto& l : byDetail_) l.clear();
  const bool box = kind == static_cast<std::size_t>(Mesh::Box);
  for (const Instance& in : instances) {
    if (box) {  // one level: a box is already as simple as it gets
      byDetail_[0].push_back(in);
      continue;
    }
    const float radius =
        0.5f * std::max({glm::length(glm::vec3(in.model[0])), glm::length(glm::vec3(in.model[1])),
                         glm::length(glm::vec3(in.model[2]))});
    const float pixels = radius * focal / std::max(0.1f, glm::length(glm::vec3(in.model[3]) - eye));
    for (std::size_t lod = 0; lod < kLods; ++lod)
      if (pixels >= kDetailPixels[lod]) {
        byDetail_[lod].push_back(in);
        break;
      }
  }
  for (std::size_t lod = 0; lod < kLods; ++lod) drawBatch(meshes_[kind][lod], byDetail_[lod]);
}

void Renderer::draw(const DrawList& list, const glm::mat4& view, const glm::mat4& projection,
                    glm::vec3 eye, int width, int height) {
  glViewport(0, 0, width, height);
  glClearColor(0.62f, 0.78f, 0.93f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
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

  const glm::mat4 viewProj = projection * view;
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
  useProgram(program_, viewProj, eye);
  for (std::size_t i = 0; i < kMeshCount; ++i) drawWithDetail(i, list.opaque[i], focal, eye);

  // Translucent things last, far to near, without writing depth.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (std::size_t i : {std::size_t(2), std::size_t(0), std::size_t(1)}) {
    if (list.blended[i].empty()) continue;
    sorted_ = list.blended[i];
    std::sort(sorted_.begin(), sorted_.end(), [&](const Instance& a, const Instance& b) {
      const glm::vec3 da = glm::vec3(a.model[3]) - eye, db = glm::vec3(b.model[3]) - eye;
      return glm::dot(da, da) > glm::dot(db, db);
    });
    drawWithDetail(i, sorted_, focal, eye);
  }
  glDepthMask(GL_TRUE);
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
