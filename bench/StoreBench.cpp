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
#include "platform/Physics.h"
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

/// The store with half-full shelves, the cashier at the till, an order on its
/// way, the cleaning car out and `shoppers` shoppers in the store (six is the
/// game's own ring; more are added for the crowd benchmark), shown
/// `spacing` frames apart so that they spread along their path.
struct BusyStore {
  MemorySettingsStore prefs;
  Random random{3};
  FakeDevice device;
  MemoryAnalytics analytics;
  Engine e{Services{&prefs, &random, &device, &analytics, nullptr}};
  scenes::GameSettings settings;
  customers::CustomerHandler* ring = nullptr;
  std::string error;

  BusyStore(int shoppers, int spacing) {
    scenes::registerGameScenes(e, settings);
    if (shoppers > 6)
      e.registerScene(scenes::kStore, "store", [this, shoppers](Scene& s) {
        scenes::buildStoreScene(s, settings);
        scenes::addShoppers(s, shoppers - 6);
      });
    // Half-full shelves and money for an order.
    for (const auto& k : progress::kCatalogue) prefs.setInt(k.shelfKey, k.capacity / 2);
    prefs.setInt("paisa", 5000);
    prefs.setInt("checkpref", 2);
    prefs.setInt("totalbill", 0);  // a store that has billed before keeps this key
    e.loadSceneNow(scenes::kStore);
    e.step(1.0 / 60);
    app::Walker walker({scenes::layout::kCashierWalk.begin(), scenes::layout::kCashierWalk.end()});
    if (!walker.walkTo(e, "TillSpot", 1.0 / 60, error)) return;
    // An order of bananas and oranges, and the cleaning car.
    click(e, "WelcomeOk");
    click(e, "StoreBtn");
    for (int i = 0; i < 4; ++i) click(e, "AddBanana"), click(e, "AddOrange");
    click(e, "PlaceOrderBtn");
    click(e, "CleanBtn");
    // Every shopper of the ring in the store.
    ring = customers::CustomerHandler::Instance;
    std::vector<GameObject*> all(ring->Custmers.begin(), ring->Custmers.end());
    all.insert(all.end(), ring->Temprary.begin(), ring->Temprary.end());
    for (GameObject* s : all) {
      s->setActive(true);
      for (int i = 0; i < spacing; ++i) e.step(1.0 / 60);
    }
    for (int i = 0; i < 300; ++i) e.step(1.0 / 60);  // 5 s more: everyone on the move
  }

  /// What is going on while the frames are timed.
  void report(benchmark::State& state, const char* what) {
    int shoppers = 0, vans = 0;
    for (GameObject* s : ring->Temprary) shoppers += s->activeInHierarchy();
    for (GameObject* s : ring->Custmers) shoppers += s->activeInHierarchy();
    for (const auto& k : progress::kCatalogue)
      if (GameObject* v = e.find(k.deliveryObject); v && v->activeInHierarchy()) ++vans;
    GameObject* car = e.find("RobotCar");
    state.counters[std::string("shoppers_") + what] = shoppers;
    state.counters[std::string("vans_") + what] = vans;
    state.counters[std::string("cleaning_") + what] = car && car->activeInHierarchy();
    state.counters[std::string("colliders_") + what] =
        static_cast<double>(e.physics().colliderCount());
    state.counters[std::string("contacts_") + what] =
        static_cast<double>(e.physics().contactCount());
  }
};

/// Times the frames of a busy store and counts the allocations they make.
void timeFrames(benchmark::State& state, BusyStore& store) {
  if (!store.error.empty()) {
    state.SkipWithError(store.error.c_str());
    return;
  }
  store.report(state, "start");
  const std::uint64_t before = gAllocations.load();
  std::uint64_t frames = 0;
  for (auto _ : state) {
    store.e.step(1.0 / 60);
    ++frames;
  }
  const auto allocations = static_cast<double>(gAllocations.load() - before);
  state.counters["allocs"] = allocations;
  state.counters["allocs_per_frame"] = allocations / static_cast<double>(frames);
  store.report(state, "end");
}

void BM_StoreBusiestFrame(benchmark::State& state) {
  BusyStore store(6, 0);
  timeFrames(state, store);
}
// 5 x 600 frames, each run 10 s of game time, so the delivery and the
// cleaning stay under way throughout; "allocs" is summed over the runs.
BENCHMARK(BM_StoreBusiestFrame)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(600)
    ->Repetitions(5)
    ->ComputeStatistics("sum",
                        [](const std::vector<double>& v) {
                          double t = 0;
                          for (double x : v) t += x;
                          return t;
                        })
    ->ReportAggregatesOnly(true);

/// The busiest frame with N shoppers walking the store at once, a quarter
/// of a second apart on their path.
void BM_StoreCrowd(benchmark::State& state) {
  BusyStore store(static_cast<int>(state.range(0)), 15);
  timeFrames(state, store);
}
BENCHMARK(BM_StoreCrowd)
    ->Arg(6)
    ->Arg(12)
    ->Arg(24)
    ->Arg(48)
    ->Arg(96)
    ->Arg(384)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(300);

void BM_HeadlessGame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const std::string dir =
        (fs::temp_directory_path() / ("minimart-bench-game-" + std::to_string(::getpid())))
            .string();
    fs::remove_all(dir);
    state.ResumeTiming();
    std::clock_t cpu0 = std::clock();
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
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
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const timeval& a, const timeval& b) {
      return static_cast<double>(b.tv_sec - a.tv_sec) +
             static_cast<double>(b.tv_usec - a.tv_usec) / 1e6;
    };
    state.counters["game_s_per_cpu_s"] = gameSeconds / cpu;
    // The kernel's part is mostly the progress file's locks and log writes.
    state.counters["user_ms"] = 1e3 * seconds(before.ru_utime, after.ru_utime);
    state.counters["sys_ms"] = 1e3 * seconds(before.ru_stime, after.ru_stime);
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
