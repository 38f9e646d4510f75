// The history kept beside the keys: rows read back after reopening, go with
// a wipe, travel in copies and restores, are kept all or none with the
// frame's keys, and a file from before the history existed loads as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/SqliteSettingsStore.h"

using platform::HistoryRow;
using platform::SqliteSettingsStore;
using platform::StoreError;
using Commits = SqliteSettingsStore::Commits;
namespace fs = std::filesystem;

namespace {

// Writes history rows through the SQLite and memory stores, then checks them by another route: a
// reopened store, inspectAll(), readLiveAll() or SQL sent straight to the file. The fixture gives
// each test its own folder, keyed by process id and test name, and removes it afterwards. sql()
// and hasHistoryTable() open connections of their own, so the tests call them only while no store
// is open on the file. The kill test forks a child and uses a pipe to stop it at a known point
// between two commits.
class StoreHistory : public ::testing::Test {
 protected:
  void SetUp() override {
    // A parameterised test's name contains a slash, as in ".../EachWrite", so this can be a nested
    // path; that is why create_directories is used below.
    dir = fs::temp_directory_path() /
          ("minimart-history-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = SqliteSettingsStore::fileIn(dir.string());
  }
  void TearDown() override { fs::remove_all(dir); }
  /// Runs SQL on the file behind the store's back (an older version, or damage).
  void sql(const std::string& text) {
    sqlite3* db = nullptr;
    // An ASSERT in a helper leaves only the helper, and needs it to return void; the calling test
    // runs on.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text, so one call can build a whole file. The error
    // text belongs to SQLite and goes back through sqlite3_free, which accepts null.
    EXPECT_EQ(sqlite3_exec(db, text.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }
  bool hasHistoryTable() {
    sqlite3* db = nullptr;
    // Read-only, so that asking cannot create or change the file.
    EXPECT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A count gives exactly one row even when nothing matches, so a single step is enough. The
    // statement must be finalized before the close, or SQLite refuses to close the connection.
    sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = 'history'", -1, &st,
                       nullptr);
    sqlite3_step(st);
    const bool has = sqlite3_column_int(st, 0) > 0;
    sqlite3_finalize(st);
    sqlite3_close(db);
    return has;
  }
  fs::path dir;
  std::string file;
};

// The order of the two set() calls matters: the watcher test expects "takings" to be heard before
// "served".
HistoryRow rowOf(int takings, int served) {
  HistoryRow r;
  r.set("takings", takings);
  r.set("served", served);
  return r;
}

}  // namespace

TEST(HistoryRowFields, ANameARowLacksReadsAsZero) {
  HistoryRow r = rowOf(40, 3);
  EXPECT_EQ(r.get("takings"), 40);
  EXPECT_EQ(r.get("tax"), 0);
  // Setting a name the row already has replaces its value, so there are still two fields at the
  // end.
  r.set("takings", 41);
  EXPECT_EQ(r.get("takings"), 41);
  EXPECT_EQ(r.fields.size(), 2u);
}

TEST(HistoryRowFields, TheMemoryStoreKeepsRowsAndWipesThemWithTheKeys) {
  platform::MemorySettingsStore s;
  s.setInt("paisa", 5);
  s.putHistoryRow(0, rowOf(1, 1));
  const auto count = s.changeCount();
  s.putHistoryRow(0, rowOf(1, 1));
  EXPECT_EQ(s.changeCount(), count) << "the same row again is no change";
  s.putHistoryRow(1, rowOf(2, 2));
  // Rows are numbered from 0 without gaps. With rows 0 and 1 present, 2 would append, but 3 would
  // leave a hole and throws.
  EXPECT_THROW(s.putHistoryRow(3, rowOf(3, 3)), std::out_of_range);
  ASSERT_EQ(s.history().size(), 2u);
  s.deleteAll();
  EXPECT_TRUE(s.history().empty());
}

class EachCommitMode : public StoreHistory, public ::testing::WithParamInterface<Commits> {};

TEST_P(EachCommitMode, RowsReadBackAfterReopeningAndGoWithAWipe) {
  {
    SqliteSettingsStore s(file, GetParam());
    s.setInt("paisa", 300);
    s.putHistoryRow(0, rowOf(10, 1));
    s.putHistoryRow(1, rowOf(20, 2));
    // Putting shift 0 again replaces 10 with 11 and adds no third row.
    s.putHistoryRow(0, rowOf(11, 1));  // a shift's row amended
    s.commit();
  }
  {
    SqliteSettingsStore s(file, GetParam());
    ASSERT_EQ(s.history().size(), 2u);
    EXPECT_EQ(s.history()[0], rowOf(11, 1));
    EXPECT_EQ(s.history()[1], rowOf(20, 2));
    EXPECT_EQ(s.getInt("paisa"), 300);
    s.deleteAll();
    // Order counts within the commit: the wipe must take the two old rows and 'paisa' but not this
    // later row, even when both wait for commit().
    s.putHistoryRow(0, rowOf(5, 5));  // the wipe, then a row, in one commit
    s.commit();
  }
  const auto kept = SqliteSettingsStore::inspectAll(file);
  EXPECT_TRUE(kept.keys.empty());
  ASSERT_EQ(kept.history.size(), 1u);
  EXPECT_EQ(kept.history[0], rowOf(5, 5));
}

INSTANTIATE_TEST_SUITE_P(Modes, EachCommitMode,
                         ::testing::Values(Commits::EachWrite, Commits::OnCommit),
                         [](const auto& i) {
                           return i.param == Commits::EachWrite ? "EachWrite" : "OnCommit";
                         });

TEST_F(StoreHistory, AFileFromBeforeTheHistoryLoadsAndGetsItsTableWithTheFirstRow) {
  // What an earlier minimart wrote: the keys' table only.
  sql("PRAGMA application_id=1296912980; PRAGMA user_version=1;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
      "INSERT INTO prefs VALUES('paisa', 812), ('checkpref', 2), ('bananap', 4);");
  {
    // Opening the old file and saving a key must both work without adding the history table.
    SqliteSettingsStore s(file, Commits::OnCommit);
    EXPECT_TRUE(s.history().empty());
    EXPECT_EQ(s.getInt("paisa"), 812);
    s.setInt("paisa", 813);
    s.commit();
  }
  EXPECT_FALSE(hasHistoryTable()) << "a file without a row keeps its old shape";
  {
    SqliteSettingsStore s(file, Commits::OnCommit);
    s.putHistoryRow(0, rowOf(70, 6));
    s.commit();
  }
  EXPECT_TRUE(hasHistoryTable());
  const auto kept = SqliteSettingsStore::inspectAll(file);
  ASSERT_EQ(kept.history.size(), 1u);
  EXPECT_EQ(kept.history[0], rowOf(70, 6));
  // Adding the table leaves 'paisa', 'checkpref' and 'bananap' in place.
  EXPECT_EQ(kept.keys.size(), 3u);
}

TEST_F(StoreHistory, ACopyAndARestoreCarryIt) {
  const std::string copy = (dir / "copy.db").string();
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 1);
    s.putHistoryRow(0, rowOf(30, 3));
    // The copy is taken between the two rows, so it holds shift 0 only.
    s.saveCopy(copy);
    s.putHistoryRow(1, rowOf(40, 4));
  }
  EXPECT_EQ(SqliteSettingsStore::inspectAll(copy).history.size(), 1u);
  // Restoring replaces the file's contents and does not merge: the file had two rows and ends with
  // the copy's one.
  SqliteSettingsStore::restore(copy, file);
  const auto back = SqliteSettingsStore::inspectAll(file);
  ASSERT_EQ(back.history.size(), 1u);
  EXPECT_EQ(back.history[0], rowOf(30, 3));
  EXPECT_EQ(SqliteSettingsStore::readLiveAll(file).history, back.history);
}

TEST_F(StoreHistory, TheWatcherHearsEachFieldOfARowThenTheCommit) {
  SqliteSettingsStore s(file, Commits::OnCommit);
  std::vector<std::string> heard;
  using Event = SqliteSettingsStore::WriteEvent;
  // A row has no event of its own. Each field arrives as a key of the form history/shift/name, so
  // two fields give two events before the commit.
  s.watchWrites([&](Event e, std::string_view key, std::int32_t value) {
    heard.push_back(e == Event::Committed ? std::string("commit")
                                          : std::string(key) + "=" + std::to_string(value));
  });
  s.putHistoryRow(0, rowOf(9, 1));
  s.commit();
  EXPECT_EQ(heard,
            (std::vector<std::string>{"history/0/takings=9", "history/0/served=1", "commit"}));
}

namespace {
struct KillCase {
  const char* name;
  bool committed;  ///< the frame with the second row ended before the kill
};
class KilledDuringARow : public StoreHistory, public ::testing::WithParamInterface<KillCase> {};
}  // namespace

// The first commit holds row 0 with takings 10 and 'paisa' at 10. The second frame amends row 0 to
// 15, adds row 1 and sets 'paisa' to 30; after the kill the file must show all three changes or
// none.
TEST_P(KilledDuringARow, KeepsTheRowWithItsFrameOrNotAtAll) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(fds[0]);
    SqliteSettingsStore s(file, Commits::OnCommit);
    s.putHistoryRow(0, rowOf(10, 1));
    s.setInt("paisa", 10);
    s.commit();
    s.putHistoryRow(0, rowOf(15, 1));
    s.putHistoryRow(1, rowOf(20, 2));
    s.setInt("paisa", 30);
    if (GetParam().committed) s.commit();
    const char done = 1;
    // Sent after the last store call, so the parent kills at a known point. The pause that follows
    // keeps the store from closing, which would save the writes still waiting.
    if (::write(fds[1], &done, 1) != 1) ::_exit(1);
    ::pause();
  }
  ::close(fds[1]);
  char done = 0;
  // If the child dies early, its end of the pipe closes and this read returns 0 instead of
  // hanging.
  ASSERT_EQ(::read(fds[0], &done, 1), 1);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(fds[0]);
  const auto kept = SqliteSettingsStore::inspectAll(file);
  if (GetParam().committed) {
    ASSERT_EQ(kept.history.size(), 2u);
    EXPECT_EQ(kept.history[0], rowOf(15, 1));
    EXPECT_EQ(kept.keys.at(0).second, 30);
  } else {
    ASSERT_EQ(kept.history.size(), 1u);
    EXPECT_EQ(kept.history[0], rowOf(10, 1));
    EXPECT_EQ(kept.keys.at(0).second, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledDuringARow,
                         ::testing::Values(KillCase{"after_the_frame_ended", true},
                                           KillCase{"before_the_frame_ended", false}),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {
struct DamageCase {
  const char* name;
  const char* sql;
};
class DamagedHistory : public StoreHistory, public ::testing::WithParamInterface<DamageCase> {};
}  // namespace

TEST_P(DamagedHistory, IsRefusedAsDamage) {
  {
    SqliteSettingsStore s(file);
    s.setInt("paisa", 5);
    s.putHistoryRow(0, rowOf(1, 1));
    s.putHistoryRow(1, rowOf(2, 2));
  }
  SqliteSettingsStore::inspectAll(file);  // sound so far
  // The damage is done after the store has closed, so the next open has to find it in the file.
  sql(GetParam().sql);
  try {
    SqliteSettingsStore s(file);
    FAIL() << "a damaged history was read";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
  }
}

// SQLite lets a column hold text where a number is expected, so 'lots' is really stored. Deleting
// shift 0 leaves shift 1 without its predecessor, and 5000000000 is above the 32-bit maximum of
// 2147483647.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedHistory,
    ::testing::Values(
        DamageCase{"text_value", "UPDATE history SET value = 'lots' WHERE name = 'takings'"},
        DamageCase{"missing_row", "DELETE FROM history WHERE shift = 0"},
        DamageCase{"too_large", "UPDATE history SET value = 5000000000 WHERE shift = 1"},
        DamageCase{"wrong_shape", "DROP TABLE history; CREATE TABLE history(x TEXT)"}),
    [](const auto& i) { return std::string(i.param.name); });
