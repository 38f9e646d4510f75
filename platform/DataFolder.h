// The data folder that holds the player's progress: making sure it exists,
// the lock that lets one process at a time change it, and the copies of the
// progress file kept from earlier starts.
//
// Lock: the file "minimart.lock" in the folder, locked with the kernel's
// open-file locks (fcntl F_OFD_SETLK). The game and every command that writes
// hold it exclusively for as long as they run, and record their process id and
// purpose in it so that a refused process can say who holds the folder.
// Readers hold it shared for the moment they read, or, when a writer runs,
// read the live file through SQLite's own locking. A starting writer closes a
// gate first, so a stream of readers cannot keep it out. The kernel drops the
// locks when their holder dies, so a crash leaves no stale lock behind; the
// file itself is never deleted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/StoreError.h"

namespace platform {

class SqliteSettingsStore;

/// Makes sure `dir` is a usable folder, creating it and its parents when
/// missing. Throws StoreError with the cause (name too long, permission,
/// symbolic-link loop, not a folder, ...).
void prepareDataFolder(const std::string& dir);

/// A plain-words cause for an errno value ("permission denied", "the disk is full", ...).
[[nodiscard]] std::string describeErrno(int error);

class DataFolderLock {
 public:
  /// Takes the folder's lock for writing; `purpose` is recorded for others to
  /// read ("game", "prefs set"). A short-lived reader is waited for briefly.
  /// Throws StoreError naming the holding process when another one has it.
  DataFolderLock(const std::string& dir, std::string_view purpose);
  /// Tries to take the lock shared (for reading). `held()` is false when a
  /// writer holds it, or when the folder has no lock file and none can be made.
  struct SharedTag {};
  DataFolderLock(const std::string& dir, SharedTag);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  [[nodiscard]] bool held() const { return fd_ >= 0; }
  /// A reader that found a writer running holds the lock file's reader byte
  /// shared for its life, so that the writer lets go of the file for it
  /// (`ReaderSignal`).
  [[nodiscard]] bool announced() const { return announce_ >= 0; }

  /// The lock file in a data folder.
  static std::string fileIn(const std::string& dir) { return dir + "/minimart.lock"; }
  /// Who holds the folder, as recorded by the holder ("process 123 (minimart game)").
  static std::string holderOf(const std::string& dir);

 private:
  int fd_ = -1;
  int announce_ = -1;
  bool exclusive_ = false;
};

/// What a writer of a data folder sees of the readers waiting for it: while
/// none is, it may keep its files locked for itself between commits.
class ReaderSignal {
 public:
  /// Watches the folder's lock file; without one (a store not in a locked
  /// folder) no reader can announce itself and `watching()` is false.
  explicit ReaderSignal(const std::string& dir);
  ~ReaderSignal();
  ReaderSignal(const ReaderSignal&) = delete;
  ReaderSignal& operator=(const ReaderSignal&) = delete;
  [[nodiscard]] bool watching() const { return fd_ >= 0; }
  /// Whether a reader holds the reader byte now (one system call).
  [[nodiscard]] bool readerWaiting() const;

 private:
  int fd_ = -1;
};

/// Copies of progress.db from earlier starts, in the folder "backups".
class StartBackups {
 public:
  static constexpr int kKept = 5;  ///< copies kept; the oldest go first

  explicit StartBackups(std::string dataDir) : dir_(std::move(dataDir) + "/backups") {}
  /// Saves a copy of the open store (SQLite's backup API) and drops the
  /// copies beyond kKept. Returns the new copy's path.
  [[nodiscard]] std::string save(const SqliteSettingsStore& store) const;
  /// The kept copies, newest first.
  [[nodiscard]] std::vector<std::string> list() const;
  [[nodiscard]] const std::string& folder() const { return dir_; }

 private:
  std::string dir_;
};

}  // namespace platform
