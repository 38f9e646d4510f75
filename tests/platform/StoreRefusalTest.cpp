// Progress files the store must refuse: damaged, another program's, newer,
// holding a value that is not a whole number, or joined by a write log of
// another database. Each is refused with its cause named, and the file with
// its -wal and -shm keeps its SHA-256. And the machine in the way (read-only,
// permission, busy, shared memory) is reported as such, never as damage.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/SqliteSettingsStore.h"
#include "tests/support/StoreFiles.h"

using platform::SqliteSettingsStore;
using platform::StoreError;
using storetest::hashes;
namespace fs = std::filesystem;

namespace {

// Builds damaged, foreign and blocked progress files, opens them with SqliteSettingsStore and
// checks the StoreError text, in most tests along with hashes of the folder. RefusedFile covers
// what a file holds, BlockedFile what the system forbids; the last tests cap file sizes in a child
// process to imitate a full disk. Hashes must be taken after the case is prepared and before the
// first open. kOurs gives a file the accepted marks and table, so a case that adds one bad value
// to it is refused for that value alone.
constexpr const char* kOurs =
    "PRAGMA application_id=1296912980; PRAGMA user_version=1;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;";

// A failed ASSERT here returns from run() only; the caller continues with its next step.
void run(sqlite3* db, const std::string& sql) {
  char* e = nullptr;
  ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &e), SQLITE_OK) << (e ? e : "");
}

/// A database made by `sql` in rollback mode, written to `file`.
void plainDatabase(const std::string& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  run(db, sql);
  sqlite3_close(db);
}

/// A WAL database whose last writes are still in its log: `setup` runs, the
/// log is switched off from checkpointing, `inLog` runs, and the file with its
/// -wal and -shm is copied to `file` while the connection is still open (as a
/// killed process leaves it).
void databaseWithLog(const fs::path& scratch, const std::string& file, const std::string& setup,
                     const std::string& inLog) {
  fs::create_directories(scratch);
  const std::string src = (scratch / "src.db").string();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(src.c_str(), &db), SQLITE_OK);
  // Setup runs before the switch to WAL, so its result is in the main file, and only what `inLog`
  // does stays in the log.
  run(db, setup);
  run(db, "PRAGMA journal_mode=WAL");
  sqlite3_wal_autocheckpoint(db, 0);
  run(db, inLog);
  // The copy has to come before the close: when the last connection closes, SQLite moves the log
  // into the database and deletes -wal and -shm.
  for (const char* side : {"", "-wal", "-shm"})
    fs::copy_file(src + side, file + side, fs::copy_options::overwrite_existing);
  sqlite3_close(db);
}

// The store closes on return, leaving a complete file. Later tests read 'paisa' back as 200 to
// show that a refused open or save changed nothing.
void healthyStore(const std::string& file) {
  SqliteSettingsStore s(file);
  s.setInt("paisa", 200);
  s.setInt("bananap", 4);
}

struct RefusedCase {
  const char* name;
  // The first argument is the scratch folder inside the test's folder, not the test's folder
  // itself. It does not exist until databaseWithLog creates it.
  std::function<void(const fs::path& dir, const std::string& file)> make;
  const char* says;  ///< part of the message that names the cause
};

class RefusedFile : public storetest::Folder, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFile, IsRefusedWithItsCauseAndEveryFileKeepsItsHash) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  GetParam().make(dir / "scratch", file);
  // Scratch files go before hashing, so the hashes cover only the progress file and its
  // companions.
  fs::remove_all(dir / "scratch");
  const auto before = hashes(dir);
  // Without this, a case that made no file would compare two empty results and prove nothing about
  // the file being kept.
  ASSERT_FALSE(before.empty());

  std::vector<std::string> messages;
  // The same file is tried twice, first by opening a store and then by inspect(). Both must refuse
  // it, and the hashes are compared after both, so a change made by either one shows.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      if (attempt == 0) {
        SqliteSettingsStore s(file);
      } else {
        (void)SqliteSettingsStore::inspect(file);
      }
      // ADD_FAILURE does not end the test, so the second attempt still runs when the first wrongly
      // succeeds.
      ADD_FAILURE() << "attempt " << attempt << " accepted the file";
    } catch (const StoreError& e) {
      messages.emplace_back(e.what());
    }
  }
  for (const std::string& msg : messages) {
    EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
    EXPECT_NE(msg.find(file), std::string::npos) << msg;
    EXPECT_NE(msg.find("Nothing was changed"), std::string::npos) << msg;
    EXPECT_EQ(msg.find('\n'), std::string::npos) << "one line: " << msg;
  }
  // The same files, byte for byte, and none added (no new -wal or -shm).
  EXPECT_EQ(hashes(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedFile,
    ::testing::Values(
        RefusedCase{"text",
                    [](const fs::path&, const std::string& f) {
                      std::ofstream(f) << "this is not a database\n";
                    },
                    "not a minimart progress file"},
        RefusedCase{"empty", [](const fs::path&, const std::string& f) { std::ofstream{f}; },
                    "the file is empty"},
        RefusedCase{"another_programs_database_with_its_log",
                    [](const fs::path& s, const std::string& f) {
                      // The row exists only in the log. If the store folded in or removed the log
                      // before noticing that the database is not its own, the other program's data
                      // would change.
                      databaseWithLog(s, f, "CREATE TABLE notes(t)",
                                      "INSERT INTO notes VALUES('kept in the log')");
                    },
                    "another program"},
        RefusedCase{"newer_format_with_its_log",
                    [](const fs::path& s, const std::string& f) {
                      // The version is set during setup, so the main file itself says 3, without
                      // the log being read.
                      databaseWithLog(s, f,
                                      "PRAGMA application_id=1296912980; PRAGMA user_version=3;"
                                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)",
                                      "INSERT INTO prefs VALUES('paisa', 5)");
                    },
                    "newer minimart"},
        RefusedCase{"newer_format_only_in_the_log",
                    [](const fs::path& s, const std::string& f) {
                      // The main file still says version 1 from kOurs while the header page in the
                      // log says 3. The case expects this disagreement to be reported as a log
                      // that does not belong, not as a newer format.
                      databaseWithLog(s, f, kOurs, "PRAGMA user_version=3");
                    },
                    "belongs to another database"},
        RefusedCase{"healthy_file_with_another_databases_log",
                    [](const fs::path& s, const std::string& f) {
                      // The healthy store is closed first, so no log of its own stands beside the
                      // file when the other one is copied in.
                      healthyStore(f);
                      const std::string other = (s / "other.db").string();
                      databaseWithLog(s, other, "CREATE TABLE notes(t)",
                                      "INSERT INTO notes VALUES('x')");
                      // SQLite pairs a log with a database by file name alone, so under this name
                      // it would take the pages of 'notes' for newer pages of the progress file.
                      fs::copy_file(other + "-wal", f + "-wal");
                      fs::copy_file(other + "-shm", f + "-shm");
                    },
                    "belongs to another database"},
        RefusedCase{"text_value",
                    [](const fs::path&, const std::string& f) {
                      // An INTEGER column keeps text it cannot convert, so 'lots' stays text. The
                      // sound 'bananap' row is there so that the message has to name the right
                      // key.
                      plainDatabase(f, std::string(kOurs) +
                                           "INSERT INTO prefs VALUES('bananap', 3);"
                                           "INSERT INTO prefs VALUES('paisa', 'lots');");
                    },
                    "the value of 'paisa' is not a whole number (it holds text 'lots')"},
        RefusedCase{"fractional_value_in_the_log",
                    [](const fs::path& s, const std::string& f) {
                      // The fraction matters: SQLite would store 2.0 in this column as the integer
                      // 2, but 2.5 stays real.
                      databaseWithLog(s, f, kOurs, "INSERT INTO prefs VALUES('totalbill', 2.5)");
                    },
                    "the value of 'totalbill' is not a whole number (it holds real"},
        RefusedCase{"value_beyond_32_bits",
                    [](const fs::path&, const std::string& f) {
                      // This is 2 to the power 40, which fits SQLite's 64-bit integers but not 32
                      // bits. Its low 32 bits are all zero, so a read that merely cut it down
                      // would return 0 and hide the loss.
                      plainDatabase(f, std::string(kOurs) +
                                           "INSERT INTO prefs VALUES('paisa', 1099511627776);");
                    },
                    "outside the 32-bit range"},
        RefusedCase{"no_progress_table",
                    [](const fs::path&, const std::string& f) {
                      // The marks are right, so only looking for the table can find this fault.
                      plainDatabase(f,
                                    "PRAGMA application_id=1296912980; PRAGMA user_version=1;"
                                    "CREATE TABLE other(x)");
                    },
                    "no progress table"},
        RefusedCase{"format_number_missing",
                    [](const fs::path&, const std::string& f) {
                      plainDatabase(f,
                                    "PRAGMA application_id=1296912980; CREATE TABLE prefs(k, v)");
                    },
                    "is damaged: its format number is missing"},
        RefusedCase{"broken_page",
                    [](const fs::path&, const std::string& f) {
                      {
                        // The inner scope closes the store first, so its pages are in the main
                        // file before they are overwritten.
                        SqliteSettingsStore s(f);
                        // Each key is over 40 characters long, so 400 of them take roughly 18000
                        // bytes and the table spreads over several 4096-byte pages.
                        for (int i = 0; i < 400; ++i)
                          s.setInt("key" + std::to_string(i) + std::string(40, 'x'), i);
                      }
                      // Scribble over the second page: the table's tree.
                      std::fstream io(f, std::ios::binary | std::ios::in | std::ios::out);
                      // Writing starts at byte 4104, eight bytes into page two. Page one, with the
                      // marks and the schema, stays whole, so the file looks right until the table
                      // is read.
                      io.seekp(4096 + 8);
                      const std::string junk(600, '\x5a');
                      io.write(junk.data(), static_cast<std::streamsize>(junk.size()));
                    },
                    "is damaged"}),
    [](const auto& i) { return std::string(i.param.name); });

// The path exists but is a folder. The message must say so, and the folder must still be there
// afterwards.
TEST(RefusedFolderEntry, AFolderWhereTheFileShouldBeIsNamedAsSuch) {
  const fs::path dir =
      fs::temp_directory_path() / ("minimart-dirfile-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "progress.db");
  try {
    SqliteSettingsStore s((dir / "progress.db").string());
    ADD_FAILURE() << "opened a folder";
  } catch (const StoreError& e) {
    EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(dir / "progress.db"));
  fs::remove_all(dir);
}

// ---------------------------------------------------------------------------
// The machine in the way
// ---------------------------------------------------------------------------

struct BlockedCase {
  const char* name;
  /// Prepares the folder (as root, when the suite runs as root).
  std::function<void(const fs::path& dir, const std::string& file)> make;
  // Root passes permission checks, so the cases built on permission bits need an ordinary user to
  // be blocked at all. A folder in place of the -shm file blocks root as well.
  bool asOrdinaryUser;  ///< open the store as an ordinary user
  const char* says;
};

class BlockedFile : public storetest::Folder, public ::testing::WithParamInterface<BlockedCase> {};

TEST_P(BlockedFile, IsReportedAsWhatStandsInTheWayNotAsDamage) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  // The file starts out healthy, so a message that calls it damaged is wrong in every case.
  healthyStore(file);
  // Everyone may read and write the file at first, so an ordinary user is stopped only by what the
  // case's `make` sets up.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::group_write | fs::perms::others_read |
                            fs::perms::others_write);
  GetParam().make(dir, file);
  const auto before = hashes(dir);
  // The outcome is returned as text so that one lambda serves both ways of running it. "opened"
  // contains none of the expected phrases, so an unexpected success fails the check below.
  auto open = [&]() -> std::string {
    try {
      SqliteSettingsStore s(file);
      return "opened";
    } catch (const StoreError& e) {
      return e.what();
    }
  };
  const std::string msg = GetParam().asOrdinaryUser ? storetest::asOrdinaryUser(open) : open();
  EXPECT_NE(msg.find(GetParam().says), std::string::npos) << msg;
  EXPECT_EQ(msg.find("damaged"), std::string::npos) << msg;
  EXPECT_NE(msg.find("not changed"), std::string::npos) << msg;
  EXPECT_EQ(hashes(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlockedFile,
    ::testing::Values(BlockedCase{"read_only_folder",
                                  [](const fs::path& d, const std::string&) {
                                    // No one may write, its owner included (the suite may not run
                                    // as root).
                                    fs::permissions(
                                        d, fs::perms::owner_read | fs::perms::owner_exec |
                                               fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
                                  },
                                  true, "read-only"},
                      BlockedCase{"read_only_file",
                                  [](const fs::path&, const std::string& f) {
                                    // Only the file is closed to writing; the folder keeps its
                                    // permissions, unlike in the case above.
                                    fs::permissions(f, fs::perms::owner_read |
                                                           fs::perms::group_read |
                                                           fs::perms::others_read);
                                  },
                                  true, "read-only"},
                      BlockedCase{"unreadable_file",
                                  [](const fs::path&, const std::string& f) {
                                    // Only the owner's write bit is left, so no ordinary user can
                                    // read the file.
                                    fs::permissions(f, fs::perms::owner_write);
                                  },
                                  true, "permission denied"},
                      BlockedCase{"shared_memory_file_unusable",
                                  [](const fs::path&, const std::string& f) {
                                    // SQLite needs a regular file under this name for a WAL
                                    // database, and a folder there cannot be opened as one.
                                    fs::create_directories(f + "-shm");
                                  },
                                  false, "shared-memory file"},
                      BlockedCase{"shared_memory_file_of_another_user",
                                  [](const fs::path&, const std::string& f) {
                                    std::ofstream(f + "-shm") << std::string(32768, '\0');
                                    // Permissions are removed last, since the file has to be
                                    // written first. The progress file itself stays readable, so
                                    // the message must name the companion file.
                                    fs::permissions(f + "-shm", fs::perms::none);
                                  },
                                  true, "shared-memory file"}),
    [](const auto& i) { return std::string(i.param.name); });

// A plain TEST_F on the parameterised fixture: it gets the folder but has no parameter, so it must
// not call GetParam().
TEST_F(BlockedFile, AFileLockedByAnotherConnectionIsBusyNotDamaged) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  healthyStore(file);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
  // In WAL mode BEGIN EXCLUSIVE alone still lets readers in. The exclusive locking mode, set
  // before the first access, is what keeps the store out altogether.
  run(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE");
  try {
    SqliteSettingsStore s(file);
    ADD_FAILURE() << "opened a file another connection holds";
  } catch (const StoreError& e) {
    const std::string msg = e.what();
    EXPECT_NE(msg.find("busy"), std::string::npos) << msg;
    EXPECT_EQ(msg.find("damaged"), std::string::npos) << msg;
  }
  run(other, "COMMIT");
  // With exclusive locking the COMMIT does not release the file; closing the connection does, and
  // only then can the store open it.
  sqlite3_close(other);
  SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("paisa"), 200);
}

}  // namespace

namespace {

/// Runs `body` in a child whose files may not grow beyond `limit` bytes (a
/// full disk, as the writes see it); returns what the body returned.
std::string withFileSizeLimit(rlim_t limit, const std::function<std::string()>& body) {
  // The limit is set in a child because it applies to the whole process and would otherwise hit
  // later tests. Ignoring SIGXFSZ matters too: by default it kills the process, while ignored it
  // lets the write fail with an error the store can report.
  return storetest::inChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit l{limit, limit};
    // This text contains neither "full" nor a success word, so a limit that could not be set fails
    // the test instead of passing unnoticed.
    if (::setrlimit(RLIMIT_FSIZE, &l) != 0) return std::string("setrlimit failed");
    return body();
  });
}

TEST_F(BlockedFile, AFullDiskIsReportedAsFullWhenCreatingAndWhenSaving) {
  const std::string fresh = (dir / "fresh" / "progress.db").string();
  // 2048 bytes is less than one 4096-byte page, so not even the first page of a new database fits.
  const std::string atCreate = withFileSizeLimit(2048, [&] {
    try {
      SqliteSettingsStore s(fresh);
      return std::string("created");
    } catch (const StoreError& e) {
      return std::string(e.what());
    }
  });
  EXPECT_NE(atCreate.find("full"), std::string::npos) << atCreate;
  EXPECT_EQ(atCreate.find("damaged"), std::string::npos) << atCreate;
  EXPECT_FALSE(fs::exists(fresh)) << "no half-made file where the store is expected";

  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  healthyStore(file);
  const auto before = hashes(dir);
  // The limit stops writes beyond byte 1024 but not reads, so the larger existing file can still
  // be read. Opening and saving are both inside the try, since either may be the first to hit it.
  const std::string atSave = withFileSizeLimit(1024, [&] {
    try {
      SqliteSettingsStore s(file);
      s.setInt("paisa", 201);
      return std::string("saved");
    } catch (const StoreError& e) {
      return std::string(e.what());
    }
  });
  EXPECT_NE(atSave.find("the disk is full"), std::string::npos) << atSave;
  EXPECT_EQ(atSave.find("damaged"), std::string::npos) << atSave;
  // Opened in the parent, which has no limit: the refused 201 must have left no trace.
  SqliteSettingsStore s(file);
  EXPECT_EQ(s.getInt("paisa"), 200);
}

// A frame's writes go in together or not at all: when the disk fills in the
// middle of a commit, no key of it reaches the file, and what the game reads
// goes back to what the file holds.
TEST_F(BlockedFile, ACommitTheDiskRefusesKeepsNoneOfItsWrites) {
  const std::string file = SqliteSettingsStore::fileIn(dir.string());
  constexpr int kKeys = 200;  // long keys over several pages: a commit of many log frames
  auto key = [](int i) { return "shelf-" + std::to_string(i) + std::string(40, 'x'); };
  const std::string inChild = storetest::inChild([&] {
    SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
    for (int i = 0; i < kKeys; ++i) s.setInt(key(i), 1);
    // This commit puts value 1 for all 200 keys in the file; it is the state that must come back.
    s.commit();
    // Room for one more page in the log, not for the whole frame.
    const auto wal = static_cast<rlim_t>(fs::file_size(file + "-wal"));
    ::signal(SIGXFSZ, SIG_IGN);
    // A log frame is a 24-byte header plus a 4096-byte page, 4120 bytes in all. With 4196 bytes to
    // spare, one frame fits and a second, ending at 8240, does not, so the commit fails partway
    // through.
    const rlimit l{wal + 4096 + 100, wal + 4096 + 100};
    if (::setrlimit(RLIMIT_FSIZE, &l) != 0) return std::string("setrlimit failed");
    for (int i = 0; i < kKeys; ++i) s.setInt(key(i), 2);
    // A key the file has never held: going back must remove it, not just restore old values.
    s.setInt("paisa", 7);
    try {
      s.commit();
      return std::string("committed");
    } catch (const StoreError& e) {
      // Checks the first and last keys as well as the new one, so a partial return to the stored
      // values is noticed. The result goes into the text because the parent sees only what the
      // child returns.
      const bool back =
          s.getInt(key(0), 0) == 1 && s.getInt(key(kKeys - 1), 0) == 1 && !s.hasKey("paisa");
      return std::string(back ? "reads went back: " : "reads kept the refused values: ") + e.what();
    }
  });
  EXPECT_NE(inChild.find("reads went back: "), std::string::npos) << inChild;
  EXPECT_NE(inChild.find("full"), std::string::npos) << inChild;
  EXPECT_EQ(inChild.find("damaged"), std::string::npos) << inChild;
  const SqliteSettingsStore::Entries kept = SqliteSettingsStore::inspect(file);
  // Exactly 200 entries: had 'paisa' slipped in, there would be 201.
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(kKeys));
  for (const auto& [k, v] : kept) EXPECT_EQ(v, 1) << k;
}

}  // namespace
