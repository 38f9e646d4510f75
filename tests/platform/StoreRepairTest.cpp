// The progress file's folder under odd conditions: a restore stopped at any
// step, backups of a progress that was moved away or reset, a write log with
// no file, pipes, links and modes, a full disk during a backup, a stale lock
// record, an environment with no home, and a write log that stays short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"
#include "tests/support/StoreFiles.h"

using platform::DataFolderLock;
using platform::SqliteSettingsStore;
using platform::StartBackups;
using platform::StoreError;
namespace fs = std::filesystem;

namespace {

// SetUp must run the base class's SetUp first, since both path strings are derived from dir. The
// tests pass data where a folder is wanted and file where the progress file itself is wanted.
class Repair : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    data = dir.string();
    file = SqliteSettingsStore::fileIn(data);
  }
  // Reads by path through the static inspect, so a test can look into a file set aside without
  // opening a store on it. A missing key gives 0, the same as a stored zero, so callers compare
  // with amounts other than zero.
  std::int32_t money(const std::string& path) {
    for (const auto& [k, v] : SqliteSettingsStore::inspect(path))
      if (k == "paisa") return v;
    return 0;
  }
  /// A progress file whose last writes are still in its log, as a killed game leaves it.
  void killedWithLog(std::int32_t paisa) {
    // The store is opened only in the child, because a SQLite connection must not be carried
    // across a fork. SIGKILL ends the child with no destructor run, so the store never closes and
    // its log is left where it was.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SqliteSettingsStore s(file);
      s.setInt("paisa", paisa);
      ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
    // Guards the premise of the callers: SQLite deletes the log when the last connection closes
    // cleanly, and a test that went on without one would prove nothing about it.
    ASSERT_TRUE(fs::exists(file + "-wal"));
  }
  std::string data, file;
};

// Turns the outcome of a call into text, so that it can be compared in the test or handed back
// from a child process. Only StoreError is caught; another exception passes through and fails the
// test.
std::string messageOf(const std::function<void()>& f) {
  try {
    f();
    return "no error";
  } catch (const StoreError& e) {
    return e.what();
  }
}

// ---------------------------------------------------------------------------
// A restore stopped at each of its steps
// ---------------------------------------------------------------------------

/// What a restore had done when it was stopped.
struct StopCase {
  // Becomes the end of the test's name, so it must be unique in its list and hold only letters,
  // digits and underscores, as googletest demands.
  const char* name;
  // Carries out by hand the steps done before the stop, on a closed progress file that still has
  // its log.
  std::function<void(const std::string& file, const std::string& backup)> leave;
};

class StoppedRestore : public Repair, public ::testing::WithParamInterface<StopCase> {};

// The next open ends the restore: it reads the copy, and the file it replaced
// is kept aside whole, with its log.
TEST_P(StoppedRestore, IsEndedByTheNextOpenAndTheReplacedFileIsKeptWhole) {
  // The amounts tell the files apart: the backup holds 500, then the killed child writes 9 to the
  // live file. After the restore is ended, 500 must be read from the live file and 9 from the one
  // set aside.
  const std::string backup = (dir / "saved.db").string();
  {
    // The inner scope closes this store before the child opens the same file and before the steps
    // below link or rename it.
    SqliteSettingsStore s(file);
    s.setInt("paisa", 500);
    s.saveCopy(backup);
  }
  killedWithLog(9);
  GetParam().leave(file, backup);
  // Nothing calls restore here: constructing the store has to notice what was left and finish the
  // job before the first read.
  SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("paisa"), 500);
  EXPECT_NE(s.notice().find("stopped half-way"), std::string::npos) << s.notice();
  EXPECT_FALSE(fs::exists(file + ".restore"));
  std::vector<std::string> asides;
  // Counts main files only. A log or shared-memory file set aside carries the same ".replaced-"
  // part in its name and would otherwise be taken for a second file.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.find(".replaced-") != std::string::npos && name.find("-wal") == std::string::npos &&
        name.find("-shm") == std::string::npos)
      asides.push_back(e.path().string());
  }
  // Several cases have already put the file aside under a fixed name. The next open must go on
  // from that name; setting the file aside again under a new one would give 2 here. The assertion
  // is fatal because asides[0] is read next.
  ASSERT_EQ(asides.size(), 1u) << "one file kept aside";
  // The 9 was written by the killed child, so it can be read only if the log was set aside too,
  // under the aside name plus "-wal", where SQLite looks for it.
  EXPECT_EQ(money(asides[0]), 9) << "the replaced file with its log";
}

INSTANTIATE_TEST_SUITE_P(
    Steps, StoppedRestore,
    ::testing::Values(StopCase{"copy_made",
                               [](const std::string& f, const std::string& b) {
                                 // A complete copy under ".restore" is common to all five cases;
                                 // they differ in how far the old file and its log had been set
                                 // aside.
                                 SqliteSettingsStore::copyTo(b, f + ".restore", false);
                               }},
                      StopCase{"file_linked_aside",
                               [](const std::string& f, const std::string& b) {
                                 SqliteSettingsStore::copyTo(b, f + ".restore", false);
                                 // After a hard link both names lead to the same data, so the
                                 // progress file is still in place under its own name as well.
                                 fs::create_hard_link(f, f + ".replaced-20261231-000000");
                               }},
                      StopCase{"log_linked_aside",
                               [](const std::string& f, const std::string& b) {
                                 SqliteSettingsStore::copyTo(b, f + ".restore", false);
                                 fs::create_hard_link(f, f + ".replaced-20261231-000000");
                                 fs::create_hard_link(f + "-wal",
                                                      f + ".replaced-20261231-000000-wal");
                               }},
                      StopCase{"log_taken_away",
                               [](const std::string& f, const std::string& b) {
                                 SqliteSettingsStore::copyTo(b, f + ".restore", false);
                                 fs::create_hard_link(f, f + ".replaced-20261231-000000");
                                 // A rename leaves the same state as linking the log aside and
                                 // then removing its old name. The progress file itself still has
                                 // both of its names.
                                 fs::rename(f + "-wal", f + ".replaced-20261231-000000-wal");
                                 fs::remove(f + "-shm");
                               }},
                      // A file system without hard links: the file was renamed aside.
                      StopCase{"file_renamed_aside",
                               [](const std::string& f, const std::string& b) {
                                 SqliteSettingsStore::copyTo(b, f + ".restore", false);
                                 // Unlike in the linked cases, nothing is left under the progress
                                 // file's own name, so the next open finds only the copy and the
                                 // files set aside.
                                 fs::rename(f, f + ".replaced-20261231-000000");
                                 fs::rename(f + "-wal", f + ".replaced-20261231-000000-wal");
                               }}),
    [](const auto& i) { return std::string(i.param.name); });

// The counterpart of the cases above: a name ending in ".restore.new" stands for a copy not yet
// finished, and it must not be taken for one ending in ".restore". The 77 coins stay, and the
// player is told nothing.
TEST_F(Repair, ACopyStoppedBeforeItWasCompleteLeavesTheProgressAsItWas) {
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 77);
  }
  std::ofstream(file + ".restore.new") << "half a copy";
  SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("paisa"), 77);
  EXPECT_TRUE(s.notice().empty()) << s.notice();
}

// ---------------------------------------------------------------------------
// Backups of an earlier progress
// ---------------------------------------------------------------------------

struct EarlierCase {
  const char* name;
  /// Ends the progress that held 777 coins; the next starts play a new one.
  std::function<void(const std::string& data)> end;
};

class EarlierProgress : public Repair, public ::testing::WithParamInterface<EarlierCase> {};

// The 777 coins mark the earlier progress. Later starts store 200, 201 and so on, and would reach
// 777 only at start 577, so the mark stays unique while the loop is shorter than that.
TEST_P(EarlierProgress, KeepsItsNewestBackupHoweverManyStartsFollow) {
  const StartBackups backups(data);
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 777);
    (void)backups.save(s);
  }
  GetParam().end(data);
  // Three times the number kept, so old copies have to be dropped many times over, and the earlier
  // backup must outlast each of those rounds.
  for (int start = 0; start < 3 * StartBackups::kKept; ++start) {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 200 + start);
    (void)backups.save(s);
  }
  int earlier = 0;
  // The survey opens up the backups' contents, which shows that the copy that was kept is readable
  // and not merely present in the list.
  for (const auto& b : backups.survey()) {
    ASSERT_TRUE(b.good) << b.problem;
    for (const auto& [k, v] : b.values)
      if (k == "paisa" && v == 777) ++earlier;
  }
  EXPECT_EQ(earlier, 1) << "the earlier progress keeps its newest backup";
  // The new progress fills its kKept places, and the earlier one has a place of its own beside
  // them, hence the one extra.
  EXPECT_EQ(backups.list().size(), static_cast<std::size_t>(StartBackups::kKept + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EarlierProgress,
    ::testing::Values(EarlierCase{"moved_away",
                                  [](const std::string& d) {
                                    // The store was closed before this, so the file has no log
                                    // left to move with it. The next start finds nothing at the
                                    // path and creates a new file.
                                    fs::rename(SqliteSettingsStore::fileIn(d), d + "/elsewhere.db");
                                  }},
                      EarlierCase{"set_aside_to_start_afresh",
                                  [](const std::string& d) { (void)platform::startAfresh(d); }},
                      EarlierCase{"reset",
                                  [](const std::string& d) {
                                    // Here the file stays at its path and is only emptied, so the
                                    // end of a progress cannot be told from a missing file alone.
                                    SqliteSettingsStore s(SqliteSettingsStore::fileIn(d));
                                    s.deleteAll();
                                  }}),
    [](const auto& i) { return std::string(i.param.name); });

// Two backups are saved, with 640 and then 650 coins. Once the newer is overwritten, the restore
// must pass over it and bring back 640.
TEST_F(Repair, TheNewestGoodBackupIsRestoredWithItsTimeAndTheDamagedFileIsKept) {
  const StartBackups backups(data);
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 640);
    (void)backups.save(s);
    s.setInt("paisa", 650);
    (void)backups.save(s);
  }
  // The newest copy is damaged too: the one before it is taken.
  std::ofstream(backups.list().front(), std::ios::trunc) << "scribbled";
  // The store was closed above, so this replaces the whole file while nothing has it open.
  std::ofstream(file, std::ios::trunc) << "scribbled";
  // Asked before the restore, so that the path the restore reports can be checked against an
  // independent answer.
  const auto newest = backups.newestGood();
  ASSERT_TRUE(newest.has_value());
  EXPECT_NE(newest->savedAt.find(" UTC"), std::string::npos) << newest->savedAt;
  // Filled in by the restore with the path where the damaged file was put; the last check reads
  // that file's bytes.
  std::string keptAs;
  const platform::BackupInfo used = platform::restoreNewestBackup(data, &keptAs);
  EXPECT_EQ(used.path, newest->path);
  EXPECT_EQ(money(file), 640);
  EXPECT_EQ(storetest::slurp(keptAs), "scribbled");
}

// Neither the file nor its log is a database here, so both must be moved as plain bytes. The log
// keeps the aside name plus "-wal", so the pair still belongs together, and the old path is free
// for an empty store.
TEST_F(Repair, StartingAfreshKeepsTheDamagedFileAside) {
  std::ofstream(file) << "scribbled";
  std::ofstream(file + "-wal") << "its log";
  const std::string aside = platform::startAfresh(data);
  EXPECT_NE(aside.find("progress.db.damaged-"), std::string::npos) << aside;
  EXPECT_EQ(storetest::slurp(aside), "scribbled");
  EXPECT_EQ(storetest::slurp(aside + "-wal"), "its log");
  SqliteSettingsStore s(file);
  EXPECT_TRUE(s.entries().empty());
}

// ---------------------------------------------------------------------------
// A write log with no file
// ---------------------------------------------------------------------------

TEST_F(Repair, AWriteLogWithNoFileIsKeptAsideNotReplayedIntoANewFile) {
  {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
      // The 67 keys make a replay easy to see: if the old log were applied to the new file, the
      // count below would be 68 instead of 1.
      for (int i = 0; i < 67; ++i) s.setInt("key" + std::to_string(i), i);
      // The commit has to come before the kill, so that the log holds finished writes that SQLite
      // could replay.
      s.commit();
      ::kill(::getpid(), SIGKILL);
    }
    ::waitpid(child, nullptr, 0);
  }
  // Hashed before the next open, because that open moves the log away from this name.
  const std::string log = storetest::sha256(storetest::slurp(file + "-wal"));
  // Removes the main file alone; the log stays under the name SQLite would look for beside a new
  // file.
  fs::remove(file);
  SqliteSettingsStore s(file);
  s.setInt("paisa", 1);
  EXPECT_EQ(SqliteSettingsStore::inspect(file).size(), 1u) << "nothing of the old log came back";
  EXPECT_NE(s.notice().find("orphaned"), std::string::npos) << s.notice();
  bool kept = false;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().find(".orphaned-") != std::string::npos &&
        e.path().string().ends_with("-wal"))
      kept = storetest::sha256(storetest::slurp(e.path())) == log;
  EXPECT_TRUE(kept) << "the log is kept aside, byte for byte";
}

// ---------------------------------------------------------------------------
// Pipes, links and other things in a file's place
// ---------------------------------------------------------------------------

struct OddEntryCase {
  const char* name;
  // Runs in the test's own process and puts the odd entry in place.
  std::function<void(const std::string& file)> make;
  // Runs in the child and is expected to throw a StoreError whose text contains the words in says.
  std::function<void(const std::string& file)> use;
  const char* says;
};

class OddEntry : public Repair, public ::testing::WithParamInterface<OddEntryCase> {};

// Each is refused at once, naming what is there; nothing hangs (a watchdog
// ends the child that tries).
TEST_P(OddEntry, IsRefusedAtOnceWithoutReadingIt) {
  GetParam().make(file);
  // Opening a pipe for reading blocks until something opens it for writing, and nothing here does.
  // The alarm's default action ends the child after ten seconds, so a hang cannot stop the whole
  // test run.
  const std::string msg = storetest::inChild([&] {
    ::alarm(10);
    return messageOf([&] { GetParam().use(file); });
  });
  EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
}

// Constructing the store is the whole action. Some cases use it to create a sound file first, and
// some as the call that must be refused.
void openStore(const std::string& f) {
  SqliteSettingsStore s(f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OddEntry,
    ::testing::Values(
        OddEntryCase{"pipe_as_the_progress_file",
                     [](const std::string& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); },
                     openStore, "named pipe"},
        OddEntryCase{"pipe_as_the_write_log",
                     [](const std::string& f) {
                       // Creates the file and closes it again. The close has to take the log away,
                       // or mkfifo would fail because the name is in use.
                       openStore(f);
                       ASSERT_EQ(::mkfifo((f + "-wal").c_str(), 0644), 0);
                     },
                     openStore, "named pipe"},
        OddEntryCase{"pipe_as_the_copy_to_restore",
                     [](const std::string& f) {
                       // The target of the restore is a sound file, so only the copy can be the
                       // reason for the refusal.
                       openStore(f);
                       ASSERT_EQ(::mkfifo((f + ".copy").c_str(), 0644), 0);
                     },
                     [](const std::string& f) { SqliteSettingsStore::restore(f + ".copy", f); },
                     "named pipe"},
        OddEntryCase{"link_as_the_progress_file",
                     [](const std::string& f) {
                       // The link leads to a sound progress file, so the refusal is about the link
                       // itself and not about what it points to.
                       openStore(f + ".real");
                       fs::create_symlink(f + ".real", f);
                     },
                     openStore, "symbolic link"},
        OddEntryCase{"link_as_the_backups_folder",
                     [](const std::string& f) {
                       const fs::path d = fs::path(f).parent_path();
                       // The target exists, so the link is not a dangling one, and a backup
                       // written through it would land in "elsewhere".
                       fs::create_directories(d / "elsewhere");
                       fs::create_directory_symlink(d / "elsewhere", d / "backups");
                     },
                     [](const std::string& f) {
                       // The progress file is an ordinary one, so opening and writing it are
                       // expected to work, and the refusal has to come from save.
                       SqliteSettingsStore s(f);
                       s.setInt("paisa", 1);
                       (void)StartBackups(fs::path(f).parent_path().string()).save(s);
                     },
                     "symbolic link"}),
    [](const auto& i) { return std::string(i.param.name); });

// Logging does not throw when it is refused. The reason is kept and read through refusal(), which
// stays empty when the line was written.
TEST_F(Repair, TheAnalyticsLogIsNotAppendedThroughALink) {
  const std::string target = (dir / "elsewhere.txt").string();
  std::ofstream(target) << "keep\n";
  fs::create_symlink(target, dir / "analytics.log");
  platform::FileAnalytics a((dir / "analytics.log").string());
  a.logEvent("Session_Start");
  EXPECT_EQ(storetest::slurp(target), "keep\n");
  EXPECT_NE(a.refusal().find("symbolic link"), std::string::npos) << a.refusal();
  // A plain file is appended as before.
  fs::remove(dir / "analytics.log");
  platform::FileAnalytics b((dir / "analytics.log").string());
  b.logEvent("Session_Start");
  EXPECT_NE(storetest::slurp(dir / "analytics.log").find(" Session_Start\n"), std::string::npos);
  EXPECT_TRUE(b.refusal().empty());
}

// ---------------------------------------------------------------------------
// Modes
// ---------------------------------------------------------------------------

struct ModeCase {
  const char* name;
  /// Makes a copy or a restored file from `file`; returns the file to look at.
  std::function<std::string(const std::string& data, const std::string& file)> make;
};

class KeptMode : public Repair, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(KeptMode, IsTheProgressFilesOwn) {
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 3);
  }
  ::chmod(file.c_str(), 0600);
  // Mode 0600 is narrower than the 0644 that new files commonly get, so a copy made without
  // carrying the mode over would show up here.
  const std::string made = GetParam().make(data, file);
  struct stat sb {};
  ASSERT_EQ(::stat(made.c_str(), &sb), 0) << made;
  // The mask drops the file type bits that st_mode also carries and leaves the permission bits.
  EXPECT_EQ(sb.st_mode & 0777, 0600u) << made;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeptMode,
    ::testing::Values(ModeCase{"start_backup",
                               [](const std::string& d, const std::string& f) {
                                 SqliteSettingsStore s(f);
                                 return StartBackups(d).save(s);
                               }},
                      ModeCase{"copy_out",
                               [](const std::string& d, const std::string& f) {
                                 SqliteSettingsStore::copyTo(f, d + "/out.db", false);
                                 return d + "/out.db";
                               }},
                      ModeCase{"restored_file",
                               [](const std::string& d, const std::string& f) {
                                 // The copy is then widened to 0644 while the progress file stays
                                 // at 0600. The expected 0600 shows that a restored file takes the
                                 // mode of the file it replaces and not that of the copy.
                                 SqliteSettingsStore::copyTo(f, d + "/out.db", false);
                                 ::chmod((d + "/out.db").c_str(), 0644);
                                 SqliteSettingsStore::restore(d + "/out.db", f);
                                 return f;
                               }}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// A full disk while a backup is made
// ---------------------------------------------------------------------------

TEST_F(Repair, ABackupTheDiskRefusesLeavesNothingAndSaysTheDiskIsFull) {
  {
    SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
    // The names alone come to 10,690 bytes, from "key0" and "key299" with 30 letters added to
    // each, so a copy of the file cannot fit under the 6000-byte limit set below.
    for (int i = 0; i < 300; ++i) s.setInt("key" + std::to_string(i) + std::string(30, 'x'), i);
  }
  // The limit and the ignored signal belong to a process, and a lowered hard limit cannot normally
  // be raised again, so both are confined to a child. With SIGXFSZ ignored, a write past the limit
  // fails with an error; by default the signal would end the process.
  const std::string msg = storetest::inChild([&] {
    SqliteSettingsStore s(file);
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{6000, 6000};  // room for the copy's first page, not its whole
    if (::setrlimit(RLIMIT_FSIZE, &l) != 0) return std::string("setrlimit failed");
    return messageOf([&] { (void)StartBackups(data).save(s); });
  });
  EXPECT_NE(msg.find("the disk is full"), std::string::npos) << msg;
  // The failed write must not be reported as some other trouble, so two other wordings are ruled
  // out here.
  EXPECT_EQ(msg.find("shared-memory"), std::string::npos) << msg;
  EXPECT_EQ(msg.find("looks sound"), std::string::npos) << msg;
  std::vector<std::string> left;
  // Listing throws if the folder does not exist, so the test also needs save to have got as far as
  // creating it.
  for (const auto& e : fs::directory_iterator(dir / "backups"))
    left.push_back(e.path().filename().string());
  // The text after the check is evaluated only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(left.empty()) << left.front();
}

// ---------------------------------------------------------------------------
// The lock's record
// ---------------------------------------------------------------------------

// A record left by a writer that died may name a process id now given to
// another program. A writer that meets a reader then waits for it, as it
// would with no record.
TEST_F(Repair, AStaleRecordNamingALiveProcessDoesNotKeepAWriterOut) {
  // The parent of the test process is certainly alive and does not hold this lock, which makes it
  // a fitting stale entry.
  std::ofstream(DataFolderLock::fileIn(data)) << ::getppid() << " game\n";
  // The pipe gives the order: the reader sends one byte once it holds the shared lock, and the
  // writer starts only after that byte has arrived.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t reader = ::fork();
  ASSERT_GE(reader, 0);
  if (reader == 0) {
    DataFolderLock shared(data, DataFolderLock::SharedTag{});
    if (!shared.held() || ::write(ready[1], "x", 1) != 1) ::_exit(1);
    // Keeps the lock for a while after the byte was sent, so the writer really meets a reader and
    // has to wait. The exit then frees the lock, and it skips the test framework's own clean-up in
    // the child.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::_exit(0);
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  // The writer's lock lives only inside the lambda. A refusal would come back as its message, and
  // a wait that ends well gives "no error".
  const std::string msg = messageOf([&] { DataFolderLock writer(data, "prefs set"); });
  EXPECT_EQ(msg, "no error");
  ::waitpid(reader, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

// ---------------------------------------------------------------------------
// Where the progress goes
// ---------------------------------------------------------------------------

struct EnvCase {
  const char* name;
  // No value means the variable is unset, while an empty string means it is set to nothing; the
  // two are separate cases.
  std::optional<std::string> xdg, home;
  const char* folder;  ///< the folder chosen, or "" for a refusal
};

// Changes the environment of the whole test process, so the old values are put back after each
// case for the tests that follow.
class Environment : public ::testing::TestWithParam<EnvCase> {
 protected:
  void SetUp() override {
    // Only variables that were set are remembered. TearDown unsets both before it restores, so one
    // that was missing at the start is missing again at the end.
    for (const char* v : {"XDG_DATA_HOME", "HOME"})
      if (const char* was = std::getenv(v)) saved_.emplace_back(v, was);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    for (const auto& [k, v] : saved_) ::setenv(k.c_str(), v.c_str(), 1);
  }

 private:
  std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_P(Environment, ChoosesAnAbsoluteFolderOrRefusesNamingTheOption) {
  const auto& c = GetParam();
  ::unsetenv("XDG_DATA_HOME");
  ::unsetenv("HOME");
  if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
  if (c.home) ::setenv("HOME", c.home->c_str(), 1);
  // Both outcomes arrive as one string. The argument is evaluated first, so a refusal is thrown
  // from inside defaultDataDir and its message is caught; otherwise the folder it returned is
  // wrapped in an error and comes back as the text.
  const std::string got = messageOf([] { throw StoreError(platform::defaultDataDir()); });
  // Tests the first character, which is the closing zero when the expected folder is empty.
  if (*c.folder) {
    EXPECT_EQ(got, c.folder);
  } else {
    EXPECT_NE(got.find("--data-dir"), std::string::npos) << got;
    EXPECT_NE(got.find("HOME"), std::string::npos) << got;
  }
}

// An absolute XDG_DATA_HOME wins, as "/data" gives "/data/minimart". When it is unset or relative,
// the folder is built under HOME, and when HOME is no absolute path either, the call refuses.
INSTANTIATE_TEST_SUITE_P(Cases, Environment,
                         ::testing::Values(EnvCase{"xdg", "/data", "/home/p", "/data/minimart"},
                                           EnvCase{"home", std::nullopt, "/home/p",
                                                   "/home/p/.local/share/minimart"},
                                           EnvCase{"relative_xdg_is_ignored", "rel/data", "/home/p",
                                                   "/home/p/.local/share/minimart"},
                                           EnvCase{"no_home", std::nullopt, std::nullopt, ""},
                                           EnvCase{"empty_home", "", "", ""},
                                           EnvCase{"relative_home", std::nullopt, "here", ""},
                                           EnvCase{"relative_both", "rel", "here", ""}),
                         [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// The write log stays short
// ---------------------------------------------------------------------------

class Earner : public platform::Behaviour {
  MINIMART_COMPONENT(Earner)
 public:
  // Changes a stored value on each update, so no frame is without something to commit.
  void Update() override { prefs().setInt("paisa", prefs().getInt("paisa") + 1); }
};
MINIMART_METHODS(Earner)

// Every frame commits; none folds the log in itself, yet the log stays a few
// hundred KB (the helper thread folds it in; the test lets it keep up, as
// the time between real frames does).
class ShortLog : public Repair, public ::testing::WithParamInterface<bool> {};

// With the folder's lock held (as the game holds it), the store keeps the
// file for itself between commits; without, it takes SQLite's locks each time.
TEST_P(ShortLog, TheWriteLogStaysShortWithoutAFoldInAnyFramesCommit) {
  // Declared before the store, so it is destroyed after it: the folder stays locked until the
  // store has closed.
  std::optional<DataFolderLock> lock;
  if (GetParam()) lock.emplace(data, "game");
  SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
  platform::Random random(1);
  // The engine gets pointers to the store and the random source, so both are declared before it
  // and outlive it.
  platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
  e.registerScene(0, "t", [](platform::Scene& sc) { sc.create("E").addComponent<Earner>(); });
  e.loadSceneNow(0);
  // Loading may fold the log in, so the count is taken after it and only the frames are judged.
  const auto atLoad = s.checkpointsRun();
  std::uintmax_t longest = 0;
  // That is 50 seconds of play at 60 frames a second. With SQLite's usual 4096-byte page, each
  // commit adds at least 4120 bytes to the log, so without folds it would pass 12 MB.
  for (int i = 0; i < 3000; ++i) {
    e.step(1.0 / 60);
    s.waitForBackgroundCheckpoint();
    std::error_code ec;
    // If the size cannot be read, this form of file_size returns the largest possible value
    // instead of throwing, so a missing log breaks the bound below and does not pass unseen.
    longest = std::max(longest, fs::file_size(file + "-wal", ec));
  }
  EXPECT_EQ(s.checkpointsRun(), atLoad) << "a frame folded the log in itself";
  // Shows that the log was kept short by the helper thread's folds and not for want of writes.
  EXPECT_GT(s.backgroundCheckpointsRun(), 0u);
  EXPECT_LE(longest, 400u * 1024u) << "the log grew to " << longest << " bytes";
  // Nothing of what the frames wrote is lost by the folds.
  EXPECT_EQ(SqliteSettingsStore::inspect(file), s.entries());
}

INSTANTIATE_TEST_SUITE_P(Folders, ShortLog, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? "locked" : "unlocked"; });

}  // namespace
