/*
 * Draws the engine's scene into an offscreen target behind a hidden window, and keeps the result
 * in memory or writes it to disk. open() must succeed before render(), which paints one frame and
 * stores its pixels, layout report and view projection in Impl. The accessors and savePng() only
 * read that stored state, so they describe the latest render, not the engine's present state.
 */
#include "frontend/Snapshot.h"

#include <SDL2/SDL.h>
#include <imgui.h>

#include "frontend/Gl.h"
#include "frontend/Painter.h"
#include "frontend/Png.h"
#include "frontend/Renderer.h"

namespace frontend {

struct Snapshot::Impl {
  // Members would be destroyed only after this body, when the GL context is already gone, so
  // target and painter are reset by hand while both contexts are current. The checks let an open()
  // that stopped halfway release just what it had made.
  ~Impl() {
    if (gl) SDL_GL_MakeCurrent(window, gl);
    if (imgui) ImGui::SetCurrentContext(imgui);
    target.reset();
    painter.reset();
    if (imgui) ImGui::DestroyContext(imgui);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  std::unique_ptr<Painter> painter;
  std::unique_ptr<OffscreenTarget> target;
  std::vector<std::uint8_t> pixels;
  LayoutReport layout;
  glm::mat4 viewProjection{1.0f};
  std::string device;
  bool video = false;
  int width = 0, height = 0;
};

Snapshot::Snapshot() : impl_(std::make_unique<Impl>()) {}
// Defaulted here because unique_ptr can delete Impl only where its definition is complete.
Snapshot::~Snapshot() = default;

bool Snapshot::open(int width, int height, std::string* error) {
  Impl& s = *impl_;
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    if (error) *error = "image size must be from 1x1 to 8192x8192";
    return false;
  }
  s.width = width;
  s.height = height;
  if (!startVideo(false, error)) return false;
  // Set only once video has started, so the destructor never quits a subsystem this object did not
  // start.
  s.video = true;
  requestGl();
  // The window exists to own the GL context; its 64x64 size does not limit the picture, which
  // takes its size from the target.
  s.window =
      SDL_CreateWindow("minimart snapshot", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) {
    if (error) *error = std::string("cannot make a drawing surface: ") + SDL_GetError();
    return false;
  }
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) {
    if (error)
      *error = std::string("the graphics driver gave no version ") + kGlName +
               " context: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(s.window, s.gl);
  s.imgui = makeImGui();
  ImGui::SetCurrentContext(s.imgui);
  s.painter = std::make_unique<Painter>();
  if (!s.painter->init(error)) return false;
  s.device = s.painter->renderer().deviceName();
  s.target = std::make_unique<OffscreenTarget>();
  return s.target->create(width, height, error);
}

// Before open() has made the painter the wording is dropped, not kept for later, so call this
// after open().
void Snapshot::setWording(Wording wording) {
  if (impl_->painter) impl_->painter->hud().setWording(std::move(wording));
}

// The stored pixels still have the old size until the next render(), so render again before
// savePng().
bool Snapshot::resize(int width, int height, std::string* error) {
  Impl& s = *impl_;
  if (!s.gl) {
    if (error) *error = "the snapshot is not open";
    return false;
  }
  if (width < 1 || height < 1 || width > 8192 || height > 8192) {
    if (error) *error = "image size must be from 1x1 to 8192x8192";
    return false;
  }
  // Assigning the new target destroys the old one, which needs this context current.
  SDL_GL_MakeCurrent(s.window, s.gl);
  s.width = width;
  s.height = height;
  s.target = std::make_unique<OffscreenTarget>();
  return s.target->create(width, height, error);
}

void Snapshot::render(platform::Engine& engine, const Pointer* pointer) {
  Impl& s = *impl_;
  SDL_GL_MakeCurrent(s.window, s.gl);
  ImGui::SetCurrentContext(s.imgui);
  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(s.width), static_cast<float>(s.height));
  io.DisplayFramebufferScale = ImVec2(1.0f, 1.0f);
  io.DeltaTime = 1.0f / 60.0f;
  // Without a pointer nothing hovers and nothing is clicked.
  io.MousePos =
      pointer ? ImVec2(pointer->position.x, pointer->position.y) : ImVec2(-FLT_MAX, -FLT_MAX);
  // ImGui sees a press or release as a change between frames, so acting out a click takes one
  // render with down set and another without.
  io.MouseDown[0] = pointer && pointer->down;
  s.target->bind();
  Painter::Options po;
  po.width = s.width;
  po.height = s.height;
  po.snapCamera = true;
  po.interactive = pointer != nullptr;
  po.report = &s.layout;
  s.painter->paint(engine, po);
  s.viewProjection = s.painter->viewProjection();
  s.target->read(s.pixels);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

const std::vector<std::uint8_t>& Snapshot::pixels() const {
  return impl_->pixels;
}
int Snapshot::width() const {
  return impl_->width;
}
int Snapshot::height() const {
  return impl_->height;
}
glm::mat4 Snapshot::viewProjection() const {
  return impl_->viewProjection;
}
const std::string& Snapshot::deviceName() const {
  return impl_->device;
}
// Needs the painter from open(); unlike stick(), it has no fallback value.
const RenderStats& Snapshot::renderStats() const {
  return impl_->painter->renderer().stats();
}

glm::vec2 Snapshot::stick() const {
  return impl_->painter ? impl_->painter->hud().stick() : glm::vec2(0.0f);
}

void Snapshot::forgetPlaces() {
  if (impl_->painter) impl_->painter->hud().forgetPlaces();
}

const LayoutReport& Snapshot::layout() const {
  return impl_->layout;
}

// The layout goes beside the image, so "a.png" gets "a.png.json", and it is written only if the
// image was.
bool Snapshot::savePng(const std::string& path, std::string* error) const {
  return writePng(path, impl_->width, impl_->height, impl_->pixels, error) &&
         writeLayout(path + ".json", impl_->layout, error);
}

bool renderToPng(platform::Engine& engine, const std::string& path, int width, int height,
                 std::string* error, const Wording& wording) {
  Snapshot shot;
  if (!shot.open(width, height, error)) return false;
  shot.setWording(wording);
  shot.render(engine);
  return shot.savePng(path, error);
}

}  // namespace frontend
