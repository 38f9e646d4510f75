// Frame time of the window at 1280x720: events, one engine step, the 3D
// draw, the screen layer and the buffer swap, as the game loop runs it
// (uncapped). Under Xvfb this measures Mesa's software renderer (llvmpipe).
// Runs on the display in DISPLAY, or starts a private Xvfb.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/Bot.h"
#include "examples/DemoScene.h"
#include "frontend/Camera.h"
#include "frontend/DrawList.h"
#include "frontend/Renderer.h"
#include "frontend/SceneView.h"
#include "frontend/ScreenLayout.h"
#include "frontend/Snapshot.h"
#include "frontend/Window.h"
#include "scenes/Scenes.h"
#include "tests/frontend/XvfbDisplay.h"
#include "tests/support/TestGame.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

double processCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

/// One timed window frame. Kept out of line so that a profiler can count the
/// timed frames alone (for example callgrind's --toggle-collect=*timedFrame*),
/// without the warm-up frames that compile the renderer's shaders.
[[gnu::noinline]] void timedFrame(frontend::Window& window,
                                  const std::function<void(double)>& drive) {
  window.frame(kFrame, drive);
}

enum class Content { Showroom, BusyStore, GameStore };

/// A game at a busy moment: the demo scenes as built, or the real store
/// after the bot has played it for a while (and keeps playing every frame).
struct Setup {
  testing_support::TestGame game;
  scenes::GameSettings settings;
  std::unique_ptr<app::Bot> bot;

  explicit Setup(Content c) {
    if (c == Content::Showroom) {
      game.build(demo::buildShowroom);
    } else if (c == Content::BusyStore) {
      game.build(demo::buildBusyStore);
    } else {
      scenes::registerGameScenes(game.engine, settings);
      game.engine.loadSceneNow(scenes::kStore);
      bot = std::make_unique<app::Bot>(1, 1000);
      for (int i = 0; i < 150 * 60;
           ++i) {  // 150 s in: at the till, shoppers and passers-by under way
        bot->tick(game.engine);
        game.engine.step(kFrame);
      }
    }
    game.advance(1.0);
  }
};

void BM_WindowFrame(benchmark::State& state) {
  std::string why;
  if (testing_support::XvfbDisplay::ensure(&why).empty()) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  Setup setup(static_cast<Content>(state.range(0)));
  frontend::Window window(setup.game.engine);
  frontend::WindowOptions options;
  options.sound = false;
  options.fpsCap = 0;
  setup.game.device.setVSyncCount(0);
  if (!window.open(options, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  std::function<void(double)> drive;
  if (setup.bot) drive = [&](double) { setup.bot->tick(setup.game.engine); };
  window.countPixels(std::getenv("MINIMART_COUNT_PIXELS") != nullptr);
  for (int i = 0; i < 30; ++i) window.frame(kFrame, drive);  // warm caches and the shader JIT
  const double cpuStart = processCpuSeconds();
  double draws = 0, triangles = 0, uploadBytes = 0, allocations = 0, kept = 0, rebuilds = 0;
  double shapePixels = 0, shapeFrames = 0, blended = 0;
  for (auto _ : state) {
    timedFrame(window, drive);
    const frontend::RenderStats& s = window.renderStats();
    draws += s.drawCalls;
    triangles += static_cast<double>(s.triangles);
    uploadBytes += static_cast<double>(s.uploadBytes);
    allocations += s.bufferAllocations;
    kept += s.keptInstances;
    rebuilds += s.keptRebuilt ? 1 : 0;
    if (s.shapePixelsBefore >= 0) {
      shapePixels += static_cast<double>(s.shapePixelsBefore);
      ++shapeFrames;
    }
    blended += s.blendedPixels;
  }
  const double frames =
      static_cast<double>(std::max<benchmark::IterationCount>(1, state.iterations()));
  // Per frame, what the 3D view sent to the GL: draw calls, triangles, bytes
  // written into buffers, and buffers (re)sized over the whole run.
  state.counters["draws"] = draws / frames;
  state.counters["triangles"] = triangles / frames;
  state.counters["upload_kb"] = uploadBytes / frames / 1024.0;
  state.counters["buffer_allocs"] = allocations;
  // Pixels per frame, in screens: what the 3D view's shapes wrote (its
  // overdraw) and what the screen layer blended over it.
  const double screen = 1280.0 * 720.0;
  if (shapeFrames > 0) state.counters["shape_screens"] = shapePixels / shapeFrames / screen;
  state.counters["blended_screens"] = blended / frames / screen;
  // Boxes drawn from the vertices kept in the buffer (not placed again) per
  // frame, and how often that set was placed afresh over the run.
  state.counters["kept"] = kept / frames;
  state.counters["kept_rebuilds"] = rebuilds;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  // The work of a frame on all threads (the software renderer's too): a figure
  // that a busy machine distorts less than the frame rate.
  state.counters["cpu_ms_all_threads"] = 1e3 * (processCpuSeconds() - cpuStart) / frames;
  state.SetLabel(window.deviceName());
}
BENCHMARK(BM_WindowFrame)
    ->ArgName("scene")  // 0 showroom, 1 busy demo store, 2 the game's store played by the bot
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

/// What the CPU spends reading the scene for a frame (no GL).
void BM_CollectBusyStore(benchmark::State& state) {
  Setup setup(Content::BusyStore);
  frontend::DrawList list;
  std::vector<frontend::UiElement> ui;
  for (auto _ : state) {
    list.clear();
    ui.clear();
    frontend::collectScene(*setup.game.engine.scene(), 1.0f, list);
    frontend::collectUi(*setup.game.engine.scene(), ui);
    benchmark::DoNotOptimize(list.instanceCount());
  }
  state.counters["instances"] = static_cast<double>(list.instanceCount());
}
BENCHMARK(BM_CollectBusyStore)->Unit(benchmark::kMicrosecond);

/// What the CPU spends planning the game store's screen for a frame: reading
/// the screen elements, their bands, layout and drawing order (no GL).
void BM_PlanGameStoreScreen(benchmark::State& state) {
  Setup setup(Content::GameStore);
  std::vector<frontend::UiElement> ui;
  frontend::ScreenPlan plan;
  for (auto _ : state) {
    ui.clear();
    frontend::collectUi(*setup.game.engine.scene(), ui);
    frontend::collectUi(setup.game.engine.persistentScene(), ui);
    frontend::planScreen(ui, {1280.0f, 720.0f}, plan);
    benchmark::DoNotOptimize(plan.order.size());
  }
  state.counters["elements"] = static_cast<double>(ui.size());
}
BENCHMARK(BM_PlanGameStoreScreen)->Unit(benchmark::kMicrosecond);

/// What the CPU spends finding the till view afresh (the rig keeps it while
/// the cashier, the van and the window's shape stay the same).
void BM_TillViewSearch(benchmark::State& state) {
  Setup setup(Content::GameStore);
  frontend::DrawList list;
  frontend::collectScene(*setup.game.engine.scene(), 1.0f, list);
  if (!list.player || !list.playerHeld) {
    state.SkipWithError("the cashier is not at the till");
    return;
  }
  const float aspect = static_cast<float>(state.range(0)) / static_cast<float>(state.range(1));
  for (auto _ : state) benchmark::DoNotOptimize(frontend::desiredPose(list, aspect));
  state.counters["van"] = list.vanOnTheRoad ? 1.0 : 0.0;
}
BENCHMARK(BM_TillViewSearch)->Args({1280, 720})->Args({720, 1280})->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

/// One offscreen screenshot (render and read back), as `--screenshot` takes it.
void BM_ScreenshotBusyStore(benchmark::State& state) {
  std::string why;
  if (testing_support::XvfbDisplay::ensure(&why).empty()) {
    state.SkipWithError(("no display: " + why).c_str());
    return;
  }
  Setup setup(Content::BusyStore);
  frontend::Snapshot shot;
  if (!shot.open(1280, 720, &why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  for (auto _ : state) shot.render(setup.game.engine);
}
BENCHMARK(BM_ScreenshotBusyStore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
