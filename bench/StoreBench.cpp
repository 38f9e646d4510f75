// The store in its busiest state (every shopper walking, a delivery and a
// cleaning run under way), and the headless game's speed and memory.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "app/Bot.h"
#include "app/GameHost.h"
#include "app/Walker.h"
#include "customers/CustomerHandler.h"
#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Random.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "progress/Catalogue.h"
#include "scenes/Scenes.h"
#include "scenes/StoreLayout.h"

// Every allocation in this program is counted, so a benchmark can report how
// many a steady frame makes. (GCC cannot see that these new and delete
// replacements pair malloc with free.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<std::uint64_t> gAllocations{0};
void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using namespace platform;
namespace fs = std::filesystem;

bool click(Engine& e, const char* name) {
  GameObject* o = e.find(name);
  auto* b = o ? o->getComponent<Button>() : nullptr;
  return b && b->click();
}

void BM_StoreBusiestFrame(benchmark::State& state) {
  MemorySettingsStore prefs;
  Random random(3);
  FakeDevice device;
  MemoryAnalytics analytics;
  Engine e(Services{&prefs, &random, &device, &analytics, nullptr});
  scenes::GameSettings settings;
  scenes::registerGameScenes(e, settings);
  // Half-full shelves and money for an order.
  for (const auto& k : progress::kCatalogue) prefs.setInt(k.shelfKey, k.capacity / 2);
  prefs.setInt("paisa", 5000);
  prefs.setInt("checkpref", 2);
  e.loadSceneNow(scenes::kStore);
  e.step(1.0 / 60);
  app::Walker walker({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()});
  std::string why;
  if (!walker.walkTo(e, "TillSpot", 1.0 / 60, why)) {
    state.SkipWithError(why.c_str());
    return;
  }
  // An order of bananas and oranges, and the cleaning car.
  click(e, "WelcomeOk");
  click(e, "StoreBtn");
  for (int i = 0; i < 4; ++i) click(e, "AddBanana"), click(e, "AddOrange");
  click(e, "PlaceOrderBtn");
  click(e, "CleanBtn");
  // Every shopper of the ring in the store at once.
  auto* ring = customers::CustomerHandler::Instance;
  for (GameObject* s : ring->Custmers) s->setActive(true);
  for (GameObject* s : ring->Temprary) s->setActive(true);
  for (int i = 0; i < 300; ++i) e.step(1.0 / 60);  // 5 s: everyone on the move
  // What is going on while the frames are timed (the window is 10 s long, so
  // it all stays under way).
  auto busy = [&](const char* what) {
    int shoppers = 0, vans = 0;
    for (GameObject* s : ring->Temprary) shoppers += s->activeInHierarchy();
    for (GameObject* s : ring->Custmers) shoppers += s->activeInHierarchy();
    for (const auto& k : progress::kCatalogue)
      if (GameObject* v = e.find(k.deliveryObject); v && v->activeInHierarchy()) ++vans;
    GameObject* car = e.find("RobotCar");
    state.counters[std::string("shoppers_") + what] = shoppers;
    state.counters[std::string("vans_") + what] = vans;
    state.counters[std::string("cleaning_") + what] = car && car->activeInHierarchy();
  };
  busy("start");
  const std::uint64_t before = gAllocations.load();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    e.step(1.0 / 60);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      static_cast<double>(gAllocations.load() - before) / static_cast<double>(frames);
  busy("end");
}
BENCHMARK(BM_StoreBusiestFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_HeadlessGame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir =
        (fs::temp_directory_path() / ("minimart-bench-game-" + std::to_string(::getpid())))
            .string();
    fs::remove_all(dir);
    state.ResumeTiming();
    std::clock_t cpu0 = std::clock();
    double gameSeconds = 0;
    {
      app::GameHost host({dir, 9});
      app::Bot bot(9, 3, 2);
      Engine& e = host.engine();
      e.loadSceneNow(scenes::kSplash);
      while (!bot.done() && e.time().realtime() < 4 * 3600) {
        bot.tick(e);
        e.step(1.0 / 60);
      }
      gameSeconds = e.time().realtime();
    }
    const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpu;
    state.counters["game_seconds"] = gameSeconds;
    state.PauseTiming();
    fs::remove_all(dir);
    state.ResumeTiming();
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  state.counters["peak_rss_MB"] = static_cast<double>(u.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_HeadlessGame)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
