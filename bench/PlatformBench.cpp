// Engine and settings store costs: a settings read, a committed write, and
// one frame with 1,000 components, 200 pending delayed calls and 100 routines.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The process id keeps concurrent runs apart. Benchmarks within one run share the path, so each
// removes the directory when done.
std::string benchDir() {
  auto d = fs::temp_directory_path() / ("minimart-bench-" + std::to_string(::getpid()));
  fs::create_directories(d);
  return d.string();
}

void BM_SettingsRead(benchmark::State& state) {
  const std::string dir = benchDir();
  SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir));
  const char* keys[] = {"paisa", "totalbill", "allkmaie", "bananap", "tarboozp", "waterlemonsale"};
  // Stores each key first, so the timed reads look up values that exist.
  for (auto* k : keys) s.setInt(k, 7);
  std::size_t i = 0;
  for (auto _ : state) {
    // Cycles through the keys; the 6 must match the length of the array.
    benchmark::DoNotOptimize(s.getInt(keys[i++ % 6]));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SettingsRead);

void BM_SettingsCommittedWrite(benchmark::State& state) {
  const std::string dir = benchDir();
  {
    // The inner scope closes the store before its directory is removed.
    SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir));
    std::int32_t v = 0;
    // Counting up makes each write differ from the value already stored.
    for (auto _ : state) s.setInt("paisa", ++v);
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SettingsCommittedWrite)->Repetitions(5)->ReportAggregatesOnly(true);

class Busy : public Behaviour {
  MINIMART_COMPONENT(Busy)
 public:
  int n = 0;
  void Update() override { ++n; }
  // Each call queues its successor, so the pending load does not drain during the run. The delay
  // varies from 1 to 7 s with the frame count: n = 10 gives 4 s.
  void Tick() { invoke("Tick", 1.0f + static_cast<float>(n % 7)); }
  // Never finishes, so the number of live routines holds steady while frames are timed.
  Routine Loop() {
    for (;;) co_await WaitForSeconds{0.5f};
  }
};
MINIMART_METHODS(Busy, {"Tick", &Busy::Tick})

void BM_EngineFrame(benchmark::State& state) {
  MemorySettingsStore prefs;
  Random random(1);
  Engine e(Services{&prefs, &random, nullptr, nullptr, nullptr});
  // Filled by the scene's build function, so it can be indexed only after the scene has loaded.
  std::vector<Busy*> comps;
  e.registerScene(0, "bench", [&](Scene& s) {
    for (int i = 0; i < 1000; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "O%d", i);
      comps.push_back(&s.create(name).addComponent<Busy>());
    }
  });
  e.loadSceneNow(0);
  e.step(1.0 / 60.0);
  // Delays run from 1.0 to 5.9 s in steps of 0.1, four calls to each, which spreads them over many
  // frames instead of one.
  for (int i = 0; i < 200; ++i) comps[i]->invoke("Tick", 1.0f + static_cast<float>(i % 50) * 0.1f);
  for (int i = 0; i < 100; ++i) comps[i]->startRoutine(comps[i]->Loop());
  for (auto _ : state) e.step(1.0 / 60.0);
  state.counters["invokes"] = static_cast<double>(e.pendingInvokes());
  state.counters["routines"] = static_cast<double>(e.liveRoutines());
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
