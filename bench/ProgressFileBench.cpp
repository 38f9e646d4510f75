// The progress file's costs outside the per-frame read and write: making a
// fresh file, opening (and checking) an existing one with and without a log
// beside it, folding the log in after a shift's writes, and a start backup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/DataFolder.h"
#include "platform/SqliteSettingsStore.h"

using platform::SqliteSettingsStore;
namespace fs = std::filesystem;

namespace {

std::string freshDir(const char* what) {
  const fs::path d = fs::temp_directory_path() /
                     ("minimart-bench-" + std::string(what) + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  return d.string();
}

void fill(SqliteSettingsStore& s, int keys) {
  for (int i = 0; i < keys; ++i) s.setInt("key" + std::to_string(i), i);
}

void BM_CreateFreshStore(benchmark::State& state) {
  const std::string dir = freshDir("create");
  for (auto _ : state) {
    fs::remove_all(dir + "/data");
    SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir + "/data"));
    benchmark::DoNotOptimize(s.entries().size());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CreateFreshStore)->Unit(benchmark::kMicrosecond);

/// Arg 0: a cleanly closed file; arg 1: a log of 500 writes beside it (as a crash leaves it).
void BM_OpenExistingStore(benchmark::State& state) {
  const std::string dir = freshDir("open");
  const std::string file = SqliteSettingsStore::fileIn(dir);
  {
    SqliteSettingsStore s(file);
    fill(s, 60);
  }
  const bool withLog = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    if (withLog) {
      // Copy file and log out of an open store: what a kill leaves behind.
      SqliteSettingsStore s(file);
      for (int i = 0; i < 500; ++i) s.setInt("paisa", i);
      for (const char* side : {"", "-wal"})
        fs::copy_file(file + side, dir + "/copy.db" + side, fs::copy_options::overwrite_existing);
    }
    state.ResumeTiming();
    SqliteSettingsStore s(withLog ? dir + "/copy.db" : file);
    benchmark::DoNotOptimize(s.entries().size());
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_OpenExistingStore)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

/// Folding in the log after as many writes as a shift makes.
void BM_CheckpointAfterAShift(benchmark::State& state) {
  const std::string dir = freshDir("checkpoint");
  SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir));
  fill(s, 60);
  std::int32_t v = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < state.range(0); ++i) s.setInt("paisa", ++v);
    state.ResumeTiming();
    s.checkpoint();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_CheckpointAfterAShift)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_StartBackup(benchmark::State& state) {
  const std::string dir = freshDir("backup");
  SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir));
  fill(s, 60);
  const platform::StartBackups backups(dir);
  for (auto _ : state) benchmark::DoNotOptimize(backups.save(s));
  fs::remove_all(dir);
}
BENCHMARK(BM_StartBackup)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
