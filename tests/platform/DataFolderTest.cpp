// The data folder: folders that cannot be used are named with their cause;
// one writer at a time, named to whoever is refused; no stale lock after a
// crash; copies kept from earlier starts; the write log folded in at quiet
// moments, not in frames; an error inside a routine reaches the frame's caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/DataFolder.h"
#include "platform/Engine.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/SqliteSettingsStore.h"
#include "tests/support/StoreFiles.h"

using platform::DataFolderLock;
using platform::SqliteSettingsStore;
using platform::StartBackups;
using platform::StoreError;
namespace fs = std::filesystem;

namespace {

// Runs the progress file's store, the folder lock and the start backups on real files in each
// test's own folder. Forked children play a game that is killed or runs alongside, with pipes
// telling the parent when the child has reached the state under test. Where timing within frames
// matters, an engine is stepped by hand over a store, and the tests compare checkpoint counts or
// catch what a step throws.
class DataFolder : public storetest::Folder {};

struct BadFolderCase {
  const char* name;
  // Called inside the test rather than at registration, so the links and files it makes land in
  // that test's own folder.
  std::function<std::string(const fs::path& base)> make;  ///< returns the folder to use
  // Root passes over permission bits, so a case that rests on them has to be opened as an ordinary
  // user to be refused at all.
  bool asOrdinaryUser;
  const char* says;
};

class BadFolder : public storetest::Folder, public ::testing::WithParamInterface<BadFolderCase> {};

TEST_P(BadFolder, IsRefusedWithItsCauseAndNoCrash) {
  const std::string folder = GetParam().make(dir);
  // Success and failure both come back as text, so an open that should have been refused yields
  // "opened" and fails both searches below with that word in the output.
  auto open = [&]() -> std::string {
    try {
      SqliteSettingsStore s(SqliteSettingsStore::fileIn(folder));
      return "opened";
    } catch (const StoreError& e) {
      return e.what();
    }
  };
  const std::string msg = GetParam().asOrdinaryUser ? storetest::asOrdinaryUser(open) : open();
  EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
  EXPECT_NE(msg.find("--data-dir"), std::string::npos) << msg;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadFolder,
    ::testing::Values(BadFolderCase{"name_over_the_limit",
                                    [](const fs::path& b) {
                                      // A single name of 300 characters is over the 255 bytes that
                                      // common Linux file systems allow for one path component.
                                      return (b / std::string(300, 'n')).string();
                                    },
                                    false, "too long"},
                      BadFolderCase{"path_of_5000_characters",
                                    [](const fs::path& b) {
                                      // Each piece is a slash and 200 characters, a legal name by
                                      // itself, so it is the length of the whole path, past
                                      // Linux's limit of 4096, that gets refused.
                                      std::string p = b.string();
                                      while (p.size() < 5000) p += "/" + std::string(200, 'p');
                                      return p;
                                    },
                                    false, "too long"},
                      BadFolderCase{"symbolic_link_loop",
                                    [](const fs::path& b) {
                                      // The two links point at each other, so resolving loop1
                                      // never ends at a real folder. A link may be made before its
                                      // target exists, which is why the order does not matter.
                                      fs::create_directory_symlink(b / "loop2", b / "loop1");
                                      fs::create_directory_symlink(b / "loop1", b / "loop2");
                                      return (b / "loop1" / "data").string();
                                    },
                                    false, "symbolic links"},
                      BadFolderCase{"inside_an_unsearchable_folder",
                                    [](const fs::path& b) {
                                      fs::create_directories(b / "closed" / "data");
                                      // The data folder itself is ordinary and exists; it is its
                                      // parent, with no search permission left, that stops anyone
                                      // from reaching it.
                                      fs::permissions(b / "closed", fs::perms::none);
                                      return (b / "closed" / "data").string();
                                    },
                                    true, "permission denied"},
                      BadFolderCase{"a_file_not_a_folder",
                                    [](const fs::path& b) {
                                      std::ofstream(b / "plain") << "x";
                                      return (b / "plain").string();
                                    },
                                    false, "not a folder"}),
    [](const auto& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------------------
// Lock
// ---------------------------------------------------------------------------

TEST_F(DataFolder, ASecondWriterIsRefusedNamingTheHolderUntilItLetsGo) {
  const std::string d = dir.string();
  {
    // The lock lives as long as this object, so the inner scope is what makes the holder let go
    // before the checks after it.
    DataFolderLock game(d, "game");
    ASSERT_TRUE(game.held());
    try {
      DataFolderLock second(d, "prefs set");
      ADD_FAILURE() << "two writers on one folder";
    } catch (const StoreError& e) {
      const std::string msg = e.what();
      // Both locks are taken in this process, so the holder named in the refusal has our own
      // process number.
      EXPECT_NE(msg.find("process " + std::to_string(::getpid())), std::string::npos) << msg;
      EXPECT_NE(msg.find("game"), std::string::npos) << msg;
      // A busy folder must not be reported as a damaged file, or the player might restore a backup
      // over good progress.
      EXPECT_EQ(msg.find("damaged"), std::string::npos) << msg;
    }
    // A reader does not get the lock, so it knows a writer is busy with the file.
    EXPECT_FALSE(DataFolderLock(d, DataFolderLock::SharedTag{}).held());
  }
  // This shared lock is a temporary, released at the end of the statement, so it cannot stand in
  // the way of the writer on the next line.
  EXPECT_TRUE(DataFolderLock(d, DataFolderLock::SharedTag{}).held());
  DataFolderLock next(d, "prefs set");
  EXPECT_TRUE(next.held());
}

TEST_F(DataFolder, AKilledHolderLeavesNoLockBehind) {
  const std::string d = dir.string();
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DataFolderLock game(d, "game");
    // Written after the lock is taken: the parent's read blocks until this byte arrives, so it
    // cannot try the folder too early.
    if (::write(ready[1], "x", 1) != 1) ::_exit(1);
    // Never returns, so the child ends by SIGKILL with no destructor run, as in a crash.
    for (;;) ::pause();
  }
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  EXPECT_THROW(DataFolderLock(d, "game"), StoreError);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // The child has been waited for by now, so a refusal here would mean the lock had outlived its
  // process.
  DataFolderLock after(d, "game");
  EXPECT_TRUE(after.held());
  ::close(ready[0]);
  ::close(ready[1]);
}

// ---------------------------------------------------------------------------
// Start backups
// ---------------------------------------------------------------------------

TEST_F(DataFolder, StartBackupsAreCompleteCopiesAndOnlyTheNewestAreKept) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  SqliteSettingsStore s(file);
  const StartBackups backups(dir.string());
  std::vector<std::string> made;
  // Two saves more than are kept, each with its own value (100, 200, 300 and so on), so the value
  // in a copy tells which save it came from.
  for (int i = 1; i <= StartBackups::kKept + 2; ++i) {
    s.setInt("paisa", i * 100);
    made.push_back(backups.save(s));
  }
  const auto kept = backups.list();
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(StartBackups::kKept));
  EXPECT_EQ(kept.front(), made.back()) << "newest first";
  EXPECT_FALSE(fs::exists(made.front())) << "the oldest went";
  // Each copy is a healthy progress file on its own, with no log beside it.
  const auto values = SqliteSettingsStore::inspect(kept.front());
  // The last save followed the last write, so the newest copy must match the open store entry for
  // entry.
  EXPECT_EQ(values, s.entries());
  EXPECT_FALSE(fs::exists(kept.front() + "-wal"));
  // The list runs newest first, so back() is the oldest copy kept. The saves of 100 and 200 were
  // dropped, which leaves 300; the sum comes to 3 * 100 whatever kKept is.
  EXPECT_EQ(SqliteSettingsStore::inspect(kept.back()).front().second,
            (StartBackups::kKept + 2 - (StartBackups::kKept - 1)) * 100);
}

TEST_F(DataFolder, ADamagedFileIsRefusedWithTheNewestBackupNamed) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  std::string newest;
  {
    // The inner scope closes the store before its file is overwritten, so nothing written at
    // closing can repair the scribble.
    SqliteSettingsStore s(file);
    s.setInt("paisa", 321);
    newest = StartBackups(dir.string()).save(s);
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc) << "scribbled over";
  try {
    SqliteSettingsStore s(file);
    ADD_FAILURE() << "opened a damaged file";
  } catch (const StoreError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("minimart prefs restore '" + newest + "'"), std::string::npos) << msg;
  }
}

// ---------------------------------------------------------------------------
// Restore
// ---------------------------------------------------------------------------

TEST_F(DataFolder, ARestoredCopyIsNotUndoneByTheStaleLogBesideTheOldFile) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  const std::string copy = (dir / "saved.db").string();
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 500);
    s.saveCopy(copy);
  }
  // Later play, killed before its log was folded in: the log holds paisa 9.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The parent's store is closed before the fork and the child opens its own, since an SQLite
  // connection must not be carried across a fork. Killing itself skips the store's destructor, so
  // the log is left beside the file instead of being folded in on closing.
  if (child == 0) {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 9);
    ::kill(::getpid(), SIGKILL);
  }
  ::waitpid(child, nullptr, 0);
  ASSERT_TRUE(fs::exists(file + "-wal"));
  // Taken before the restore, to show below that the old file and its log were moved aside byte
  // for byte and the later play is not lost.
  const auto oldHashes = storetest::hashes(dir);

  const std::string aside = SqliteSettingsStore::restore(copy, file);
  ASSERT_FALSE(aside.empty());
  EXPECT_FALSE(fs::exists(file + "-wal")) << "the stale log went aside with its file";
  EXPECT_EQ(storetest::sha256(storetest::slurp(aside)), oldHashes.at("progress.db"));
  EXPECT_EQ(storetest::sha256(storetest::slurp(aside + "-wal")), oldHashes.at("progress.db-wal"));
  SqliteSettingsStore s(file);
  // 500 is the copy's value; 9 would mean the killed game's log had been applied to the restored
  // file.
  EXPECT_EQ(s.getInt("paisa"), 500);
}

TEST_F(DataFolder, RestoreRefusesAFileThatIsNotOursAndChangesNothing) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 42);
  }
  const std::string junk = (dir / "junk.db").string();
  std::ofstream(junk) << "not progress";
  // Hashed after the junk file is written, so both sides include it. Comparing the whole folder
  // also catches a file set aside or left half done by the refused restore.
  const auto before = storetest::hashes(dir);
  EXPECT_THROW((void)SqliteSettingsStore::restore(junk, file), StoreError);
  EXPECT_EQ(storetest::hashes(dir), before);
}

// ---------------------------------------------------------------------------
// Checkpoints at quiet moments
// ---------------------------------------------------------------------------

class Earner : public platform::Behaviour {
  MINIMART_COMPONENT(Earner)
 public:
  // One read and one write per frame, so paisa counts the frames stepped.
  void Update() override { prefs().setInt("paisa", prefs().getInt("paisa") + 1); }
};
MINIMART_METHODS(Earner)

TEST_F(DataFolder, FramesThatWriteNeverCheckpointASceneLoadDoes) {
  SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir.string()));
  platform::Random random(1);
  platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
  e.registerScene(0, "t", [](platform::Scene& sc) { sc.create("E").addComponent<Earner>(); });
  e.loadSceneNow(0);
  // The count is taken after the first load, so a checkpoint run while opening the store or
  // loading the scene does not enter the comparison.
  const auto atLoad = s.checkpointsRun();
  for (int i = 0; i < 3000; ++i) e.step(1.0 / 60);  // far past SQLite's own 1000-page mark
  EXPECT_EQ(s.checkpointsRun(), atLoad);
  e.loadSceneNow(0);
  EXPECT_EQ(s.checkpointsRun(), atLoad + 1);
  // Read from the path while the store is still open; paisa is the one key written, so it is the
  // first entry.
  EXPECT_EQ(SqliteSettingsStore::readLive(s.path()).front().second, s.getInt("paisa"));
}

// Each fold syncs the log and the file, so a scene load folds a log only once
// it is long; a short one waits, and what it holds is read all the same.
TEST_F(DataFolder, AShortLogWaitsForALaterSceneLoad) {
  SqliteSettingsStore s(SqliteSettingsStore::fileIn(dir.string()),
                        SqliteSettingsStore::Commits::OnCommit);
  platform::Random random(1);
  platform::Engine e(platform::Services{&s, &random, nullptr, nullptr, nullptr});
  e.registerScene(0, "t", [](platform::Scene& sc) { sc.create("E").addComponent<Earner>(); });
  e.loadSceneNow(0);
  const auto atLoad = s.checkpointsRun();
  // Half the mark, so the first run stays below it. The load in between folds nothing, so the
  // second run adds to the same log instead of starting a new one.
  const int shortLog = static_cast<int>(SqliteSettingsStore::kCommitsBeforeQuietCheckpoint) / 2;
  for (int i = 0; i < shortLog; ++i) e.step(1.0 / 60);
  e.loadSceneNow(0);
  EXPECT_EQ(s.checkpointsRun(), atLoad) << "a short log was folded in";
  EXPECT_EQ(SqliteSettingsStore::readLive(s.path()).front().second, shortLog);
  for (int i = 0; i < shortLog; ++i) e.step(1.0 / 60);
  e.loadSceneNow(0);
  EXPECT_EQ(s.checkpointsRun(), atLoad + 1);
}

// ---------------------------------------------------------------------------
// Errors inside routines
// ---------------------------------------------------------------------------

class FailingSaver : public platform::Behaviour {
  MINIMART_COMPONENT(FailingSaver)
 public:
  // The error is thrown a second later, when a step resumes the routine, and not from Start().
  void Start() override { startRoutine(SaveLater()); }
  platform::Routine SaveLater() {
    co_await platform::WaitForSeconds{1.0f};
    throw StoreError("cannot save 'paisa'");
  }
};
MINIMART_METHODS(FailingSaver)

TEST_F(DataFolder, AStoreErrorInsideARoutineReachesWhoeverSteppedTheFrame) {
  platform::MemorySettingsStore prefs;
  platform::Random random(1);
  platform::Engine e(platform::Services{&prefs, &random, nullptr, nullptr, nullptr});
  e.registerScene(0, "t", [](platform::Scene& sc) { sc.create("S").addComponent<FailingSaver>(); });
  e.loadSceneNow(0);
  // Stays short of the one-second wait; an early throw would escape here and fail the test. The 20
  // steps below bring the total to 70, about 1.17 s, so the wait ends among them.
  for (int i = 0; i < 50; ++i) e.step(1.0 / 60);  // 0.83 s: not yet
  EXPECT_THROW(
      {
        for (int i = 0; i < 20; ++i) e.step(1.0 / 60);
      },
      StoreError);
}

}  // namespace

// ---------------------------------------------------------------------------
// Readers beside a running game
// ---------------------------------------------------------------------------

// The game keeps its file locked for itself between commits while nobody
// waits (a commit then takes no locks), and lets go within moments for a
// reader that announces itself on the lock file, then takes it back.
TEST_F(DataFolder, AGameOwnsItsFileUntilAReaderAsksAndTakesItBackAfter) {
  // One pipe for each direction: the child reports over toParent whether it owns the file, and the
  // parent asks for a second report over toChild.
  const std::string d = dir.string();
  int toParent[2], toChild[2];
  ASSERT_EQ(::pipe(toParent), 0);
  ASSERT_EQ(::pipe(toChild), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {  // the game: a commit every millisecond or so
    DataFolderLock game(d, "game");
    SqliteSettingsStore store(SqliteSettingsStore::fileIn(d),
                              SqliteSettingsStore::Commits::OnCommit);
    ::fcntl(toChild[0], F_SETFL, O_NONBLOCK);
    // The bound ends a child whose parent never gets to kill it; with a sleep of a millisecond per
    // round it still outlasts the checks.
    for (int frame = 1; frame < 20000; ++frame) {
      store.setInt("paisa", frame);
      store.commit();
      if (frame == 50) {
        const char owns = store.ownsFile() ? 'y' : 'n';
        if (::write(toParent[1], &owns, 1) != 1) ::_exit(1);
      }
      char asked;
      // The pipe's read end is non-blocking, so with no question waiting the read fails at once
      // and the game goes on committing.
      if (::read(toChild[0], &asked, 1) == 1) {
        // Asked after the reader left: a few looks later the file is its own again.
        for (int more = 0; more < 200; ++more) {
          // Moves the outer counter too, so paisa keeps rising. These 200 commits, at least 0.2 s
          // in all, give the store time to notice that the reader has gone.
          store.setInt("paisa", ++frame);
          store.commit();
          ::usleep(1000);
        }
        const char owns = store.ownsFile() ? 'y' : 'n';
        if (::write(toParent[1], &owns, 1) != 1) ::_exit(1);
      }
      ::usleep(1000);
    }
    ::_exit(0);
  }
  char owns = 0;
  ASSERT_EQ(::read(toParent[0], &owns, 1), 1);
  EXPECT_EQ(owns, 'y') << "with nobody waiting the game keeps its file";
  {
    // Refused the lock but announced: the announcement is what asks the game to let go of its
    // file, and it ends with this scope.
    const DataFolderLock reader(d, DataFolderLock::SharedTag{});
    EXPECT_FALSE(reader.held());
    EXPECT_TRUE(reader.announced());
    const auto started = std::chrono::steady_clock::now();
    SqliteSettingsStore::Entries live;
    EXPECT_NO_THROW(live = SqliteSettingsStore::readLive(SqliteSettingsStore::fileIn(d)));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].first, "paisa");
    // The first report was sent after commit 50 and paisa only rises, so a reader that sees less
    // has missed committed data.
    EXPECT_GE(live[0].second, 50);
  }
  // Sent after the reader's scope has closed, so the second report speaks of a game with nobody
  // waiting.
  ASSERT_EQ(::write(toChild[1], "?", 1), 1);
  ASSERT_EQ(::read(toParent[0], &owns, 1), 1);
  EXPECT_EQ(owns, 'y') << "the reader gone, the game takes its file back";
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) ::close(fd);
}
