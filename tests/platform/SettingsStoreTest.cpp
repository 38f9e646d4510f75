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

using Commits = SqliteSettingsStore::Commits;

namespace {
class EachMode : public StoreFolder, public ::testing::WithParamInterface<Commits> {};
std::string modeName(const ::testing::TestParamInfo<Commits>& i) {
  return i.param == Commits::EachWrite ? "EachWrite" : "OnCommit";
}
}  // namespace

// A store that waits for commit() keeps what is still waiting when it closes.
TEST_P(EachMode, ValuesReadBackAfterReopening) {
  {
    SqliteSettingsStore s(file, GetParam());
    EXPECT_EQ(s.getInt("paisa"), 0);
    EXPECT_FALSE(s.hasKey("paisa"));
    s.setInt("paisa", 200);
    s.setInt("tarboozp", -7);
    s.setInt("bnanarobot", INT32_MAX);
    s.setInt("paisa", INT32_MIN);
  }
  SqliteSettingsStore s(file, GetParam());
  EXPECT_EQ(s.getInt("paisa"), INT32_MIN);
  EXPECT_EQ(s.getInt("tarboozp"), -7);
  EXPECT_EQ(s.getInt("bnanarobot"), INT32_MAX);
  EXPECT_TRUE(s.hasKey("tarboozp"));
  EXPECT_EQ(s.getInt("Paisa"), 0) << "keys are case-sensitive";
  s.deleteAll();
  s.setInt("tutorial", 1);
  s.commit();
  SqliteSettingsStore again(file);
  const SqliteSettingsStore::Entries want = {{"tutorial", 1}};
  EXPECT_EQ(again.entries(), want);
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
// commit, and the crash campaign counts a write as kept once a commit follows
// it: each commit must be heard after the file holds it, and a write that
// changed nothing must not be heard at all.
struct WatchCase {
  const char* name;
  Commits commits;
  std::vector<std::string> script;  ///< "paisa=N", "wipe" or "commit"
  std::vector<std::string> heard;   ///< events, with what the file held at each commit
};

class Watcher : public StoreFolder, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(Watcher, HearsEachWriteThenEachCommitAfterTheFileHoldsIt) {
  using Event = SqliteSettingsStore::WriteEvent;
  SqliteSettingsStore s(file, GetParam().commits);
  std::vector<std::string> heard;
  s.watchWrites([&](Event event, std::string_view key, std::int32_t value) {
    if (event == Event::Set) heard.push_back(std::string(key) + "=" + std::to_string(value));
    if (event == Event::DeleteAll) heard.push_back("wipe");
    if (event != Event::Committed) return;
    std::string held = "-";
    for (const auto& [k, v] : SqliteSettingsStore::readLive(file))
      if (k == "paisa") held = std::to_string(v);
    heard.push_back("commit, file " + held);
  });
  for (const std::string& step : GetParam().script) {
    if (step == "commit")
      s.commit();
    else if (step == "wipe")
      s.deleteAll();
    else
      s.setInt("paisa", std::stoi(step.substr(step.find('=') + 1)));
  }
  EXPECT_EQ(heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Watcher,
    ::testing::Values(WatchCase{"each_write",
                                Commits::EachWrite,
                                {"paisa=250", "paisa=250", "paisa=-3", "commit", "wipe"},
                                {"paisa=250", "commit, file 250", "paisa=-3", "commit, file -3",
                                 "wipe", "commit, file -"}},
                      WatchCase{"on_commit",
                                Commits::OnCommit,
                                {"paisa=250", "paisa=-3", "commit", "commit", "wipe", "paisa=7",
                                 "commit"},
                                {"paisa=250", "paisa=-3", "commit, file -3", "wipe", "paisa=7",
                                 "commit, file 7"}},
                      // Back to the stored value within one frame: nothing for the file to do.
                      WatchCase{"on_commit_back_to_stored",
                                Commits::OnCommit,
                                {"paisa=5", "commit", "paisa=6", "paisa=5", "commit"},
                                {"paisa=5", "commit, file 5", "paisa=6", "paisa=5"}}),
    [](const auto& i) { return std::string(i.param.name); });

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

INSTANTIATE_TEST_SUITE_P(Modes, EachMode, ::testing::Values(Commits::EachWrite, Commits::OnCommit),
                         modeName);

// ---------------------------------------------------------------------------
// Writes kept at the end of each frame
// ---------------------------------------------------------------------------

namespace {

constexpr const char* kFrameKeys[] = {"paisa", "totalbill", "tutorial"};

/// Writes the frame's number to three keys each frame and looks at what it
/// reads back and at what the file holds meanwhile. `pauseIn` > 0: in that
/// frame, after two of the three writes, tells `reportFd` and waits to be killed.
class FrameWriter : public platform::Behaviour {
  MINIMART_COMPONENT(FrameWriter)
 public:
  std::string file;
  int frame = 0;
  int pauseIn = 0;
  int reportFd = -1;
  bool readBack = true;      ///< every value read back at once, within the frame
  bool fileHeldLast = true;  ///< the file held the last frame's values during this one
  void Update() override {
    ++frame;
    if (!file.empty()) {
      for (const auto& [k, v] : SqliteSettingsStore::readLive(file))
        if (v != frame - 1) fileHeldLast = false;
    }
    for (const char* key : kFrameKeys) {
      if (frame == pauseIn && key == kFrameKeys[2]) {
        if (::write(reportFd, &frame, sizeof frame) != sizeof frame) ::_exit(1);
        ::pause();
      }
      prefs().setInt(key, frame);
      if (prefs().getInt(key) != frame) readBack = false;
    }
  }
};
MINIMART_METHODS(FrameWriter)

}  // namespace

TEST_F(StoreFolder, AFramesWritesAreReadAtOnceAndReachTheFileTogetherAtItsEnd) {
  SqliteSettingsStore s(file, Commits::OnCommit);
  for (const char* key : kFrameKeys) s.setInt(key, 0);
  s.commit();
  platform::Random random(1);
  platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
  FrameWriter* writer = nullptr;
  e.registerScene(0, "t", [&](platform::Scene& sc) {
    writer = &sc.create("W").addComponent<FrameWriter>();
    writer->file = file;
  });
  e.loadSceneNow(0);
  for (int i = 0; i < 30; ++i) e.step(1.0 / 60);
  EXPECT_TRUE(writer->readBack);
  EXPECT_TRUE(writer->fileHeldLast) << "a frame's writes reached the file before its end";
  for (const auto& [k, v] : SqliteSettingsStore::readLive(file)) EXPECT_EQ(v, 30) << k;
}

// A kill once a frame has ended loses nothing of it; a kill in the middle of a
// frame leaves the file sound and as the frame before left it, with no part
// of the unfinished frame in it.
struct KillCase {
  const char* name;
  bool midFrame;
};

class KilledGame : public StoreFolder, public ::testing::WithParamInterface<KillCase> {};

TEST_P(KilledGame, KeepsEveryEndedFrameAndNoPartOfAnUnfinishedOne) {
  constexpr int kStopAt = 120;
  int pipeFd[2];
  ASSERT_EQ(::pipe(pipeFd), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFd[0]);
    SqliteSettingsStore s(file, Commits::OnCommit);
    platform::Random random(1);
    platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
    const bool mid = GetParam().midFrame;
    e.registerScene(0, "t", [&](platform::Scene& sc) {
      auto& w = sc.create("W").addComponent<FrameWriter>();
      w.pauseIn = mid ? kStopAt : 0;
      w.reportFd = pipeFd[1];
    });
    e.loadSceneNow(0);
    for (int frame = 1;; ++frame) {
      e.step(1.0 / 60);
      if (frame == kStopAt) {
        if (::write(pipeFd[1], &frame, sizeof frame) != sizeof frame) ::_exit(1);
        ::pause();
      }
    }
  }
  ::close(pipeFd[1]);
  int reported = 0;
  ASSERT_EQ(::read(pipeFd[0], &reported, sizeof reported), static_cast<ssize_t>(sizeof reported));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFd[0]);
  ASSERT_EQ(reported, kStopAt);
  const int want = GetParam().midFrame ? kStopAt - 1 : kStopAt;
  const SqliteSettingsStore::Entries kept = SqliteSettingsStore::inspect(file);
  ASSERT_EQ(kept.size(), 3u);
  for (const auto& [k, v] : kept) EXPECT_EQ(v, want) << k;
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledGame,
                         ::testing::Values(KillCase{"after_the_frame_ended", false},
                                           KillCase{"in_the_middle_of_a_frame", true}),
                         [](const auto& i) { return std::string(i.param.name); });
