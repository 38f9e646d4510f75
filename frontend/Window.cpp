/*
 * Runs the game in an SDL window: each pass turns events and held controls into engine input,
 * steps the engine, plays the sounds it raised and paints its state. The state shared by these
 * steps sits in one Impl, where `paused` and `quit` may be set by events, the menu or the caller
 * and are read by the next step that cares. Opening must succeed before a frame is run, since the
 * painter, contexts and device baseline are built there. The free function at the end wraps this
 * in a timed loop and quits the engine once the window is gone.
 */
#include "frontend/Window.h"

#include <SDL2/SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "frontend/Controls.h"
#include "frontend/Gl.h"
#include "frontend/Painter.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Sound.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/Ui.h"

namespace frontend {

namespace {

constexpr double kLongestFrame =
    0.25;  ///< s: a stall (window dragged, debugger) is not played as a jump
constexpr float kShakeSeconds = 0.35f;

}  // namespace

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------
struct Window::Impl {
  explicit Impl(platform::Engine& e) : engine(e) {}
  // Undoes open() in reverse, testing what each stage left behind, so an open() that failed
  // halfway is cleaned up by the same code. Both contexts are made current first because the
  // painter is released while they still exist; the window goes after its GL context, and the
  // video subsystem last.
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

  // Must outlive the window: the destructor still calls it to end audio capture.
  platform::Engine& engine;
  WindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* imgui = nullptr;
  std::unique_ptr<Painter> painter;
  AudioPlayer audio;
  SDL_GameController* pad = nullptr;
  // Each is set once its stage of open() has succeeded, and tells the destructor what to undo.
  bool video = false, controllers = false, sdlBackend = false, capturing = false;
  // `paused` is the state wanted; `popupOpen` is what ImGui has been told. pauseMenu() brings the
  // second into line with the first.
  bool paused = false, popupOpen = false, quit = false, fullscreen = false;
  // -1 matches neither 0 nor 1, so the first followDevice() with a device sets the interval.
  int swapInterval = -1;
  std::uint64_t vibrations = 0;
  std::string device;
};

// On failure returns false and leaves the finished stages in place for the destructor. Audio
// capture is switched on only after the last stage that can fail, so a failed open leaves the
// engine's capture alone.
bool Window::Impl::open(const WindowOptions& o, std::string* error) {
  options = o;
  if (!startVideo(true, error)) return false;
  video = true;
  controllers = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;  // no gamepads is fine
  // Comes before SDL_CreateWindow because SDL applies the GL attributes when it creates the
  // window.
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
    if (error)
      *error = std::string("the graphics driver gave no version ") + kGlName +
               " context: " + SDL_GetError();
    return false;
  }
  SDL_GL_MakeCurrent(window, gl);
  imgui = makeImGui();
  ImGui::SetCurrentContext(imgui);
  if (!ImGui_ImplSDL2_InitForOpenGL(window, gl)) {
    if (error) *error = "the window's input handling did not start";
    return false;
  }
  sdlBackend = true;
  painter = std::make_unique<Painter>();
  if (!painter->init(error)) return false;
  device = painter->renderer().deviceName();
  painter->hud().setWording(o.wording);
  if (o.fullscreen) setFullscreen(true);
  if (o.sound) audio.open(nullptr);  // without an audio device the game is silent, not broken
  engine.setAudioCapture(true);
  capturing = true;
  // Takes the present count as the baseline, so vibrations from before the window opened do not
  // shake the first frame.
  if (const platform::Device* d = engine.services().device) vibrations = d->vibrations();
  followDevice();
  return true;
}

void Window::Impl::setFullscreen(bool on) {
  // The flag changes only when SDL reports success (0), so F11 and the menu's caption keep
  // matching the real window.
  if (SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen = on;
}

void Window::Impl::onKey(const SDL_KeyboardEvent& key) {
  // Without this, holding Escape or F11 would flip the state over and over.
  if (key.repeat) return;
  const SDL_Keycode sym = key.keysym.sym;
  if (sym == SDLK_ESCAPE) {
    paused = !paused;
    return;
  }
  if (sym == SDLK_F11) return setFullscreen(!fullscreen);
  // Escape and F11 are handled above, so they work while paused; keys that press game buttons do
  // not.
  if (paused) return;
  const std::string_view caption = keyCaption(sym);
  if (caption.empty()) return;
  painter->gatherUi(engine);  // what is shown now, after the last frame's clicks
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  ScreenPlan plan;
  // Planned at the drawable size that frame() paints with, at least 1 by 1, so a button counts as
  // reachable by the layout the player sees.
  planScreen(painter->ui(), glm::vec2(std::max(w, 1), std::max(h, 1)), plan);
  if (platform::Button* b = findReachableButton(painter->ui(), plan, caption))
    static_cast<void>(b->click());  // a key for a button that refuses does nothing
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
        // The first gamepad is kept and others are ignored while it is connected. Here `which` is
        // a device index; in the removal event it is an instance id, hence the different lookup
        // there.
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
  // Scancodes name key positions, so the WASD block stays in place on other keyboard layouts.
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
  // Every non-zero count becomes an interval of 1: a count of 2 still waits for one refresh.
  const int want = d->vSyncCount() == 0 ? 0 : 1;
  if (want != swapInterval) {
    SDL_GL_SetSwapInterval(want);
    swapInterval = want;
  }
  // Compares running counts, so several vibrations between two frames give one shake: going from 3
  // to 5 shakes once, for 0.35 s.
  if (d->vibrations() > vibrations) {
    painter->camera().shake(kShakeSeconds);
    // Low-frequency motor at about 31%, high-frequency at 75%, for 250 ms.
    if (pad) SDL_GameControllerRumble(pad, 0x5000, 0xC000, 250);
  }
  vibrations = d->vibrations();
}

void Window::Impl::pauseMenu() {
  // Goes on while the popup is open even if `paused` was cleared elsewhere (Escape, setPaused),
  // because the popup can only be closed from inside its own Begin/End block below.
  if (!paused && !popupOpen) return;
  if (paused && !popupOpen) {
    ImGui::OpenPopup("Paused");
    popupOpen = true;
  }
  const ImVec2 display = ImGui::GetIO().DisplaySize;
  ImGui::SetNextWindowPos(ImVec2(0.5f * display.x, 0.5f * display.y), ImGuiCond_Always,
                          ImVec2(0.5f, 0.5f));
  const ImGuiWindowFlags flags = ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoMove |
                                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoTitleBar;
  // The game's own look: its panel, its buttons, round corners.
  const float scale = std::max(0.6f, std::min(display.x / 1280.0f, display.y / 720.0f));
  ImGui::PushStyleColor(ImGuiCol_PopupBg, ImVec4(0.10f, 0.12f, 0.16f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.16f, 0.40f, 0.70f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.24f, 0.50f, 0.82f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.12f, 0.32f, 0.58f, 1.0f));
  ImGui::PushStyleColor(ImGuiCol_ModalWindowDimBg, ImVec4(0.0f, 0.0f, 0.0f, 0.55f));
  // On a 1920 by 1080 display the scale is 1.5 and the corners are 18 pixels; at 640 by 360 the
  // ratio 0.5 is raised to 0.6, giving 7.2.
  ImGui::PushStyleVar(ImGuiStyleVar_WindowRounding, 12.0f * scale);
  ImGui::PushStyleVar(ImGuiStyleVar_FrameRounding, 8.0f * scale);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(28.0f * scale, 24.0f * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(12.0f * scale, 14.0f * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(12.0f * scale, 14.0f * scale));
  ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
  if (ImGui::BeginPopupModal("Paused", nullptr, flags)) {
    // Text and button width never shrink below their 720p size, unlike the padding and corners.
    // The font scale is set before the title is measured, so the centring uses the enlarged text.
    ImGui::SetWindowFontScale(1.4f * std::max(1.0f, scale));
    const ImVec2 size(300.0f * std::max(1.0f, scale), 0.0f);
    const char* title = "Paused";
    ImGui::SetCursorPosX(0.5f * (ImGui::GetWindowWidth() - ImGui::CalcTextSize(title).x));
    ImGui::TextUnformatted(title);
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
  // Must match the six style variables and five colours pushed above, and runs whether or not the
  // popup was drawn.
  ImGui::PopStyleVar(6);
  ImGui::PopStyleColor(5);
}

bool Window::Impl::frame(double dt, const std::function<void(double)>& beforeFrame) {
  // Another window or a Snapshot may have made its own contexts current since the last frame.
  SDL_GL_MakeCurrent(window, gl);
  ImGui::SetCurrentContext(imgui);
  // A 3 s stall is played as 0.25 s, and a negative time as 0.
  dt = std::clamp(dt, 0.0, kLongestFrame);
  pollEvents();
  if (quit) return false;
  // While paused the engine is not stepped and `beforeFrame` is not called, but events, device
  // changes and painting go on, so the menu stays usable.
  if (!paused) {
    engine.input().stick = heldStick();
    if (beforeFrame) beforeFrame(dt);  // a bot may steer over the player's input
    playSounds();
    engine.step(dt);
    playSounds();
  }
  followDevice();
  // Read after the step and then cleared, so one press pauses once; the menu shows in this frame's
  // paint and stepping stops from the next.
  if (engine.input().pauseAsked) {  // the pause button on the screen
    engine.input().pauseAsked = false;
    paused = true;
  }
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window, &w, &h);
  ImGui_ImplSDL2_NewFrame();
  Painter::Options po;
  po.width = std::max(w, 1);
  po.height = std::max(h, 1);
  po.dt = static_cast<float>(dt);
  po.interactive = !paused;
  // The menu is drawn from a callback because its ImGui calls need the frame that the painter has
  // in progress.
  painter->paint(engine, po, [this] { pauseMenu(); });
  SDL_GL_SwapWindow(window);
  // The menu's Quit button sets the flag during the paint above, so it is tested again here.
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
const RenderStats& Window::renderStats() const {
  // Needs a successful open(): the painter is null before it.
  return impl_->painter->renderer().stats();
}

void Window::countPixels(bool on) {
  impl_->painter->renderer().countPixels(on);
}

// Tries only the video start, so open() can still fail later, at the GL context for instance. The
// quit pairs with that start.
bool canOpenWindow(std::string* why) {
  if (!startVideo(true, why)) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

int runWindow(platform::Engine& engine, const WindowOptions& options,
              std::function<void(double)> beforeFrame, std::string* error) {
  using Clock = std::chrono::steady_clock;
  {
    // The inner scope destroys the window before engine.quit(). When opening fails the engine is
    // not quit, so the caller can still run it headless.
    Window window(engine);
    if (!window.open(options, error)) return kNoWindow;
    // A cap of 120 gives a period of about 8.33 ms; zero or less gives no wait.
    const auto period = options.fpsCap > 0
                            ? std::chrono::duration_cast<Clock::duration>(
                                  std::chrono::duration<double>(1.0 / options.fpsCap))
                            : Clock::duration::zero();
    auto last = Clock::now();
    for (;;) {
      const auto start = Clock::now();
      // Measured from start to start, so it includes the sleep: a 3 ms frame under a 120 cap steps
      // the engine by about 8.33 ms.
      const double dt = std::chrono::duration<double>(start - last).count();
      last = start;
      if (!window.frame(dt, beforeFrame)) break;
      // A frame that overran its period has a wake time already past, so the next one starts at
      // once.
      if (period > Clock::duration::zero()) std::this_thread::sleep_until(start + period);
    }
  }
  engine.quit();
  return 0;
}

}  // namespace frontend
