// The game's settings store on disk: one SQLite file in the data folder.
//
// Reads are served from an in-memory copy; every write is committed at once
// (WAL journal), so a value whose write returned survives a crash or a kill of
// the process. A file that is not a valid store is never overwritten or
// deleted: opening it throws StoreError with a message naming the file.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "platform/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SqliteSettingsStore final : public SettingsStore {
 public:
  /// Opens the store at `path`, creating it (and its folder) if missing.
  explicit SqliteSettingsStore(std::string path);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
  /// Writes and commits. A value equal to the stored one runs no SQL.
  void setInt(std::string_view key, std::int32_t value) override;
  bool hasKey(std::string_view key) const override;
  void deleteAll() override;
  std::vector<std::pair<std::string, std::int32_t>> entries() const override;

  const std::string& path() const { return path_; }
  /// Called after every write that reached the file (a changed setInt, deleteAll):
  /// a host that keeps the file elsewhere too copies it then.
  void setAfterCommit(std::function<void()> afterCommit) { afterCommit_ = std::move(afterCommit); }

  /// SQL statements run since opening (tests check that reads run none).
  std::uint64_t statementsRun() const { return statements_; }

  /// The store's file in a data folder.
  static std::string fileIn(const std::string& dataDir) { return dataDir + "/progress.db"; }

 private:
  void fail(const std::string& what) const;
  void exec(const char* sql);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, std::int32_t, std::less<>> values_;
  std::uint64_t statements_ = 0;
  std::function<void()> afterCommit_;
};

/// The default data folder: $XDG_DATA_HOME/minimart, else ~/.local/share/minimart.
std::string defaultDataDir();

}  // namespace platform
