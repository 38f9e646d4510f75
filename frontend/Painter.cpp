#include "frontend/Painter.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "frontend/Gl.h"
#include "platform/Engine.h"

namespace frontend {

bool startVideo(bool needDisplay, std::string* why) {
#ifndef __EMSCRIPTEN__  // the browser has one video driver, its canvas
  // SDL tries its drivers in turn, and the ones that find no server print
  // about it; the environment already says which one can work.
  const auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  if (!set("SDL_VIDEODRIVER") && !set("WAYLAND_DISPLAY")) {
    if (set("DISPLAY")) {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    } else if (needDisplay) {
      if (why) *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    } else {
      SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    }
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = std::string("no display: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (needDisplay && driver &&
      (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
    if (why) *why = "no display (neither DISPLAY nor WAYLAND_DISPLAY leads to a desktop)";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  return true;
}

void requestGl() {
#ifdef __EMSCRIPTEN__
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
}

ImGuiContext* makeImGui() {
  ImGuiContext* previous = ImGui::GetCurrentContext();
  ImGuiContext* ctx = ImGui::CreateContext();
  ImGui::SetCurrentContext(ctx);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  ImGui::StyleColorsDark();
  ImGuiStyle& style = ImGui::GetStyle();
  style.DisabledAlpha = 1.0f;  // screen widgets out of the pointer's reach look the same
  style.WindowRounding = 10.0f;
  style.FrameRounding = 6.0f;
  style.Colors[ImGuiCol_FrameBg] = ImVec4(0.16f, 0.18f, 0.24f, 0.95f);
  style.Colors[ImGuiCol_SliderGrab] = ImVec4(0.95f, 0.75f, 0.25f, 1.0f);
  style.Colors[ImGuiCol_SliderGrabActive] = ImVec4(1.0f, 0.85f, 0.35f, 1.0f);
  style.Colors[ImGuiCol_ModalWindowDimBg] =
      ImVec4(0.0f, 0.0f, 0.0f, 0.45f);  // behind the pause menu
  if (previous) ImGui::SetCurrentContext(previous);
  return ctx;
}

Painter::~Painter() {
  if (initialised_) ImGui_ImplOpenGL3_Shutdown();
}

bool Painter::init(std::string* error) {
  if (!renderer_.init(error)) return false;
  hud_.loadFonts();
  if (!ImGui_ImplOpenGL3_Init(kImGuiShaderVersion)) {
    if (error) *error = "the window's screen drawing did not start";
    return false;
  }
  initialised_ = true;
  return true;
}

void Painter::gatherUi(const platform::Engine& engine) {
  ui_.clear();
  if (engine.scene()) collectUi(*engine.scene(), ui_);
  collectUi(engine.persistentScene(), ui_);
}

namespace {

/// The area of triangle (a, b, c) within the rect [lo, hi] (in pixels).
double clippedArea(ImVec2 a, ImVec2 b, ImVec2 c, ImVec2 lo, ImVec2 hi) {
  // The triangle cut by each of the rect's four sides in turn.
  ImVec2 in[9] = {a, b, c}, out[9];
  int n = 3;
  for (int side = 0; side < 4 && n > 0; ++side) {
    auto inside = [&](ImVec2 p) {
      switch (side) {
        case 0:
          return p.x >= lo.x;
        case 1:
          return p.x <= hi.x;
        case 2:
          return p.y >= lo.y;
        default:
          return p.y <= hi.y;
      }
    };
    auto cross = [&](ImVec2 p, ImVec2 q) {
      const float edge = side == 0 ? lo.x : side == 1 ? hi.x : side == 2 ? lo.y : hi.y;
      const float pv = side < 2 ? p.x : p.y, qv = side < 2 ? q.x : q.y;
      const float t = (edge - pv) / (qv - pv);
      return ImVec2(p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t);
    };
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ImVec2 p = in[i], q = in[(i + 1) % n];
      if (inside(p)) out[m++] = p;
      if (inside(p) != inside(q)) out[m++] = cross(p, q);
    }
    n = m;
    for (int i = 0; i < n; ++i) in[i] = out[i];
  }
  double twice = 0;
  for (int i = 0; i < n; ++i) {
    const ImVec2 p = in[i], q = in[(i + 1) % n];
    twice += static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y;
  }
  return std::abs(twice) / 2;
}

/// Pixels the screen layer blends: every triangle ImGui drew, within its
/// command's clip rect, in framebuffer pixels.
double blendedArea(const ImDrawData& data) {
  const ImVec2 scale = data.FramebufferScale;
  double area = 0;
  for (int l = 0; l < data.CmdListsCount; ++l) {
    const ImDrawList& list = *data.CmdLists[l];
    for (const ImDrawCmd& cmd : list.CmdBuffer) {
      if (cmd.UserCallback) continue;
      const ImVec2 lo((cmd.ClipRect.x - data.DisplayPos.x) * scale.x,
                      (cmd.ClipRect.y - data.DisplayPos.y) * scale.y);
      const ImVec2 hi((cmd.ClipRect.z - data.DisplayPos.x) * scale.x,
                      (cmd.ClipRect.w - data.DisplayPos.y) * scale.y);
      for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
        ImVec2 v[3];
        for (int k = 0; k < 3; ++k) {
          const ImVec2 p =
              list
                  .VtxBuffer[static_cast<int>(
                      cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])]
                  .pos;
          v[k] = ImVec2((p.x - data.DisplayPos.x) * scale.x, (p.y - data.DisplayPos.y) * scale.y);
        }
        area += clippedArea(v[0], v[1], v[2], lo, hi);
      }
    }
  }
  return area;
}

}  // namespace

void Painter::paint(platform::Engine& engine, const Options& o,
                    const std::function<void()>& overlay) {
  list_.clear();
  const float t = engine.time().time();
  if (engine.scene()) collectScene(*engine.scene(), t, list_);
  collectScene(engine.persistentScene(), t, list_);
  const float aspect = static_cast<float>(o.width) / static_cast<float>(std::max(o.height, 1));
  if (o.snapCamera)
    camera_.snap(list_, aspect);
  else
    camera_.update(list_, o.dt, aspect);
  if (list_.player) {
    // Walls between the camera and the player (or the floor around it)
    // turn see-through, so the player keeps its way in sight at the door.
    const glm::vec3 at = list_.player->position();
    occludedTargets_.assign({at + glm::vec3(0, 0.3f, 0), at + glm::vec3(0, 1.2f, 0),
                             at + glm::vec3(0, 1.8f, 0), at + glm::vec3(-1.5f, 0.3f, 0),
                             at + glm::vec3(1.5f, 0.3f, 0), at + glm::vec3(0, 0.3f, 2.0f)});
    list_.fadeOccluders(camera_.pose().eye, occludedTargets_);
  }
  list_.hideOccludedLabels(camera_.pose().eye);
  const glm::mat4 view = camera_.view(), projection = camera_.projection(aspect);
  viewProjection_ = projection * view;
  renderer_.draw(list_, view, projection, camera_.pose().eye, o.width, o.height);

  gatherUi(engine);
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  Hud::Frame f;
  // The screen layer is laid out in the pointer's units (the window's size),
  // which on a high-density screen are fewer than the drawn pixels.
  const ImVec2 shown = ImGui::GetIO().DisplaySize;
  f.display = glm::vec2(shown.x, shown.y);
  f.viewProjection = viewProjection_;
  f.interactive = o.interactive;
  f.defaultStick = list_.player && !list_.playerHeld;
  f.report = o.report;
  f.seconds = engine.time().realtime();
  hud_.build(ui_, list_, f);
  if (overlay) overlay();
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  if (renderer_.countsPixels()) renderer_.noteBlendedPixels(blendedArea(*ImGui::GetDrawData()));
}

}  // namespace frontend
