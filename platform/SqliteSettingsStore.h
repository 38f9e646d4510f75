// The game's settings store on disk: one SQLite file in the data folder.
//
// Reads are served from an in-memory copy; every write is committed at once
// (WAL journal), so a value whose write returned survives a crash or a kill of
// the process. The write log is folded into the file at quiet moments
// (checkpoint(): scene loads, the end of a shift) rather than inside a frame.
//
// A file that may be refused is checked where nothing can be written: its
// header is read as plain bytes, then its contents through an immutable
// read-only view (or, when a write log lies beside it, through a private copy
// of the two). A refused file, its log and its shared-memory file are left
// byte for byte as they were. Every refusal is a StoreError of one line that
// names the file and the cause: damage, another program's file, a newer
// format, or the machine (read-only, full, busy, permission).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/StoreError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqliteSettingsStore final : public SettingsStore {
 public:
  using Entries = std::vector<std::pair<std::string, std::int32_t>>;

  /// Opens the store at `path`, creating it (and its folder) if missing.
  explicit SqliteSettingsStore(std::string path);
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
  /// Writes and commits. A value equal to the stored one runs no SQL.
  void setInt(std::string_view key, std::int32_t value) override;
  [[nodiscard]] bool hasKey(std::string_view key) const override;
  void deleteAll() override;
  [[nodiscard]] Entries entries() const override;
  /// Folds the write log into the file; a reader in the way is not waited for.
  void checkpoint() override;

  [[nodiscard]] const std::string& path() const { return path_; }
  /// SQL statements run since opening (tests check that reads run none).
  [[nodiscard]] std::uint64_t statementsRun() const { return statements_; }
  /// Checkpoints run since opening, asked for or forced by a long log.
  [[nodiscard]] std::uint64_t checkpointsRun() const { return checkpoints_; }
  /// Commits after which the log is folded in even without a quiet moment.
  static constexpr std::uint64_t kCommitsBeforeForcedCheckpoint = 20000;

  /// Called before (committed false) and after (true) every write that runs
  /// SQL; deleteAll reports an empty key. For tools that check what a kill
  /// of the process can lose.
  using WriteWatcher =
      std::function<void(std::string_view key, std::int32_t value, bool committed)>;
  void watchWrites(WriteWatcher watcher) { watcher_ = std::move(watcher); }

  /// Writes a self-contained copy of the store to `dest` (SQLite's backup
  /// API; a new file, put in place by renaming). Throws StoreError.
  void saveCopy(const std::string& dest) const;

  /// The store file in a data folder.
  static std::string fileIn(const std::string& dataDir) { return dataDir + "/progress.db"; }

  /// Checks that `path` is a healthy progress file this version can use and
  /// returns its values, writing nothing anywhere near it. Throws StoreError.
  static Entries inspect(const std::string& path);
  /// Reads a store that a running game may be writing (read-only connection,
  /// waits for a busy file, reports contention as such).
  static Entries readLive(const std::string& path);
  /// Writes a checked, self-contained copy of the progress file `from` to
  /// `dest` (backup API). `live`: a running game may be writing `from`.
  static void copyTo(const std::string& from, const std::string& dest, bool live);
  /// Puts a copy of the progress file `from` in place of `to`: `from` is
  /// checked first; the file it replaces, with its log, is renamed aside
  /// (returned; empty when there was none). The caller holds the folder lock.
  static std::string restore(const std::string& from, const std::string& to);

 private:
  void fail(const std::string& what) const;
  void exec(const char* sql);

  std::string path_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  std::map<std::string, std::int32_t, std::less<>> values_;
  std::uint64_t statements_ = 0;
  std::uint64_t checkpoints_ = 0;
  std::uint64_t commitsSinceCheckpoint_ = 0;
  WriteWatcher watcher_;
};

/// The default data folder: $XDG_DATA_HOME/minimart, else ~/.local/share/minimart.
[[nodiscard]] std::string defaultDataDir();

}  // namespace platform
