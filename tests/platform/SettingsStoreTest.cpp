// The progress file: values survive reopening and kills; a damaged file is
// refused and left as it was; reads run no SQL.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"

using platform::SqliteSettingsStore;
using platform::StoreError;
namespace fs = std::filesystem;

namespace {

class StoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("minimart-store-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = SqliteSettingsStore::fileIn(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  std::string file;
};

}  // namespace

TEST_F(StoreFolder, ValuesReadBackAfterReopening) {
  {
    SqliteSettingsStore s(file);
    EXPECT_EQ(s.getInt("paisa"), 0);
    EXPECT_FALSE(s.hasKey("paisa"));
    s.setInt("paisa", 200);
    s.setInt("tarboozp", -7);
    s.setInt("bnanarobot", INT32_MAX);
    s.setInt("paisa", INT32_MIN);
  }
  SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("paisa"), INT32_MIN);
  EXPECT_EQ(s.getInt("tarboozp"), -7);
  EXPECT_EQ(s.getInt("bnanarobot"), INT32_MAX);
  EXPECT_TRUE(s.hasKey("tarboozp"));
  EXPECT_EQ(s.getInt("Paisa"), 0) << "keys are case-sensitive";
  s.deleteAll();
  SqliteSettingsStore again(file);
  EXPECT_TRUE(again.entries().empty());
}

TEST_F(StoreFolder, ReadsAndUnchangedWritesRunNoStatement) {
  SqliteSettingsStore s(file);
  s.setInt("paisa", 5);
  const auto before = s.statementsRun();
  for (int i = 0; i < 100; ++i) {
    (void)s.getInt("paisa");
    (void)s.hasKey("totalbill");
    s.setInt("paisa", 5);
  }
  EXPECT_EQ(s.statementsRun(), before);
  s.setInt("paisa", 6);
  EXPECT_EQ(s.statementsRun(), before + 1);
}

TEST_F(StoreFolder, AKilledWriterLosesNoReturnedWrite) {
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFd[0]);
    SqliteSettingsStore s(file);
    for (int i = 1;; ++i) {
      s.setInt("paisa", i);
      // Report each value only after its write returned.
      if (::write(pipeFd[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(pipeFd[1]);
  int last = 0, v = 0;
  while (last < 500 && ::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Drain what the child reported before it died.
  while (::read(pipeFd[0], &v, sizeof v) == sizeof v) last = v;
  ::close(pipeFd[0]);
  ASSERT_GE(last, 500);
  SqliteSettingsStore s(file);
  EXPECT_GE(s.getInt("paisa"), last);
}

// The browser copies the file to lasting storage when the watcher hears of a
// commit: each write that changed the file must be reported once, after it is
// in the file, and not for a write that changed nothing.
TEST_F(StoreFolder, TheWatcherHearsOfEachCommitAfterTheFileHoldsIt) {
  SqliteSettingsStore s(file);
  std::vector<std::string> heard;  // "key=value" the file held when a commit was reported
  s.watchWrites([&](std::string_view key, std::int32_t value, bool committed) {
    if (!committed) return;
    std::string held = "-";
    for (const auto& [k, v] : SqliteSettingsStore::readLive(file))
      if (k == "paisa") held = std::to_string(v);
    heard.push_back(std::string(key) + "=" + std::to_string(value) + " file " + held);
  });
  s.setInt("paisa", 250);
  s.setInt("paisa", 250);  // unchanged: nothing reached the file
  s.setInt("paisa", -3);
  s.deleteAll();
  const std::vector<std::string> want = {"paisa=250 file 250", "paisa=-3 file -3", "=0 file -"};
  EXPECT_EQ(heard, want);
}

struct DamagedCase {
  const char* name;
  std::string bytes;
};

class DamagedFile : public StoreFolder, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedFile, IsRefusedAndLeftByteForByte) {
  {
    std::ofstream out(file, std::ios::binary);
    out << GetParam().bytes;
  }
  const std::string before = slurp(file);
  try {
    SqliteSettingsStore s(file);
    FAIL() << "a damaged file was opened";
  } catch (const StoreError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find(file), std::string::npos) << msg;
    EXPECT_NE(msg.find("start afresh"), std::string::npos) << msg;
  }
  EXPECT_EQ(slurp(file), before);
  EXPECT_FALSE(fs::exists(file + "-wal"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedFile,
                         ::testing::Values(DamagedCase{"text", "this is not a database\n"},
                                           DamagedCase{"truncated_header",
                                                       std::string("SQLite format 3\0\x10", 18)},
                                           DamagedCase{"zeros", std::string(4096, '\0')}),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(StoreFolder, ADatabaseOfAnotherProgramIsRefused) {
  {
    // A real SQLite file, but not ours: made with the sqlite3 API via our own
    // store, then its marker changed.
    SqliteSettingsStore s(file);
    s.setInt("paisa", 1);
  }
  // Flip the application id bytes (offset 68) to something else.
  {
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(68);
    f.write("\x01\x02\x03\x04", 4);
  }
  const std::string before = slurp(file);
  EXPECT_THROW(SqliteSettingsStore s(file), StoreError);
  EXPECT_EQ(slurp(file), before);
}

namespace {
/// Reads and re-writes unchanged keys every frame, as labels and resets do.
class KeyReader : public platform::Behaviour {
  MINIMART_COMPONENT(KeyReader)
 public:
  std::int64_t sum = 0;
  void Update() override {
    sum += prefs().getInt("paisa") + prefs().getInt("bananap");
    prefs().setInt("storebtn", 0);
  }
};
MINIMART_METHODS(KeyReader)
}  // namespace

TEST_F(StoreFolder, FramesThatWriteNothingNewRunNoStatement) {
  SqliteSettingsStore s(file);
  s.setInt("storebtn", 0);
  platform::Random random(1);
  platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
  e.registerScene(0, "t", [](platform::Scene& sc) {
    for (int i = 0; i < 50; ++i) sc.create("R").addComponent<KeyReader>();
  });
  e.loadSceneNow(0);
  e.step(1.0 / 60);
  const auto before = s.statementsRun();
  e.run(2.0);
  EXPECT_EQ(s.statementsRun(), before);
}

// Labels skip reading the store while its change count stands still: the
// count must move on every new value and wipe, in both stores.
TEST_F(StoreFolder, TheChangeCountMovesOnNewValuesAndWipesOnly) {
  SqliteSettingsStore file_(file);
  platform::MemorySettingsStore memory;
  for (platform::SettingsStore* s : {static_cast<platform::SettingsStore*>(&file_),
                                     static_cast<platform::SettingsStore*>(&memory)}) {
    SCOPED_TRACE(s == &memory ? "memory" : "file");
    platform::ChangeWatch watch;
    EXPECT_TRUE(watch.changed(*s)) << "the first look always reads";
    EXPECT_FALSE(watch.changed(*s));
    s->setInt("paisa", 5);
    EXPECT_TRUE(watch.changed(*s));
    s->setInt("paisa", 5);
    (void)s->getInt("paisa");
    EXPECT_FALSE(watch.changed(*s)) << "an unchanged write or a read changes nothing";
    s->setInt("paisa", 6);
    s->setInt("totalbill", 1);
    EXPECT_TRUE(watch.changed(*s));
    EXPECT_FALSE(watch.changed(*s));
    s->deleteAll();
    EXPECT_TRUE(watch.changed(*s));
  }
}
