// The data folder that holds the player's progress: making sure it exists,
// the lock that lets one process at a time change it, and the copies of the
// progress file kept from earlier starts.
//
// Lock: the file "minimart.lock" in the folder, locked with the kernel's
// open-file locks (fcntl F_OFD_SETLK). The game and every command that writes
// hold it exclusively for as long as they run, and record their process id and
// purpose in it so that a refused process can say who holds the folder; the
// record is believed only while its lock is really held (a crashed holder's
// record may name a process id that another program has since been given).
// Readers hold it shared for the moment they read, or, when a writer runs,
// read the live file through SQLite's own locking. A starting writer closes a
// gate first, so a stream of readers cannot keep it out. The kernel drops the
// locks when their holder dies, so a crash leaves no stale lock behind; the
// file itself is never deleted.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/StoreError.h"

namespace platform {

class SqliteSettingsStore;

/// Makes sure `dir` is a usable folder, creating it and its parents when
/// missing. Throws StoreError with the cause (name too long, permission,
/// symbolic-link loop, not a folder, ...).
void prepareDataFolder(const std::string& dir);

/// Looks at `dir` without creating anything: false when it does not exist
/// yet (nothing saved there), true when it is a usable folder. Throws
/// StoreError ("cannot use the data folder ...") when it cannot be used.
bool dataFolderExists(const std::string& dir);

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

/// One kept copy of the progress, as the player would choose among them.
struct BackupInfo {
  std::string path;
  std::string savedAt;  ///< "2026-12-24 10:15:00 UTC", from its name
  bool good = false;    ///< it opens as a healthy progress file
  std::vector<std::pair<std::string, std::int32_t>> values;  ///< when good
  std::string problem;                                       ///< when not good: why
};

/// Copies of progress.db from earlier starts, in the folder "backups".
class StartBackups {
 public:
  static constexpr int kKept = 5;  ///< copies kept; the oldest go first

  explicit StartBackups(std::string dataDir) : dir_(std::move(dataDir) + "/backups") {}
  /// Saves a copy of the open store (SQLite's backup API) with the store's
  /// permissions, and drops the copies beyond kKept, except the newest copy
  /// of every other progress (one moved away or wiped), which stays until
  /// its progress is back. Returns the new copy's path. The caller holds the
  /// folder lock. A backups folder that is a symbolic link is refused.
  [[nodiscard]] std::string save(const SqliteSettingsStore& store) const;
  /// The kept copies, newest first.
  [[nodiscard]] std::vector<std::string> list() const;
  /// The kept copies, newest first, each checked.
  [[nodiscard]] std::vector<BackupInfo> survey() const;
  /// The newest copy that opens as a healthy progress file.
  [[nodiscard]] std::optional<BackupInfo> newestGood() const;
  [[nodiscard]] const std::string& folder() const { return dir_; }

 private:
  std::string dir_;
};

/// A damaged progress file, answered: the pieces the window and the browser
/// offer to a player whose progress file is refused. The caller holds the
/// folder lock for each.
///
/// Puts the newest good start backup in place of the progress file (the
/// damaged file is kept aside as by a restore). Returns the backup used;
/// throws StoreError when there is none or it cannot be put back.
BackupInfo restoreNewestBackup(const std::string& dataDir, std::string* keptAs = nullptr);
/// Moves the progress file (with its log) aside as progress.db.damaged-TIME,
/// so that the next start begins a new game. Returns the name it is kept as.
std::string startAfresh(const std::string& dataDir);

}  // namespace platform
