// The game's settings store on disk: one SQLite file in the data folder.
//
// Reads are served from an in-memory copy. Writes go to the file (WAL journal)
// either each at once, so a value whose write returned survives a crash or a
// kill of the process, or gathered until commit() (the end of the engine's
// frame), when they go in as one transaction: a kill loses nothing committed,
// and a kill before the commit leaves the file as the last commit left it.
// The write log is kept short by a helper thread that folds it into the file
// every few dozen commits, never inside a commit, and at quiet moments
// (checkpoint(): scene loads, the end of a shift).
//
// Seal. Beside the game's keys the table holds two rows of its own, under
// names no game key can have (they begin with a space): the progress's
// identity (a random number drawn when the progress begins, kept by its
// backups, drawn anew by deleteAll) and a digest of every other row, which
// each commit updates in the same transaction and every open verifies. A
// key or value changed behind the game's back (a flipped byte on the disk)
// no longer matches the digest and the file is refused as damaged. Files of
// the first format carry no seal; they are read as they are and are sealed
// by their next commit.
//
// A file that may be refused is checked where nothing can be written: its
// header is read as plain bytes, then its contents through an immutable
// read-only view (or, when a write log lies beside it, through a private copy
// of the two). A refused file, its log and its shared-memory file are left
// byte for byte as they were. Every refusal is a StoreError of one line that
// names the file and the cause: damage (DamagedFileError), another program's
// file, a newer format, or the machine (read-only, full, busy, permission).
// Only regular files are opened: a folder, a device or a named pipe in the
// file's place is refused before anything reads from it, and a symbolic link
// is not followed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/SettingsStore.h"
#include "platform/StoreError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class ReaderSignal;

class SqliteSettingsStore final : public SettingsStore {
 public:
  using Entries = std::vector<std::pair<std::string, std::int32_t>>;
  /// Everything a progress file holds: its keys and its history.
  struct Contents {
    Entries keys;
    std::vector<HistoryRow> history;
    std::int64_t id = 0;  ///< the progress's identity (0: none recorded)
    bool sealed = false;  ///< the file carries a seal over keys and history
  };

  /// When a write reaches the file.
  enum class Commits {
    EachWrite,  ///< setInt and deleteAll commit before they return
    OnCommit,   ///< writes wait in memory for commit(), then go in together
  };

  /// Opens the store at `path`, creating it (and its folder) if missing.
  explicit SqliteSettingsStore(std::string path, Commits commits = Commits::EachWrite);
  /// Commits what is still waiting; a failure here is lost (call commit() first to hear of it).
  ~SqliteSettingsStore() override;
  SqliteSettingsStore(const SqliteSettingsStore&) = delete;
  SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

  [[nodiscard]] std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
  /// Writes (and, with Commits::EachWrite, commits). A value equal to the one
  /// held runs no SQL.
  void setInt(std::string_view key, std::int32_t value) override;
  [[nodiscard]] bool hasKey(std::string_view key) const override;
  void deleteAll() override;
  [[nodiscard]] Entries entries() const override;
  /// Folds the committed part of the write log into the file once it holds
  /// kCommitsBeforeQuietCheckpoint commits or more; a reader in the way is not
  /// waited for. Writes still waiting for commit() stay waiting.
  void checkpoint() override;
  /// Waits until the helper thread has no fold under way (tests).
  void waitForBackgroundCheckpoint();
  /// Puts every waiting write in the file as one transaction; keys that end
  /// where the file has them run no SQL. When the file refuses, nothing of it
  /// is kept, the values read return to the file's, and StoreError is thrown.
  void commit() override;
  [[nodiscard]] Commits commits() const { return commits_; }

  [[nodiscard]] const std::string& path() const { return path_; }
  /// SQL statements run since opening (tests check that reads run none).
  [[nodiscard]] std::uint64_t statementsRun() const { return statements_; }
  /// Checkpoints run on the caller's thread since opening (quiet moments).
  [[nodiscard]] std::uint64_t checkpointsRun() const { return checkpoints_; }
  /// Folds the helper thread has run since opening.
  [[nodiscard]] std::uint64_t backgroundCheckpointsRun() const;
  /// Commits in the log before a quiet moment folds it in.
  static constexpr std::uint64_t kCommitsBeforeQuietCheckpoint = 500;
  /// Commits after which the helper thread folds the log in (a commit of a
  /// frame is a page or two: about 200 KB).
  static constexpr std::uint64_t kCommitsBeforeBackgroundCheckpoint = 48;
  /// The log is cut back to this size whenever it starts over.
  static constexpr std::int64_t kLogSizeLimit = 256 * 1024;
  /// What opening did besides opening (a restore finished, a stray write log
  /// moved aside), for the player to hear; empty when nothing.
  [[nodiscard]] const std::string& notice() const { return notice_; }
  /// The identity of the progress this file holds (0 before the first commit
  /// of a file that had none).
  [[nodiscard]] std::int64_t progressId() const { return id_; }

  /// What a write watcher hears: each write that changes a value as it is
  /// made (Set with its key and value, DeleteAll; a history row put is heard
  /// as a Set of each of its fields, keyed "history/ROW/FIELD"), then Committed once the
  /// file holds every write heard of before it. For tools that check what a
  /// kill of the process can lose, and for the browser, which copies the file
  /// to lasting storage after each commit.
  enum class WriteEvent { Set, DeleteAll, Committed };
  using WriteWatcher =
      std::function<void(WriteEvent event, std::string_view key, std::int32_t value)>;
  void watchWrites(WriteWatcher watcher) { watcher_ = std::move(watcher); }

  /// Writes a self-contained copy of the store to `dest` (SQLite's backup
  /// API; a new file, put in place by renaming). Throws StoreError.
  void saveCopy(const std::string& dest) const;

  /// The store file in a data folder.
  static std::string fileIn(const std::string& dataDir) { return dataDir + "/progress.db"; }

  /// Checks that `path` is a healthy progress file this version can use and
  /// returns its values, writing nothing anywhere near it. Throws StoreError.
  static Entries inspect(const std::string& path);
  /// What inspect() found, with the progress's identity (0: none recorded).
  struct FileFacts {
    Entries entries;
    std::int64_t id = 0;
    bool sealed = false;
  };
  static FileFacts examine(const std::string& path);
  /// inspect(), with the history too.
  static Contents inspectAll(const std::string& path);
  /// Reads a store that a running game may be writing (read-only connection,
  /// waits for a busy file, reports contention as such).
  static Entries readLive(const std::string& path);
  /// readLive(), with the history too, both as one commit left them.
  static Contents readLiveAll(const std::string& path);
  /// Writes a checked, self-contained copy of the progress file `from` to
  /// `dest` (backup API). `live`: a running game may be writing `from`.
  static void copyTo(const std::string& from, const std::string& dest, bool live);
  /// Puts a copy of the progress file `from` in place of `to`: `from` is
  /// checked first and copied beside `to` as `to`.restore; the file it
  /// replaces, with its log, is kept aside under a new name (returned; empty
  /// when there was none) by a second link, so `to` names a whole file at
  /// every moment; then the copy is renamed over it. The caller holds the
  /// folder lock.
  static std::string restore(const std::string& from, const std::string& to);
  /// Ends a restore that was stopped half-way (a `to`.restore lying beside
  /// `to`), as the restore would have: every open of the store does this
  /// first. False when no restore was under way; `keptAs` gets the name the
  /// replaced file is kept under ("" when it had been moved already). The
  /// caller holds the folder lock.
  static bool finishRestore(const std::string& to, std::string* keptAs = nullptr);
  /// Moves `path` with its log and shared memory aside as `path`.damaged-TIME
  /// (returned), so that the next open starts afresh. The caller holds the
  /// folder lock.
  static std::string setAside(const std::string& path, const std::string& why = "damaged");

 private:
  /// A key as the game sees it and as the file holds it.
  struct Slot {
    std::int32_t value = 0;
    std::int32_t stored = 0;  ///< the file's value, when `inFile`
    bool inFile = false;
    bool waiting = false;  ///< listed in waiting_
  };
  using Slots = std::map<std::string, Slot, std::less<>>;

  class Checkpointer;

  void historyPut(std::size_t index) override;
  [[nodiscard]] bool hasHistoryTable();
  /// Makes the history table if the file has none yet, and its statements.
  void prepareHistory();
  /// Inside commit's transaction: the wipe of the history and the rows put.
  void writeHistory();
  /// Throws the StoreError for the last failed call, after undoWaiting().
  [[noreturn]] void fail(const std::string& what);
  void exec(const char* sql);
  void step(sqlite3_stmt* statement, const char* what);
  /// After a refused commit: the transaction goes, the values return to the file's.
  void undoWaiting();
  /// Keeps the file locked for this connection alone while no reader of the
  /// folder waits (a commit then takes no locks), and lets go of it while
  /// one does. Called under dbMutex_.
  void mindReaders();
  /// The watcher: every kReaderLook of real time, mindReaders(), whether the
  /// game is stepping frames or not.
  void watchReaders();
  void stopWatching();
  void heard(WriteEvent event, std::string_view key, std::int32_t value) {
    if (watcher_) watcher_(event, key, value);
  }

  std::string path_;
  Commits commits_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* end_ = nullptr;
  sqlite3_stmt* wipe_ = nullptr;
  sqlite3_stmt* upsertSealed_ = nullptr;  ///< one key and the seal in one statement
  sqlite3_stmt* dropRow_ = nullptr;
  sqlite3_stmt* putField_ = nullptr;
  sqlite3_stmt* wipeHistory_ = nullptr;
  bool historyTable_ = false;                ///< the file has a history table
  std::vector<HistoryRow> historyInFile_;    ///< the history as the file holds it
  std::vector<std::size_t> historyWaiting_;  ///< rows put since the last commit
  Slots values_;
  std::uint64_t digest_ = 0;  ///< the seal of what the file holds now
  std::int64_t id_ = 0;
  bool sealed_ = false;  ///< the file carries a seal (the second format)
  std::string notice_;
  std::unique_ptr<Checkpointer> background_;
  /// Slots written since the last commit, in the order first written.
  std::vector<Slots::iterator> waiting_;
  bool wipeWaiting_ = false;  ///< deleteAll since the last commit
  Slots beforeWipe_;          ///< what the file held when deleteAll was called
  std::uint64_t statements_ = 0;
  std::uint64_t checkpoints_ = 0;
  std::uint64_t commitsSinceCheckpoint_ = 0;
  WriteWatcher watcher_;
  std::unique_ptr<ReaderSignal> readers_;
  std::atomic<bool> ownsFile_{false};  ///< in exclusive locking mode
  // The connection is shared with the watcher (serialized); what runs SQL
  // on it holds dbMutex_.
  mutable std::recursive_mutex dbMutex_;
  std::mutex watchMutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread readerWatch_;

 public:
  /// How often a writer looks for readers waiting (a reader's busy wait is seconds).
  static constexpr std::chrono::milliseconds kReaderLook{50};
  /// Whether the file is locked for this connection alone (no reader waits).
  [[nodiscard]] bool ownsFile() const { return ownsFile_; }
};

/// The default data folder: $XDG_DATA_HOME/minimart, else ~/.local/share/minimart.
/// A relative XDG_DATA_HOME is ignored; with no absolute HOME either, throws
/// StoreError naming --data-dir.
[[nodiscard]] std::string defaultDataDir();

}  // namespace platform
