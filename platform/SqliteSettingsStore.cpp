#include "platform/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>

#include "platform/DataFolder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "MMRT" in the SQLite header's application id marks our files.
constexpr int kApplicationId = 0x4D4D5254;
constexpr int kSchemaVersion = 1;
constexpr int kBusyWaitMs = 2000;  ///< how long a connection waits for another process's lock

std::string folderOf(const std::string& path) {
  const fs::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

/// What the player can do about a file that is damaged or not ours.
std::string recoveryHint(const std::string& path) {
  std::string hint = " Nothing was changed.";
  // Start backups are copies of the progress file only (not of ads.db).
  const StartBackups backups(folderOf(path));
  const bool progressFile = fs::path(path).filename() == "progress.db";
  const std::vector<std::string> kept = progressFile ? backups.list() : std::vector<std::string>{};
  if (!kept.empty())
    hint += " To go back to the copy saved at an earlier start, run: minimart prefs restore '" +
            kept.front() + "' (" + std::to_string(kept.size()) + " copies are in '" +
            backups.folder() + "').";
  hint += std::string(kept.empty() ? " Move '" : " Or move '") + path +
          "' away to start afresh (all progress is lost), or start with --data-dir DIR to use "
          "another folder.";
  return hint;
}

[[noreturn]] void damaged(const std::string& path, const std::string& what) {
  throw StoreError("progress file '" + path + "' is damaged: " + what + "." + recoveryHint(path));
}

/// Damage that SQLite itself found in the file's structure (not in a value).
class StructureDamage : public StoreError {
 public:
  using StoreError::StoreError;
};

[[noreturn]] void damagedStructure(const std::string& path, const std::string& what) {
  throw StructureDamage("progress file '" + path + "' is damaged: " + what + "." +
                        recoveryHint(path));
}

[[noreturn]] void notOurs(const std::string& path, const std::string& what) {
  throw StoreError("'" + path + "' is not a minimart progress file or is damaged (" + what + ")." +
                   recoveryHint(path));
}

/// The machine, not the file, is in the way: say what it is and what helps.
[[noreturn]] void blocked(const std::string& path, const std::string& doing, int sqliteCode,
                          int sysErrno, const std::string& detail) {
  std::string cause, advice;
  const int primary = sqliteCode & 0xff;
  const std::string shm = path + "-shm";
  struct stat shmStat {};
  const bool shmThere = ::lstat(shm.c_str(), &shmStat) == 0;
  const bool shmUnusable =
      shmThere && (!S_ISREG(shmStat.st_mode) || ::access(shm.c_str(), R_OK | W_OK) != 0);
  // A file-size limit (EFBIG) leaves no room to write just as a full disk does.
  if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG) {
    cause = "the disk is full (no room to write)";
    advice = "Free some space and try again.";
  } else if (sqliteCode == SQLITE_IOERR_WRITE || sqliteCode == SQLITE_IOERR_FSYNC ||
             sqliteCode == SQLITE_IOERR_TRUNCATE) {
    cause = "the disk refused the write (it is full, or failing)";
    advice = "Free some space and try again; if it goes on, check the disk.";
  } else if (shmUnusable) {
    cause = "its shared-memory file '" + shm + "' cannot be used (" +
            (S_ISREG(shmStat.st_mode) ? describeErrno(EACCES) : std::string("it is not a file")) +
            ")";
    advice = "Close other programs using it; if none runs, move that -shm file away.";
  } else if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) {
    cause = "it is busy: another process holds a lock on it";
    advice = "Try again once that process is done.";
  } else if (sqliteCode == SQLITE_IOERR_SHMOPEN || sqliteCode == SQLITE_IOERR_SHMSIZE ||
             sqliteCode == SQLITE_IOERR_SHMMAP || sqliteCode == SQLITE_IOERR_SHMLOCK ||
             sqliteCode == SQLITE_READONLY_CANTINIT) {
    cause = "its shared-memory file '" + path + "-shm' cannot be used" +
            (sysErrno ? " (" + describeErrno(sysErrno) + ")" : "");
    advice = "Close other programs using it; if none runs, move that -shm file away.";
  } else if (sysErrno == EROFS || primary == SQLITE_READONLY) {
    cause = "the file or its folder is read-only";
    advice = "Make the data folder writable, or use --data-dir DIR.";
  } else if ((sysErrno == EACCES || sysErrno == EPERM) &&
             ::access(folderOf(path).c_str(), W_OK) != 0) {
    cause = "its folder is read-only for this user (permission denied)";
    advice = "Make the data folder writable, or use --data-dir DIR.";
  } else if (sysErrno == EACCES || sysErrno == EPERM || primary == SQLITE_PERM ||
             primary == SQLITE_AUTH) {
    cause = "permission denied";
    advice = "Check the owner and permissions of the file and its folder, or use --data-dir DIR.";
  } else if (sysErrno != 0) {
    cause = describeErrno(sysErrno);
    advice = "Fix that and try again, or use --data-dir DIR.";
  } else {
    cause = detail;
    advice = "Try again, or use --data-dir DIR.";
  }
  throw StoreError("cannot " + doing + " progress file '" + path + "': " + cause +
                   ". The file itself was not changed and looks sound. " + advice);
}

bool isDamage(int sqliteCode) {
  const int primary = sqliteCode & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT ||
         primary == SQLITE_SCHEMA || primary == SQLITE_MISMATCH;
}

/// Raises the error of a failed call on `db`: damage as damage, anything else
/// as what stands in the way.
[[noreturn]] void raise(sqlite3* db, const std::string& path, const std::string& doing, int rc) {
  const int ext = db ? sqlite3_extended_errcode(db) : rc;
  const int sys = db ? sqlite3_system_errno(db) : 0;
  const std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (isDamage(ext)) damagedStructure(path, msg);
  blocked(path, doing, ext, sys, msg);
}

struct Closer {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

struct Finalizer {
  void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, Finalizer>;

std::uint32_t bigEndian(const unsigned char* b) {
  return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) |
         b[3];
}

/// The header as plain bytes: is it an SQLite file, ours, and of a format we read?
void checkHeader(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) blocked(path, "read", 0, errno, "cannot open");
  struct stat sb {};
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    throw StoreError("'" + path + "' is not a regular file (a folder or a device?)." +
                     " Nothing was changed. Move it away, or use --data-dir DIR.");
  }
  unsigned char h[100] = {};
  ssize_t got = 0;
  while (got < 100) {
    const ssize_t n = ::pread(fd, h + got, 100 - got, got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int e = errno;
      ::close(fd);
      blocked(path, "read", 0, e, "read error");
    }
    if (n == 0) break;
    got += n;
  }
  ::close(fd);
  if (got == 0) notOurs(path, "the file is empty");
  if (got < 100 || std::memcmp(h, "SQLite format 3", 16) != 0)
    notOurs(path, "it is not a database file");
  const std::uint32_t appId = bigEndian(h + 68);
  const std::uint32_t version = bigEndian(h + 60);
  if (appId != static_cast<std::uint32_t>(kApplicationId)) {
    char id[16];
    std::snprintf(id, sizeof id, "0x%08X", appId);
    notOurs(path, std::string("it is a database of another program, application id ") + id);
  }
  if (version > static_cast<std::uint32_t>(kSchemaVersion))
    throw StoreError("progress file '" + path + "' was written by a newer minimart (format " +
                     std::to_string(version) + "; this one reads format " +
                     std::to_string(kSchemaVersion) +
                     "). Nothing was changed. Play it with that newer version.");
  if (version < 1) damaged(path, "its format number is missing");
}

std::string wrongLog(const std::string& path) {
  return "progress file '" + path + "' is refused: the write log beside it ('" + path +
         "-wal') belongs to another database or is damaged; the file alone is sound. Nothing was "
         "changed. Move that -wal file away and start again: the progress then opens as it was "
         "at its last checkpoint (the last few minutes of play may be missing).";
}

/// Runs a query returning one integer.
bool queryInt(sqlite3* db, const char* sql, int& out, int& rc) {
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  Stmt st(raw);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(st.get());
  if (rc != SQLITE_ROW) return false;
  out = sqlite3_column_int(st.get(), 0);
  rc = SQLITE_OK;
  return true;
}

/// Reads and checks every row of an open store: each key text, each value a
/// 32-bit whole number. A value of another type is damage, never read as 0.
SqliteSettingsStore::Entries readRows(sqlite3* db, const std::string& path,
                                      std::uint64_t* statements) {
  int appId = 0, version = 0, rc = SQLITE_OK;
  if (statements) *statements += 2;
  if (!queryInt(db, "PRAGMA application_id", appId, rc) ||
      !queryInt(db, "PRAGMA user_version", version, rc))
    raise(db, path, "read", rc);
  // The file's own header was checked already: a difference now comes from
  // the write log beside it.
  if (appId != kApplicationId || version > kSchemaVersion) throw StoreError(wrongLog(path));
  if (version != kSchemaVersion)
    damaged(path, "with its write log its format number is " + std::to_string(version));
  sqlite3_stmt* raw = nullptr;
  if (statements) ++*statements;
  rc = sqlite3_prepare_v2(db, "SELECT key, value, typeof(key), typeof(value) FROM prefs", -1, &raw,
                          nullptr);
  Stmt st(raw);
  if (rc != SQLITE_OK) {
    const std::string msg = sqlite3_errmsg(db);
    if ((rc & 0xff) == SQLITE_ERROR) damaged(path, "it has no progress table (" + msg + ")");
    raise(db, path, "read", rc);
  }
  SqliteSettingsStore::Entries out;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string keyType = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
    const std::string valueType = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3));
    if (!k || keyType != "text") damaged(path, "a key is not text");
    const std::string key(k);
    if (valueType != "integer") {
      std::string shown;
      if (const auto* t = sqlite3_column_text(st.get(), 1)) {
        shown = reinterpret_cast<const char*>(t);
        if (shown.size() > 40) shown = shown.substr(0, 40) + "...";
      }
      damaged(path, "the value of '" + key + "' is not a whole number (it holds " + valueType +
                        (shown.empty() ? std::string() : " '" + shown + "'") + ")");
    }
    const sqlite3_int64 v = sqlite3_column_int64(st.get(), 1);
    if (v < INT32_MIN || v > INT32_MAX)
      damaged(path,
              "the value of '" + key + "' (" + std::to_string(v) + ") is outside the 32-bit range");
    out.emplace_back(key, static_cast<std::int32_t>(v));
  }
  if (rc != SQLITE_DONE) raise(db, path, "read", rc);
  return out;
}

/// Reads and checks the history table, when the file has one (a file from
/// before the history has none: no rows). Rows are numbered from 0 without a
/// gap; each field is named by text and holds a 32-bit whole number.
std::vector<HistoryRow> readHistory(sqlite3* db, const std::string& path,
                                    std::uint64_t* statements) {
  if (statements) *statements += 2;
  int tables = 0, rc = SQLITE_OK;
  if (!queryInt(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'history'",
                tables, rc))
    raise(db, path, "read", rc);
  std::vector<HistoryRow> rows;
  if (tables == 0) return rows;
  sqlite3_stmt* raw = nullptr;
  rc = sqlite3_prepare_v2(db,
                          "SELECT shift, name, value, typeof(shift), typeof(name), typeof(value) "
                          "FROM history ORDER BY shift, name",
                          -1, &raw, nullptr);
  Stmt st(raw);
  if (rc != SQLITE_OK) {
    const std::string msg = sqlite3_errmsg(db);
    if ((rc & 0xff) == SQLITE_ERROR)
      damaged(path, "its history table is not as written (" + msg + ")");
    raise(db, path, "read", rc);
  }
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto type = [&](int column) {
      return std::string(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), column)));
    };
    if (type(3) != "integer" || type(4) != "text" || type(5) != "integer")
      damaged(path, "a row of its history is not made of whole numbers");
    const sqlite3_int64 shift = sqlite3_column_int64(st.get(), 0);
    const sqlite3_int64 v = sqlite3_column_int64(st.get(), 2);
    const std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1));
    if (shift < 0 || static_cast<std::uint64_t>(shift) > rows.size())
      damaged(path, "its history lacks row " + std::to_string(rows.size()));
    if (v < INT32_MIN || v > INT32_MAX)
      damaged(path, "'" + name + "' of history row " + std::to_string(shift) +
                        " is outside the 32-bit range");
    if (static_cast<std::uint64_t>(shift) == rows.size()) rows.emplace_back();
    rows.back().fields.emplace_back(name, static_cast<std::int32_t>(v));
  }
  if (rc != SQLITE_DONE) raise(db, path, "read", rc);
  return rows;
}

SqliteSettingsStore::Contents readContents(sqlite3* db, const std::string& path,
                                           std::uint64_t* statements) {
  SqliteSettingsStore::Contents c;
  c.keys = readRows(db, path, statements);
  c.history = readHistory(db, path, statements);
  return c;
}

/// "file:" address of a path, for opening with URI parameters.
std::string fileUri(const std::string& path) {
  std::string abs = fs::absolute(path).string();
  std::string uri = "file:";
  for (unsigned char c : abs) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      uri += buf;
    }
  }
  return uri;
}

/// A private folder for a copy of a file that is being checked; removed with it.
class PrivateCopy {
 public:
  explicit PrivateCopy(const std::string& path) {
    std::error_code ec;
    fs::path base = fs::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string tmpl = (base / "minimart-check-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) blocked(path, "check", 0, errno, "cannot make a private copy");
    dir_ = tmpl;
    file_ = dir_ + "/progress.db";
    copy(path, file_);
    copy(path + "-wal", file_ + "-wal");
  }
  ~PrivateCopy() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const std::string& file() const { return file_; }

 private:
  void copy(const std::string& from, const std::string& to) {
    std::error_code ec;
    fs::copy_file(from, to, ec);
    if (ec) blocked(from, "check", 0, ec.value(), "cannot copy it for checking");
  }
  std::string dir_, file_;
};

bool nonEmptyFile(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0 && sb.st_size > 0;
}

/// Opens a read-only view of `path` that cannot write to it, its log or its
/// shared-memory file: immutable when no log lies beside it, else a private
/// copy of the file and its log (where the log is replayed).
class CheckView {
 public:
  explicit CheckView(const std::string& path) {
    sqlite3* db = nullptr;
    int rc;
    if (nonEmptyFile(path + "-wal")) {
      copy_ = std::make_unique<PrivateCopy>(path);
      rc = sqlite3_open_v2(copy_->file().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    } else {
      rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    }
    db_.reset(db);
    if (rc != SQLITE_OK) raise(db, path, "read", rc);
  }
  sqlite3* db() const { return db_.get(); }

 private:
  std::unique_ptr<PrivateCopy> copy_;  // outlives db_: members go in reverse order
  Db db_;
};

SqliteSettingsStore::Contents checkView(sqlite3* db, const std::string& path) {
  sqlite3_stmt* raw = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
  Stmt st(raw);
  if (rc != SQLITE_OK) raise(db, path, "read", rc);
  std::string problem;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string line = t ? t : "";
    if (line != "ok" && problem.empty()) problem = line;
  }
  if (rc != SQLITE_DONE) raise(db, path, "read", rc);
  if (!problem.empty()) damagedStructure(path, "the database check found: " + problem);
  return readContents(db, path, nullptr);
}

/// Flushes a file to disk (the one fsync a new file or copy needs).
void syncFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

/// Copies a whole database from `src` into a new file at `dest`, as one
/// self-contained file (no write log), renamed into place.
void copyDatabase(sqlite3* src, const std::string& srcPath, const std::string& dest) {
  const std::string tmp = dest + ".new";
  std::error_code ec;
  fs::remove(tmp, ec);
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db out(raw);
  if (rc != SQLITE_OK) raise(raw, dest, "write", rc);
  // A half-made copy is never under the final name, so it needs no journal
  // and no sync until it is complete.
  sqlite3_exec(out.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
               nullptr);
  sqlite3_backup* b = sqlite3_backup_init(out.get(), "main", src, "main");
  if (!b) raise(out.get(), dest, "write", sqlite3_errcode(out.get()));
  rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) {
    const int ext = sqlite3_extended_errcode(out.get());
    out.reset();
    fs::remove(tmp, ec);
    if (isDamage(ext)) damaged(srcPath, sqlite3_errstr(ext));
    blocked(dest, "write", ext, 0, sqlite3_errstr(ext));
  }
  // The copy keeps the source's WAL marker; make it a plain one-file database.
  rc = sqlite3_exec(out.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    const int ext = sqlite3_extended_errcode(out.get());
    out.reset();
    fs::remove(tmp, ec);
    blocked(dest, "write", ext, 0, sqlite3_errstr(ext));
  }
  out.reset();
  syncFile(tmp);
  fs::rename(tmp, dest, ec);
  if (ec) {
    std::error_code ignore;
    fs::remove(tmp, ignore);
    blocked(dest, "write", 0, ec.value(), ec.message());
  }
}

}  // namespace

std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/minimart";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/minimart";
  return "./minimart-data";
}

void SqliteSettingsStore::fail(const std::string& what) {
  const int ext = db_ ? sqlite3_extended_errcode(db_) : 0;
  const int sys = db_ ? sqlite3_system_errno(db_) : 0;
  const std::string msg = db_ ? sqlite3_errmsg(db_) : "unknown error";
  // The error is read before the rollback, which would clear it.
  undoWaiting();
  if (isDamage(ext)) damaged(path_, what + ": " + msg);
  blocked(path_, what.c_str(), ext, sys, msg);
}

void SqliteSettingsStore::exec(const char* sql) {
  ++statements_;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
    fail(std::string("run '") + sql + "' on");
}

void SqliteSettingsStore::step(sqlite3_stmt* statement, const char* what) {
  ++statements_;
  const int rc = sqlite3_step(statement);
  sqlite3_reset(statement);
  if (rc != SQLITE_DONE) fail(what);
}

SqliteSettingsStore::Entries SqliteSettingsStore::inspect(const std::string& path) {
  return inspectAll(path).keys;
}

SqliteSettingsStore::Contents SqliteSettingsStore::inspectAll(const std::string& path) {
  checkHeader(path);
  const bool withLog = nonEmptyFile(path + "-wal");
  try {
    CheckView view(path);
    return checkView(view.db(), path);
  } catch (const StructureDamage&) {
    if (!withLog) throw;
    // Is the file sound without its log? Then the log is what is wrong.
    const std::exception_ptr original = std::current_exception();
    bool soundAlone = false;
    try {
      sqlite3* raw = nullptr;
      const int rc = sqlite3_open_v2((fileUri(path) + "?immutable=1").c_str(), &raw,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
      Db db(raw);
      if (rc == SQLITE_OK) {
        checkView(db.get(), path);
        soundAlone = true;
      }
    } catch (const StoreError&) {
    }
    if (!soundAlone) std::rethrow_exception(original);
    throw StoreError(wrongLog(path));
  }
}

SqliteSettingsStore::Entries SqliteSettingsStore::readLive(const std::string& path) {
  return readLiveAll(path).keys;
}

SqliteSettingsStore::Contents SqliteSettingsStore::readLiveAll(const std::string& path) {
  checkHeader(path);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2((fileUri(path) + "?mode=ro").c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) raise(raw, path, "read", rc);
  sqlite3_busy_timeout(db.get(), kBusyWaitMs);
  // One read transaction, so the keys and the history come from one commit.
  sqlite3_exec(db.get(), "BEGIN", nullptr, nullptr, nullptr);
  Contents c = readContents(db.get(), path, nullptr);
  sqlite3_exec(db.get(), "COMMIT", nullptr, nullptr, nullptr);
  return c;
}

SqliteSettingsStore::SqliteSettingsStore(std::string path, Commits commits)
    : path_(std::move(path)), commits_(commits) {
  prepareDataFolder(folderOf(path_));
  std::error_code ec;
  const fs::path p(path_);
  const bool exists = fs::exists(fs::symlink_status(p, ec));
  if (ec && ec != std::errc::no_such_file_or_directory)
    blocked(path_, "open", 0, ec.value(), ec.message());

  if (!exists) {
    // Build the new file beside its final name and rename it into place, so a
    // half-made file never sits where a store is expected. Until the rename
    // nothing depends on it: no journal, one sync at the end.
    const std::string tmp = path_ + ".new";
    fs::remove(tmp, ec);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(tmp.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) raise(raw, path_, "create", rc);
    const std::string init =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=" +
        std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
        "WITHOUT ROWID; PRAGMA journal_mode=WAL;";
    // WAL is set here, before the file is in place, so the first real open
    // does not rewrite the header through a rollback journal.
    rc = sqlite3_exec(db.get(), init.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const int ext = sqlite3_extended_errcode(db.get());
      const int sys = sqlite3_system_errno(db.get());
      const std::string msg = sqlite3_errmsg(db.get());
      db.reset();
      fs::remove(tmp, ec);
      blocked(path_, "create", ext, sys, msg);
    }
    db.reset();
    syncFile(tmp);
    fs::rename(tmp, p, ec);
    if (ec) {
      std::error_code ignore;
      fs::remove(tmp, ignore);
      blocked(path_, "create", 0, ec.value(), ec.message());
    }
    if (const int dfd = ::open(folderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        dfd >= 0) {
      (void)::fsync(dfd);
      ::close(dfd);
    }
  } else {
    // An existing file is checked before anything could write to it.
    inspect(path_);
    // SQLite makes the log before it finds the shared memory unusable: look first.
    const std::string shm = path_ + "-shm";
    struct stat sb {};
    if (::lstat(shm.c_str(), &sb) == 0 &&
        (!S_ISREG(sb.st_mode) || ::access(shm.c_str(), R_OK | W_OK) != 0))
      blocked(path_, "open", SQLITE_CANTOPEN, 0, "shared memory");
  }
  // A log this open makes and then fails on is taken away again.
  const bool logBefore = fs::exists(fs::symlink_status(path_ + "-wal", ec));
  auto dropNewLog = [&] {
    std::error_code ignore;
    if (!logBefore && fs::file_size(path_ + "-wal", ignore) == 0 && !ignore)
      fs::remove(path_ + "-wal", ignore);
  };

  // Opened read-write but never created or truncated.
  const int rc =
      sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3* db = std::exchange(db_, nullptr);
    Db guard(db);
    dropNewLog();
    raise(db, path_, "open", rc);
  }
  if (sqlite3_db_readonly(db_, "main") == 1) {
    sqlite3_close(std::exchange(db_, nullptr));
    dropNewLog();
    blocked(path_, "open", SQLITE_READONLY, 0, "read-only");
  }
  sqlite3_busy_timeout(db_, kBusyWaitMs);
  // WAL: a committed write is in the log file before setInt returns, so it
  // survives the process being killed; NORMAL sync skips the fsync per write.
  // The log is folded in at checkpoint(), not by whichever write fills it.
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    sqlite3_wal_autocheckpoint(db_, 0);
    Contents contents = readContents(db_, path_, &statements_);
    for (auto& [k, v] : contents.keys) values_.emplace(std::move(k), Slot{v, v, true, false});
    historyTable_ = !contents.history.empty() || hasHistoryTable();
    historyInFile_ = contents.history;
    replaceHistory(std::move(contents.history));
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&begin_, "BEGIN IMMEDIATE"},
        {&end_, "COMMIT"},
        {&wipe_, "DELETE FROM prefs"},
    };
    for (const auto& [statement, sql] : statements) {
      ++statements_;
      if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK)
        fail("prepare writes to");
    }
    // A frame rarely writes more than a few dozen keys: no allocation in play.
    waiting_.reserve(64);
    readers_ = std::make_unique<ReaderSignal>(folderOf(path_));
    if (readers_->watching() && sqlite3_threadsafe()) {
      mindReaders();
      readerWatch_ = std::thread([this] { watchReaders(); });
    }
  } catch (...) {
    for (sqlite3_stmt* st : {upsert_, begin_, end_, wipe_, dropRow_, putField_, wipeHistory_})
      sqlite3_finalize(st);
    sqlite3_close(db_);
    db_ = nullptr;
    dropNewLog();
    throw;
  }
}

SqliteSettingsStore::~SqliteSettingsStore() {
  stopWatching();
  try {
    commit();
  } catch (const std::exception&) {
    // Nobody is left to tell; the file keeps its last commit.
  }
  for (sqlite3_stmt* st : {upsert_, begin_, end_, wipe_, dropRow_, putField_, wipeHistory_})
    sqlite3_finalize(st);
  sqlite3_close(db_);
}

std::int32_t SqliteSettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.value;
}

bool SqliteSettingsStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SqliteSettingsStore::setInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second.value == value) return;
  if (it == values_.end()) it = values_.emplace(std::string(key), Slot{}).first;
  it->second.value = value;
  if (!it->second.waiting) {
    it->second.waiting = true;
    waiting_.push_back(it);
  }
  noteChange();
  heard(WriteEvent::Set, key, value);
  if (commits_ == Commits::EachWrite) commit();
}

void SqliteSettingsStore::deleteAll() {
  // Should the wipe be refused, the values go back to what the file holds now.
  if (!wipeWaiting_) {
    beforeWipe_.clear();
    for (const auto& [k, slot] : values_)
      if (slot.inFile) beforeWipe_.emplace(k, Slot{slot.stored, slot.stored, true, false});
  }
  values_.clear();
  waiting_.clear();
  replaceHistory({});
  historyWaiting_.clear();
  wipeWaiting_ = true;
  noteChange();
  heard(WriteEvent::DeleteAll, {}, 0);
  if (commits_ == Commits::EachWrite) commit();
}

void SqliteSettingsStore::historyPut(std::size_t index) {
  if (std::find(historyWaiting_.begin(), historyWaiting_.end(), index) == historyWaiting_.end())
    historyWaiting_.push_back(index);
  // A watcher hears a row as one write per field, named "history/ROW/FIELD".
  if (watcher_)
    for (const auto& [name, value] : history()[index].fields)
      heard(WriteEvent::Set, "history/" + std::to_string(index) + "/" + name, value);
  if (commits_ == Commits::EachWrite) commit();
}

bool SqliteSettingsStore::hasHistoryTable() {
  int tables = 0, rc = SQLITE_OK;
  ++statements_;
  if (!queryInt(db_, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'history'",
                tables, rc))
    fail("read");
  return tables > 0;
}

void SqliteSettingsStore::prepareHistory() {
  if (putField_) return;
  // Made in the first transaction that needs it, so a file that never keeps a
  // row stays as it was written.
  if (!historyTable_)
    exec(
        "CREATE TABLE IF NOT EXISTS history(shift INTEGER NOT NULL, name TEXT NOT NULL, "
        "value INTEGER NOT NULL, PRIMARY KEY(shift, name)) WITHOUT ROWID");
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&dropRow_, "DELETE FROM history WHERE shift = ?1"},
      {&putField_, "INSERT INTO history(shift, name, value) VALUES(?1, ?2, ?3)"},
      {&wipeHistory_, "DELETE FROM history"},
  };
  for (const auto& [statement, sql] : statements) {
    ++statements_;
    if (sqlite3_prepare_v2(db_, sql, -1, statement, nullptr) != SQLITE_OK)
      fail("prepare the history of");
  }
}

void SqliteSettingsStore::writeHistory() {
  if (wipeWaiting_ && historyTable_) {
    prepareHistory();
    step(wipeHistory_, "clear the history of");
  }
  std::sort(historyWaiting_.begin(), historyWaiting_.end());
  for (const std::size_t index : historyWaiting_) {
    if (index >= history().size()) continue;  // wiped since it was put
    prepareHistory();
    sqlite3_bind_int64(dropRow_, 1, static_cast<sqlite3_int64>(index));
    step(dropRow_, "save the history to");
    for (const auto& [name, value] : history()[index].fields) {
      sqlite3_bind_int64(putField_, 1, static_cast<sqlite3_int64>(index));
      sqlite3_bind_text(putField_, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
      sqlite3_bind_int(putField_, 3, value);
      step(putField_, "save the history to");
    }
  }
}

void SqliteSettingsStore::mindReaders() {
  const bool waiting = readers_->readerWaiting();
  if (waiting == !ownsFile_) return;
  // Mode changes are no writes: one that fails leaves the mode as it was, and
  // a reader kept waiting says the file is busy.
  if (waiting) {
    // Back to taking the locks each commit; the lock held goes with the next
    // use of the file, so use it now.
    if (sqlite3_exec(db_, "PRAGMA locking_mode=NORMAL; SELECT count(*) FROM prefs", nullptr,
                     nullptr, nullptr) == SQLITE_OK)
      ownsFile_ = false;
  } else if (sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr) ==
             SQLITE_OK) {
    ownsFile_ = true;  // taken with the next write and kept: commits then take no locks
  }
}

void SqliteSettingsStore::watchReaders() {
  std::unique_lock lock(watchMutex_);
  while (!stopping_) {
    wake_.wait_for(lock, kReaderLook);
    if (stopping_) break;
    lock.unlock();
    {
      const std::lock_guard db(dbMutex_);
      mindReaders();
    }
    lock.lock();
  }
}

void SqliteSettingsStore::stopWatching() {
  if (!readerWatch_.joinable()) return;
  {
    const std::lock_guard lock(watchMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  readerWatch_.join();
}

void SqliteSettingsStore::commit() {
  if (waiting_.empty() && !wipeWaiting_ && historyWaiting_.empty()) return;
  const std::lock_guard db(dbMutex_);
  std::size_t changes = wipeWaiting_ ? 1 : 0;
  for (const auto it : waiting_)
    if (!it->second.inFile || it->second.stored != it->second.value) ++changes;
  for (const std::size_t index : historyWaiting_)
    if (index >= historyInFile_.size() || historyInFile_[index] != history()[index]) changes += 2;
  if (changes == 0) {
    // Every key ended where the file has it: nothing to write.
    for (const auto it : waiting_) it->second.waiting = false;
    waiting_.clear();
    historyWaiting_.clear();
    return;
  }
  // One statement commits on its own; more go in one transaction, all or none.
  const bool transaction = changes > 1;
  if (transaction) step(begin_, "begin saving to");
  if (wipeWaiting_) step(wipe_, "clear");
  writeHistory();
  for (const auto it : waiting_) {
    Slot& slot = it->second;
    if (slot.inFile && slot.stored == slot.value) continue;
    sqlite3_bind_text(upsert_, 1, it->first.data(), static_cast<int>(it->first.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int(upsert_, 2, slot.value);
    ++statements_;
    const int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    if (rc != SQLITE_DONE) fail("save '" + it->first + "' to");
  }
  if (transaction) step(end_, "save to");
  sqlite3_clear_bindings(upsert_);
  for (const auto it : waiting_) {
    Slot& slot = it->second;
    slot.stored = slot.value;
    slot.inFile = true;
    slot.waiting = false;
  }
  waiting_.clear();
  if (putField_) historyTable_ = true;
  if (wipeWaiting_) historyInFile_.clear();
  for (const std::size_t index : historyWaiting_) {
    if (index >= history().size()) continue;
    if (index >= historyInFile_.size()) historyInFile_.resize(index + 1);
    historyInFile_[index] = history()[index];
  }
  historyWaiting_.clear();
  wipeWaiting_ = false;
  beforeWipe_.clear();
  heard(WriteEvent::Committed, {}, 0);
  // A run with no quiet moment for a long time still keeps its log bounded.
  if (++commitsSinceCheckpoint_ >= kCommitsBeforeForcedCheckpoint) checkpoint();
}

void SqliteSettingsStore::undoWaiting() {
  if (db_ && sqlite3_get_autocommit(db_) == 0)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (upsert_) sqlite3_clear_bindings(upsert_);
  if (!historyTable_) {
    // A table made in the refused transaction went with it.
    for (sqlite3_stmt** st : {&dropRow_, &putField_, &wipeHistory_}) {
      sqlite3_finalize(*st);
      *st = nullptr;
    }
  }
  if (!historyWaiting_.empty() || wipeWaiting_) {
    replaceHistory(historyInFile_);
    historyWaiting_.clear();
  }
  if (waiting_.empty() && !wipeWaiting_) return;
  if (wipeWaiting_) {
    values_ = std::move(beforeWipe_);
    beforeWipe_.clear();
  } else {
    for (const auto it : waiting_) {
      if (it->second.inFile) {
        it->second.value = it->second.stored;
        it->second.waiting = false;
      } else {
        values_.erase(it);
      }
    }
  }
  waiting_.clear();
  wipeWaiting_ = false;
  noteChange();
}

SqliteSettingsStore::Entries SqliteSettingsStore::entries() const {
  Entries out;
  out.reserve(values_.size());
  for (const auto& [k, slot] : values_) out.emplace_back(k, slot.value);
  return out;
}

void SqliteSettingsStore::checkpoint() {
  // Each fold syncs the log and the file; a short log waits for a later moment.
  if (commitsSinceCheckpoint_ < kCommitsBeforeQuietCheckpoint) return;
  const std::lock_guard db(dbMutex_);
  ++statements_;
  ++checkpoints_;
  // PASSIVE: a reader in the way keeps its part of the log for the next time.
  if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr) ==
      SQLITE_OK)
    commitsSinceCheckpoint_ = 0;
}

void SqliteSettingsStore::saveCopy(const std::string& dest) const {
  const std::lock_guard db(dbMutex_);
  copyDatabase(db_, path_, dest);
}

void SqliteSettingsStore::copyTo(const std::string& from, const std::string& dest, bool live) {
  if (!live) {
    inspect(from);
    CheckView view(from);
    copyDatabase(view.db(), from, dest);
    return;
  }
  checkHeader(from);
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2((fileUri(from) + "?mode=ro").c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) raise(raw, from, "read", rc);
  sqlite3_busy_timeout(db.get(), kBusyWaitMs);
  readRows(db.get(), from, nullptr);
  copyDatabase(db.get(), from, dest);
}

std::string SqliteSettingsStore::restore(const std::string& from, const std::string& to) {
  try {
    inspect(from);
  } catch (const StoreError& e) {
    // The advice in the message is for a progress file in use; for a copy
    // that is refused, only its cause matters.
    std::string cause = e.what();
    if (const auto cut = cause.find(" Nothing was changed."); cut != std::string::npos)
      cause.erase(cut);
    throw StoreError("cannot restore: " + cause + " Nothing was changed; the progress file '" + to +
                     "' stays as it was.");
  }
  {
    CheckView view(from);
    copyDatabase(view.db(), from, to + ".restore");
  }
  // The file being replaced and its log go aside together, under one new
  // name, so a stale log can never be replayed into the restored copy.
  std::string aside;
  std::error_code ec;
  if (fs::exists(fs::symlink_status(to, ec))) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    aside = to + ".replaced-" + stamp;
    for (int n = 2; fs::exists(fs::symlink_status(aside, ec)); ++n)
      aside = to + ".replaced-" + stamp + "-" + std::to_string(n);
    fs::rename(to, aside, ec);
    if (ec) {
      std::error_code ignore;
      fs::remove(to + ".restore", ignore);
      blocked(to, "set aside", 0, ec.value(), ec.message());
    }
  }
  for (const char* side : {"-wal", "-shm"}) {
    if (!fs::exists(fs::symlink_status(to + side, ec))) continue;
    if (aside.empty())
      fs::remove(to + side, ec);
    else
      fs::rename(to + side, aside + side, ec);
  }
  fs::rename(to + ".restore", to, ec);
  if (ec) blocked(to, "restore", 0, ec.value(), ec.message());
  return aside;
}

}  // namespace platform
