// The seal over the stored keys and values: a byte changed on the disk in the
// page that holds the keys is never read as a changed value, a value changed
// by another program is refused, files of the first format still open and
// are sealed by their next write, the history's rows are sealed with the
// keys, and a table of another kind beside them does not break the seal.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "platform/SqliteSettingsStore.h"
#include "tests/support/StoreFiles.h"

using platform::SqliteSettingsStore;
using platform::StoreError;
namespace fs = std::filesystem;

namespace {

class Seal : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    file = SqliteSettingsStore::fileIn(dir.string());
  }
  /// A store holding what a played game holds: sixty keys, small and large values.
  SqliteSettingsStore::Entries fill() {
    SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
    for (int i = 0; i < 60; ++i)
      s.setInt("key" + std::to_string(i) + (i % 3 ? "p" : "sale"), i * 37 - 500 + (i % 7) * 70000);
    s.commit();
    return s.entries();
  }
  void sql(const std::string& statement) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* e = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statement.c_str(), nullptr, nullptr, &e), SQLITE_OK) << (e ? e : "");
    sqlite3_free(e);
    sqlite3_close(db);
  }
  int rootPage() {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name='prefs'", -1, &st,
                       nullptr);
    int page = 0;
    if (sqlite3_step(st) == SQLITE_ROW) page = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return page;
  }
  std::string file;
};

// A byte flipped anywhere in the page of the keys is refused, or leaves every
// key and value as it was: never a value silently changed.
TEST_F(Seal, ThreeHundredSingleByteChangesInTheKeysPageChangeNoValueUnseen) {
  const SqliteSettingsStore::Entries original = fill();
  ASSERT_FALSE(fs::exists(file + "-wal")) << "the last close folds the log in";
  const int page = rootPage();
  ASSERT_GT(page, 1);
  const std::string pristine = storetest::slurp(file);
  ASSERT_GE(pristine.size(), static_cast<std::size_t>(page) * 4096);
  // Only the bytes in use: the page's header, its cell pointers and its
  // cells (the keys and values), not the free space between them.
  const std::size_t start = static_cast<std::size_t>(page - 1) * 4096;
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(pristine[start + i]); };
  ASSERT_EQ(byte(0), 10) << "one leaf page holds every key";
  const std::size_t cells = byte(3) * 256u + byte(4);
  const std::size_t content = byte(5) * 256u + byte(6);
  const std::size_t head = 8 + 2 * cells;
  ASSERT_LT(head, content);
  std::mt19937 rng(20261231);
  int refused = 0, unchanged = 0, changedUnseen = 0;
  for (int round = 0; round < 300; ++round) {
    std::string bytes = pristine;
    const std::size_t used = head + (4096 - content);
    const std::size_t pick = rng() % used;
    const std::size_t at = start + (pick < head ? pick : content + (pick - head));
    const auto flip = static_cast<char>(1 + rng() % 255);
    bytes[at] = static_cast<char>(bytes[at] ^ flip);
    fs::remove(file + "-wal");
    fs::remove(file + "-shm");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    try {
      SqliteSettingsStore s(file);
      if (s.entries() == original) {
        ++unchanged;
      } else {
        ++changedUnseen;
        ADD_FAILURE() << "byte " << at << " ^ " << int(static_cast<unsigned char>(flip))
                      << " was read as changed values";
      }
    } catch (const StoreError& e) {
      ++refused;
      EXPECT_NE(std::string(e.what()).find("damaged"), std::string::npos) << e.what();
    }
  }
  std::cout << "single-byte changes in page " << page << ": " << refused << " refused, "
            << unchanged << " read unchanged, " << changedUnseen << " read with a changed value\n";
  EXPECT_EQ(changedUnseen, 0);
}

struct TamperCase {
  const char* name;
  const char* sql;  ///< what another program does to the file
};

class Tampered : public Seal, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(Tampered, IsRefusedAsDamagedAndLeftAsItWas) {
  fill();
  sql(GetParam().sql);
  const auto before = storetest::hashes(dir);
  try {
    SqliteSettingsStore s(file);
    ADD_FAILURE() << "opened a file changed behind the game's back";
  } catch (const platform::DamagedFileError& e) {
    EXPECT_NE(std::string(e.what()).find("is damaged"), std::string::npos) << e.what();
    EXPECT_EQ(e.file(), file);
  }
  EXPECT_THROW((void)SqliteSettingsStore::inspect(file), StoreError);
  EXPECT_EQ(storetest::hashes(dir), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tampered,
    ::testing::Values(TamperCase{"value_raised",
                                 "UPDATE prefs SET value = 99999 WHERE key='key1p'"},
                      TamperCase{"row_removed", "DELETE FROM prefs WHERE key='key0sale'"},
                      TamperCase{"row_added", "INSERT INTO prefs VALUES('paisa', 1000000)"},
                      TamperCase{"key_renamed", "UPDATE prefs SET key='key2q' WHERE key='key2p'"},
                      TamperCase{"seal_removed", "DELETE FROM prefs WHERE key=' seal'"},
                      TamperCase{"back_to_the_first_format", "PRAGMA user_version=1"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Seal, AFileOfTheFirstFormatOpensAsItIsAndIsSealedByItsNextWrite) {
  // As the earlier version made them: the keys alone.
  sql("PRAGMA application_id=1296912980; PRAGMA user_version=1;"
      "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
      "INSERT INTO prefs VALUES('paisa', 4321), ('checkpref', 2);"
      "PRAGMA journal_mode=WAL");
  const SqliteSettingsStore::Entries want = {{"checkpref", 2}, {"paisa", 4321}};
  EXPECT_EQ(SqliteSettingsStore::inspect(file), want);
  {
    SqliteSettingsStore s(file);
    EXPECT_EQ(s.entries(), want);
    EXPECT_EQ(s.progressId(), 0) << "reading writes nothing";
    s.setInt("paisa", 4322);
    EXPECT_NE(s.progressId(), 0);
  }
  const auto facts = SqliteSettingsStore::examine(file);
  EXPECT_TRUE(facts.sealed);
  EXPECT_EQ(facts.entries, (SqliteSettingsStore::Entries{{"checkpref", 2}, {"paisa", 4322}}));
  // From now on a change behind the game's back is seen.
  sql("UPDATE prefs SET value = 5 WHERE key='paisa'");
  EXPECT_THROW((void)SqliteSettingsStore::inspect(file), platform::DamagedFileError);
}

TEST_F(Seal, AWipeBeginsANewProgressAndTheSealHoldsThroughIt) {
  fill();
  std::int64_t before = 0;
  {
    SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
    before = s.progressId();
    s.deleteAll();
    s.setInt("paisa", 200);
    s.commit();
    EXPECT_NE(s.progressId(), before);
  }
  const auto facts = SqliteSettingsStore::examine(file);
  EXPECT_EQ(facts.entries, (SqliteSettingsStore::Entries{{"paisa", 200}}));
  EXPECT_NE(facts.id, before);
}

/// A store with the keys and three rows of history, put over several commits.
void withHistory(const std::string& file) {
  SqliteSettingsStore s(file, SqliteSettingsStore::Commits::OnCommit);
  s.setInt("paisa", 500);
  for (int shift = 0; shift < 3; ++shift) {
    platform::HistoryRow row;
    row.set("takings", 100 + shift);
    row.set("tax", 10 + shift);
    s.putHistoryRow(static_cast<std::size_t>(shift), row);
    s.commit();
  }
  platform::HistoryRow changed = s.history()[1];
  changed.set("takings", 999);
  s.putHistoryRow(1, changed);
  s.setInt("paisa", 501);
  s.commit();
}

TEST_F(Seal, TheHistoryRowsAreSealedWithTheKeys) {
  withHistory(file);
  const auto all = SqliteSettingsStore::inspectAll(file);
  ASSERT_EQ(all.history.size(), 3u);
  EXPECT_EQ(all.history[1].get("takings"), 999);
  EXPECT_TRUE(all.sealed);
  SqliteSettingsStore again(file);
  EXPECT_EQ(again.history().size(), 3u);
}

class TamperedHistory : public Seal, public ::testing::WithParamInterface<TamperCase> {};

TEST_P(TamperedHistory, IsRefusedAsDamaged) {
  withHistory(file);
  sql(GetParam().sql);
  EXPECT_THROW((void)SqliteSettingsStore::inspect(file), platform::DamagedFileError);
  EXPECT_THROW(SqliteSettingsStore{file}, platform::DamagedFileError);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TamperedHistory,
    ::testing::Values(
        TamperCase{"field_changed",
                   "UPDATE history SET value = 5 WHERE shift = 2 AND name = 'takings'"},
        TamperCase{"last_row_removed", "DELETE FROM history WHERE shift = 2"},
        TamperCase{"field_added", "INSERT INTO history VALUES(0, 'bonus', 50)"}),
    [](const auto& i) { return std::string(i.param.name); });

TEST_F(Seal, AnotherTableBesideTheKeysLeavesTheSealWhole) {
  fill();
  sql("CREATE TABLE shifts(id INTEGER PRIMARY KEY, money INTEGER);"
      "INSERT INTO shifts(money) VALUES(10), (20), (30)");
  SqliteSettingsStore s(file);
  s.setInt("key1p", 7);
  EXPECT_EQ(SqliteSettingsStore::inspect(file).size(), 60u);
}

TEST_F(Seal, TheStoresOwnNamesCannotBeWrittenAsKeys) {
  SqliteSettingsStore s(file);
  EXPECT_THROW(s.setInt(" seal", 1), StoreError);
  EXPECT_THROW(s.setInt(" id", 1), StoreError);
  s.setInt("paisa", 1);
  EXPECT_EQ(SqliteSettingsStore::inspect(file).size(), 1u);
}

}  // namespace
