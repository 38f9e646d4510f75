#include "frontend/Window.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "frontend/Camera.h"
#include "frontend/Controls.h"
#include "frontend/Gl.h"
#include "frontend/Hud.h"
#include "frontend/Renderer.h"
#include "frontend/SceneView.h"
#include "frontend/Sound.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace frontend {

namespace {

constexpr double kLongestFrame =
    0.25;  ///< s: a stall (window dragged, debugger) is not played as a jump
constexpr float kShakeSeconds = 0.35f;

/// Starts SDL's video. With `needDisplay`, SDL's display-less drivers do not count.
bool startVideo(bool needDisplay, std::string* why) {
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

/// OpenGL 3.3 core on the desktop; OpenGL ES 3.0 (WebGL2) in the browser.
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

/// Draws a frame of the engine's state: the 3D scene, then the screen layer.
class Painter {
 public:
  ~Painter() {
    if (initialised_) ImGui_ImplOpenGL3_Shutdown();
  }
  /// With the GL and ImGui contexts current.
  bool init(std::string* error) {
    if (!renderer_.init(error)) return false;
    hud_.loadFonts();
    if (!ImGui_ImplOpenGL3_Init(kImGuiShaderVersion)) {
      if (error) *error = "ImGui's OpenGL 3 renderer did not start";
      return false;
    }
    initialised_ = true;
    return true;
  }

  void gatherUi(const platform::Engine& engine) {
    ui_.clear();
    if (engine.scene()) collectUi(*engine.scene(), ui_);
    collectUi(engine.persistentScene(), ui_);  // what survives loads (ad overlays) sits on top
  }

  /// After the platform backend's NewFrame (if any). `overlay` adds more ImGui content.
  void paint(platform::Engine& engine, int width, int height, float dt, bool snapCamera,
             bool interactive, const std::function<void()>& overlay) {
    list_.clear();
    const float t = engine.time().time();
    if (engine.scene()) collectScene(*engine.scene(), t, list_);
    collectScene(engine.persistentScene(), t, list_);
    if (snapCamera)
      camera_.snap(list_);
    else
      camera_.update(list_, dt);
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
    const float aspect = static_cast<float>(width) / static_cast<float>(std::max(height, 1));
    const glm::mat4 view = camera_.view(), projection = camera_.projection(aspect);
    viewProjection_ = projection * view;
    renderer_.draw(list_, view, projection, camera_.pose().eye, width, height);

    gatherUi(engine);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    Hud::Frame f;
    // The screen layer is laid out in the pointer's units (the window's size),
    // which on a high-density screen are fewer than the drawn pixels.
    const ImVec2 shown = ImGui::GetIO().DisplaySize;
    f.display = glm::vec2(shown.x, shown.y);
    f.viewProjection = viewProjection_;
    f.interactive = interactive;
    f.defaultStick = list_.player && !list_.playerHeld;
    hud_.build(ui_, list_, f);
    if (overlay) overlay();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  }

  const std::vector<UiElement>& ui() const { return ui_; }
  CameraRig& camera() { return camera_; }
  Hud& hud() { return hud_; }
  const Renderer& renderer() const { return renderer_; }
  glm::mat4 viewProjection() const { return viewProjection_; }

 private:
  Renderer renderer_;
  Hud hud_;
  CameraRig camera_;
  DrawList list_;
  std::vector<UiElement> ui_;
  std::vector<glm::vec3> occludedTargets_;
  glm::mat4 viewProjection_{1.0f};
  bool initialised_ = false;
};

}  // namespace

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------
struct Window::Impl {
  explicit Impl(platform::Engine& e) : engine(e) {}
  ~Impl() {
    if (capturing) engine.setAudioCapture(false);  // nobody plays them any more
    if (gl) SDL_GL_MakeCurrent(window, gl);
    if (imgui) ImGui::SetCurrentContext(imgui);
    painter.reset();
    if (sdlBackend) ImGui_ImplSDL2_Shutdown();
    if (imgui) ImGui::DestroyContext(imgui);
    if (pad) SDL_GameControllerClose(pad);
    if (gl) SDL_GL_DeleteContext(gl);
    if (window) SDL_DestroyWindow(window);
    if (controllers) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  bool open(const WindowOptions& o, std::string* error);
  bool frame(double dt, const std::function<void(double)>& beforeFrame);
  void pollEvents();
  void onKey(const SDL_KeyboardEvent& key);
  glm::vec2 heldStick() const;
  void playSounds();
  void followDevice();
  void setFullscreen(bool on);
  void pauseMenu();

  platform::Engine& engine;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  std::unique_ptr<Painter> painter;
  AudioPlayer audio;
  SDL_GameController* pad = nullptr;
  bool video = false, controllers = false, sdlBackend = false, capturing = false;
  bool paused = false, popupOpen = false, quit = false, fullscreen = false;
  int swapInterval = -1;
  std::uint64_t vibrations = 0;
  std::string device;
};

bool Window::Impl::open(const WindowOptions& o, std::string* error) {
  options = o;
  if (!startVideo(true, error)) return false;
  video = true;
  controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;  // no gamepads is fine
  requestGl();
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas; it is drawn at the screen's own pixel density.
  flags |= SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
  window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                            std::max(o.width, 64), std::max(o.height, 64), flags);
  if (!window) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  gl = SDL_GL_CreateContext(window);
  if (!gl) {
    if (error) *error = std::string("no ") + kGlName + " context: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window, gl);
  imgui = makeImGui();
  ImGui::SetCurrentContext(imgui);
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl)) {
    if (error) *error = "ImGui's SDL backend did not start";
    return false;
  }
  sdlBackend = true;
  painter = std::make_unique<Painter>();
  if (!painter->init(error)) return false;
  device = painter->renderer().deviceName();
  if (o.fullscreen) setFullscreen(true);
  if (o.sound) audio.open(nullptr);  // without an audio device the game is silent, not broken
  engine.setAudioCapture(true);
  capturing = true;
  if (const platform::Device* d = engine.services().device) vibrations = d->vibrations();
  followDevice();
  return true;
}

void Window::Impl::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
}

void Window::Impl::onKey(const SDL_KeyboardEvent& key) {
  if (key.repeat) return;
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_ESCAPE) {
    paused = !paused;
    return;
  }
  if (sym == SDLK_F11) return setFullscreen(!fullscreen);
  if (paused) return;
  const std::string_view caption = keyCaption(sym);
  if (caption.empty()) return;
  painter->gatherUi(engine);  // what is shown now, after the last frame's clicks
  if (platform::Button* b = findShownButton(painter->ui(), caption)) b->click();
}

void Window::Impl::pollEvents() {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) {
    ImGui_ImplSDL2_ProcessEvent(&ev);
    switch (ev.type) {
      case SDL_QUIT:
        quit = true;
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_CLOSE &&
            ev.window.windowID == SDL_GetWindowID(window))
          quit = true;
        break;
      case SDL_KEYDOWN:
        onKey(ev.key);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (!pad) pad = SDL_GameControllerOpen(ev.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (pad && ev.cdevice.which == SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))) {
          SDL_GameControllerClose(pad);
          pad = nullptr;
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        if (ev.cbutton.button == SDL_CONTROLLER_BUTTON_START) paused = !paused;
        break;
      default:
        break;
    }
  }
}

glm::vec2 Window::Impl::heldStick() const {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  const glm::vec2 keys = keyStick(
      k[SDL_SCANCODE_W] || k[SDL_SCANCODE_UP], k[SDL_SCANCODE_S] || k[SDL_SCANCODE_DOWN],
      k[SDL_SCANCODE_A] || k[SDL_SCANCODE_LEFT], k[SDL_SCANCODE_D] || k[SDL_SCANCODE_RIGHT]);
  glm::vec2 padValue(0.0f);
  if (pad) {
    padValue = padStick(SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
                        SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY));
    padValue += keyStick(SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP),
                         SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                         SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT),
                         SDL_GameControllerGetButton(pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
  }
  return combineSticks(keys, padValue, painter->hud().stick());
}

void Window::Impl::playSounds() {
  // Taken before every step too: a clip's name lives only as long as its scene.
  for (const platform::AudioEvent& e : engine.takeAudioEvents()) audio.play(soundFor(e.clip));
}

void Window::Impl::followDevice() {
  const platform::Device* d = engine.services().device;
  if (!d) return;
  const int want = d->vSyncCount() == 0 ? 0 : 1;
  if (want != swapInterval) {
    SDL_GL_SetSwapInterval(want);
    swapInterval = want;
  }
  if (d->vibrations() > vibrations) {
    painter->camera().shake(kShakeSeconds);
    if (pad) SDL_GameControllerRumble(pad, 0x5000, 0xC000, 250);
  }
  vibrations = d->vibrations();
}

void Window::Impl::pauseMenu() {
  if (!paused && !popupOpen) return;
  if (paused && !popupOpen) {
    ImGui::OpenPopup("Paused");
    popupOpen = true;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.5f * display.x, 0.5f * display.y), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings;
  if (ImGui::BeginPopupModal("Paused", nullptr, flags)) {
    const float scale = std::max(1.0f, std::min(display.x / 1280.0f, display.y / 720.0f));
    ImGui::SetWindowFontScale(1.4f * scale);
    const ImVec2 size(260.0f * scale, 0.0f);
    if (ImGui::Button("Resume", size)) paused = false;
    if (ImGui::Button(audio.muted() ? "Sound: off" : "Sound: on", size))
      audio.setMuted(!audio.muted());
    if (ImGui::Button(fullscreen ? "Windowed" : "Fullscreen", size)) setFullscreen(!fullscreen);
    if (ImGui::Button("Quit", size)) quit = true;
    if (!paused) {
      ImGui::CloseCurrentPopup();
      popupOpen = false;
    }
    ImGui::EndPopup();
  }
}

bool Window::Impl::frame(double dt, const std::function<void(double)>& beforeFrame) {
  SDL_GL_MakeCurrent(window, gl);
  ImGui::SetCurrentContext(imgui);
  dt = std::clamp(dt, 0.0, kLongestFrame);
  pollEvents();
  if (quit) return false;
  if (!paused) {
    engine.input().stick = heldStick();
    if (beforeFrame) beforeFrame(dt);  // a bot may steer over the player's input
    playSounds();
    engine.step(dt);
    playSounds();
  }
  followDevice();
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  ImGui_ImplSDL2_NewFrame();
  painter->paint(engine, std::max(w, 1), std::max(h, 1), static_cast<float>(dt), false, !paused,
                 [this] { pauseMenu(); });
  SDL_GL_SwapWindow(window);
  return !quit;
}

Window::Window(platform::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
Window::~Window() = default;
bool Window::open(const WindowOptions& options, std::string* error) {
  return impl_->open(options, error);
}
bool Window::frame(double realSeconds, const std::function<void(double)>& beforeFrame) {
  return impl_->frame(realSeconds, beforeFrame);
}
bool Window::paused() const {
  return impl_->paused;
}
void Window::setPaused(bool paused) {
  impl_->paused = paused;
}
const std::string& Window::deviceName() const {
  return impl_->device;
}

bool canOpenWindow(std::string* why) {
  if (!startVideo(true, why)) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int runWindow(platform::Engine& engine, const WindowOptions& options,
              std::function<void(double)> beforeFrame, std::string* error) {
  using Clock = std::chrono::steady_clock;
  {
    Window window(engine);
    if (!window.open(options, error)) return kNoWindow;
    const auto period = options.fpsCap > 0
                            ? std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / options.fpsCap))
                            : Clock::duration::zero();
    auto last = Clock::now();
    for (;;) {
      const auto start = Clock::now();
      const double dt = std::chrono::duration<double>(start - last).count();
      last = start;
      if (!window.frame(dt, beforeFrame)) break;
      if (period > Clock::duration::zero()) std::this_thread::sleep_until(start + period);
    }
  }
  engine.quit();
  return 0;
}

// ---------------------------------------------------------------------------
// Snapshot
// ---------------------------------------------------------------------------
struct Snapshot::Impl {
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
  glm::mat4 viewProjection{1.0f};
  std::string device;
  bool video = false;
  int width = 0, height = 0;
};

Snapshot::Snapshot() : impl_(std::make_unique<Impl>()) {}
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
  s.video = true;
  requestGl();
  s.window =
      SDL_CreateWindow("minimart snapshot", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!s.window) {
    if (error) *error = std::string("cannot make a GL surface: ") + SDL_GetError();
    return false;
  }
  s.gl = SDL_GL_CreateContext(s.window);
  if (!s.gl) {
    if (error) *error = std::string("no ") + kGlName + " context: " + SDL_GetError();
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
  io.MouseDown[0] = pointer && pointer->down;
  s.target->bind();
  s.painter->paint(engine, s.width, s.height, 0.0f, true, pointer != nullptr, {});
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

}  // namespace frontend
