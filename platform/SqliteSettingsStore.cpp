#include "platform/SqliteSettingsStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "platform/DataFolder.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// "MMRT" in the SQLite header's application id marks our files.
constexpr int kApplicationId = 0x4D4D5254;
/// 1: the keys alone; 2: the keys with the progress's identity and the seal.
constexpr int kSchemaVersion = 2;
constexpr int kBusyWaitMs = 2000;  ///< how long a connection waits for another process's lock

// The store's own rows. A game key has no spaces, so these never meet one.
constexpr std::string_view kSealKey = " seal";
constexpr std::string_view kIdKey = " id";

/// One row's share of the seal: a 64-bit mix of its key and value in which
/// every bit of either reaches every bit of the result.
std::uint64_t rowHash(std::string_view key, std::int64_t value) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  const auto v = static_cast<std::uint64_t>(value);
  for (int i = 0; i < 8; ++i) {
    h ^= (v >> (8 * i)) & 0xffu;
    h *= 0x100000001b3ull;
  }
  h ^= h >> 30;
  h *= 0xbf58476d1ce4e5b9ull;
  h ^= h >> 27;
  h *= 0x94d049bb133111ebull;
  h ^= h >> 31;
  return h;
}

/// A new progress's identity: random, positive, never 0.
std::int64_t newProgressId() {
  std::random_device device;
  std::mt19937_64 mix(
      (std::uint64_t{device()} << 32) ^ device() ^
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  std::int64_t id = 0;
  while (id == 0) id = static_cast<std::int64_t>(mix() >> 1);
  return id;
}

/// UTC time as "20261224-101500", for the names of files set aside.
std::string stampNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", utc.tm_year + 1900,
                utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
  return stamp;
}

bool present(const std::string& path) {
  struct stat sb {};
  return ::lstat(path.c_str(), &sb) == 0;
}

/// A name beside `path` that nothing has yet: `path`.WHY-TIME[-N]. Neither it
/// nor its -wal or -shm exists.
std::string freshAside(const std::string& path, const std::string& why) {
  const std::string base = path + "." + why + "-" + stampNow();
  std::string name = base;
  for (int n = 2; present(name) || present(name + "-wal") || present(name + "-shm"); ++n)
    name = base + "-" + std::to_string(n);
  return name;
}

/// Makes the folder's entries lasting (after a rename or a link).
void syncFolder(const std::string& folder) {
  if (const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    (void)::fsync(dfd);
    ::close(dfd);
  }
}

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
  throw DamagedFileError(
      "progress file '" + path + "' is damaged: " + what + "." + recoveryHint(path), path, what);
}

/// Damage that SQLite itself found in the file's structure (not in a value).
class StructureDamage : public DamagedFileError {
 public:
  using DamagedFileError::DamagedFileError;
};

[[noreturn]] void damagedStructure(const std::string& path, const std::string& what) {
  throw StructureDamage(
      "progress file '" + path + "' is damaged: " + what + "." + recoveryHint(path), path, what);
}

[[noreturn]] void notOurs(const std::string& path, const std::string& what) {
  throw DamagedFileError("'" + path + "' is not a minimart progress file or is damaged (" + what +
                             ")." + recoveryHint(path),
                         path, "it is not a minimart progress file (" + what + ")");
}

/// Refuses anything but a regular file in a progress file's place, before
/// anything reads from it (a named pipe would hang the reader).
void refuseIfNotAFile(const std::string& path, const struct stat& sb) {
  if (S_ISREG(sb.st_mode)) return;
  const std::string what = S_ISDIR(sb.st_mode)    ? "a folder"
                           : S_ISFIFO(sb.st_mode) ? "a named pipe"
                           : S_ISLNK(sb.st_mode)  ? "a symbolic link"
                           : S_ISSOCK(sb.st_mode) ? "a socket"
                                                  : "a device";
  if (S_ISLNK(sb.st_mode))
    throw StoreError("'" + path +
                     "' is a symbolic link; the game does not follow links for the files it "
                     "writes in its folder. Nothing was changed. Put the file itself there, or "
                     "use --data-dir DIR.");
  throw StoreError("'" + path + "' is not a regular file (it is " + what +
                   "). Nothing was changed. Move it away, or use --data-dir DIR.");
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
  const bool made = doing == "create";  // there was no file yet
  throw StoreError(
      "cannot " + doing + " progress file '" + path + "': " + cause +
      (made ? ". Nothing was made. " : ". The file itself was not changed and looks sound. ") +
      advice);
}

/// A copy (a backup, a restore's copy) could not be written: what is in the
/// way, said of the copy, never of the progress file it came from.
[[noreturn]] void copyFailed(const std::string& dest, int sqliteCode, int sysErrno,
                             const std::string& detail) {
  const int primary = sqliteCode & 0xff;
  const std::string folder = folderOf(dest);
  struct stat fsb {};
  std::string cause;
  if (::stat(folder.c_str(), &fsb) != 0)
    cause = "its folder '" + folder + "' cannot be used (" + describeErrno(errno) + ")";
  else if (!S_ISDIR(fsb.st_mode))
    cause = "'" + folder + "' is not a folder";
  else if (::access(folder.c_str(), W_OK) != 0)
    cause = "its folder '" + folder + "' is not writable (" + describeErrno(errno) + ")";
  else if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT || sysErrno == EFBIG)
    cause = "the disk is full (no room to write)";
  else if (sqliteCode == SQLITE_IOERR_WRITE || sqliteCode == SQLITE_IOERR_FSYNC)
    cause = "the disk refused the write (it is full, or failing)";
  else if (sysErrno != 0)
    cause = describeErrno(sysErrno);
  else
    cause = detail;
  throw StoreError("cannot write the copy '" + dest + "': " + cause +
                   ". Nothing was changed; the copy was not made.");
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
  struct stat sb {};
  if (::stat(path.c_str(), &sb) != 0) blocked(path, "read", 0, errno, "cannot look at it");
  refuseIfNotAFile(path, sb);
  // Non-blocking: should a pipe take the file's place after the look above,
  // the open still returns.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) blocked(path, "read", 0, errno, "cannot open");
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    ::close(fd);
    refuseIfNotAFile(path, sb);
  }
  // The log beside it is read too: it must be a file as well.
  if (struct stat wal{}; ::lstat((path + "-wal").c_str(), &wal) == 0 && !S_ISREG(wal.st_mode)) {
    ::close(fd);
    refuseIfNotAFile(path + "-wal", wal);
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
/// 32-bit whole number (a value of another type is damage, never read as 0),
/// and, in the second format, the seal over them all.
/// The rows as read, with what the seal must be checked against.
struct RowsRead {
  SqliteSettingsStore::FileFacts facts;
  int version = 0;
  bool hasSeal = false;
  std::int64_t seal = 0;
  std::uint64_t digest = 0;  ///< of the rows read so far
};

RowsRead readRows(sqlite3* db, const std::string& path, std::uint64_t* statements) {
  int appId = 0, version = 0, rc = SQLITE_OK;
  if (statements) *statements += 2;
  if (!queryInt(db, "PRAGMA application_id", appId, rc) ||
      !queryInt(db, "PRAGMA user_version", version, rc))
    raise(db, path, "read", rc);
  // The file's own header was checked already: a difference now comes from
  // the write log beside it.
  if (appId != kApplicationId || version > kSchemaVersion) throw StoreError(wrongLog(path));
  if (version < 1)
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
  SqliteSettingsStore::FileFacts facts;
  std::uint64_t digest = 0;
  bool hasSeal = false;
  std::int64_t seal = 0;
  while ((rc = sqlite3_step(st.get())) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    const std::string keyType = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2));
    const std::string valueType = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 3));
    if (!k || keyType != "text") damaged(path, "a key is not text");
    const std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(st.get(), 0)));
    if (key.size() != std::strlen(k)) damaged(path, "a key holds a zero byte");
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
    if (key == kSealKey) {
      hasSeal = true;
      seal = v;
      continue;
    }
    digest += rowHash(key, v);
    if (key == kIdKey) {
      facts.id = v;
      continue;
    }
    if (!key.empty() && key[0] == ' ') damaged(path, "it holds an entry the game never writes");
    if (v < INT32_MIN || v > INT32_MAX)
      damaged(path,
              "the value of '" + key + "' (" + std::to_string(v) + ") is outside the 32-bit range");
    facts.entries.emplace_back(key, static_cast<std::int32_t>(v));
  }
  if (rc != SQLITE_DONE) raise(db, path, "read", rc);
  return RowsRead{std::move(facts), version, hasSeal, seal, digest};
}

/// A history row's share of the seal: each field as a key "history/ROW/FIELD".
std::uint64_t historyHash(std::size_t index, const HistoryRow& row) {
  std::uint64_t h = 0;
  const std::string prefix = "history/" + std::to_string(index) + "/";
  for (const auto& [name, value] : row.fields) h += rowHash(prefix + name, value);
  return h;
}

/// The seal of the second format covers the keys and the history's rows.
void checkSeal(const std::string& path, const RowsRead& rows, std::uint64_t digest) {
  if (rows.version == 1) {
    // The first format has no seal; one found there means the format number changed.
    if (rows.hasSeal || rows.facts.id != 0)
      damaged(path, "its format number does not match what it holds");
    return;
  }
  if (!rows.hasSeal || rows.facts.id == 0)
    damaged(path, "its check of the stored keys and values is missing");
  if (static_cast<std::uint64_t>(rows.seal) != digest)
    damaged(path,
            "its stored keys and values do not match their check (something changed them "
            "outside the game)");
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
  RowsRead rows = readRows(db, path, statements);
  SqliteSettingsStore::Contents c;
  c.history = readHistory(db, path, statements);
  std::uint64_t digest = rows.digest;
  for (std::size_t i = 0; i < c.history.size(); ++i) digest += historyHash(i, c.history[i]);
  checkSeal(path, rows, digest);
  c.keys = std::move(rows.facts.entries);
  c.id = rows.facts.id;
  c.sealed = rows.version != 1;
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

/// Removes a half-made copy and anything SQLite may have made beside it.
void removeHalfMade(const std::string& tmp) {
  std::error_code ec;
  for (const char* side : {"", "-wal", "-shm", "-journal"}) fs::remove(tmp + side, ec);
}

/// The permission bits of `path` (0644 when it cannot be looked at).
mode_t modeOf(const std::string& path) {
  struct stat sb {};
  return ::stat(path.c_str(), &sb) == 0 ? (sb.st_mode & 07777) : 0644;
}

/// Copies a whole database from `src` into a new file at `dest`, as one
/// self-contained file (no write log) with permission bits `mode`, renamed
/// into place. Whatever fails, nothing of the copy is left behind.
void copyDatabase(sqlite3* src, const std::string& srcPath, const std::string& dest, mode_t mode) {
  const std::string tmp = dest + ".new";
  removeHalfMade(tmp);
  sqlite3* raw = nullptr;
  int rc =
      sqlite3_open_v2(tmp.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
  Db out(raw);
  auto failed = [&](int code) {
    const int ext = out ? sqlite3_extended_errcode(out.get()) : code;
    const int sys = out ? sqlite3_system_errno(out.get()) : errno;
    const std::string msg = out ? sqlite3_errmsg(out.get()) : sqlite3_errstr(code);
    out.reset();
    removeHalfMade(tmp);
    if (isDamage(ext)) damaged(srcPath, msg);
    copyFailed(dest, ext, sys, msg);
  };
  if (rc != SQLITE_OK) failed(rc);
  // A half-made copy is never under the final name, so it needs no journal
  // and no sync until it is complete.
  rc = sqlite3_exec(out.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                    nullptr);
  if (rc != SQLITE_OK) failed(rc);
  sqlite3_backup* b = sqlite3_backup_init(out.get(), "main", src, "main");
  if (!b) failed(sqlite3_errcode(out.get()));
  rc = sqlite3_backup_step(b, -1);
  sqlite3_backup_finish(b);
  if (rc != SQLITE_DONE) failed(rc);
  out.reset();
  // The copy carries the source's mark of a write-log file (header bytes 18
  // and 19). Opened that way it would start a log of its own beside it; the
  // mark is set to a plain one-file database here, where nothing else can
  // be written, so a full disk cannot leave a log behind.
  const int fd = ::open(tmp.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) failed(SQLITE_CANTOPEN);
  const unsigned char plain[2] = {1, 1};
  const bool marked = ::pwrite(fd, plain, 2, 18) == 2;
  const int markErrno = errno;
  const bool moded = ::fchmod(fd, mode) == 0;
  const bool synced = ::fsync(fd) == 0;
  const int syncErrno = errno;
  ::close(fd);
  if (!marked || !synced) {
    removeHalfMade(tmp);
    copyFailed(dest, SQLITE_IOERR_WRITE, marked ? syncErrno : markErrno, "cannot finish the copy");
  }
  (void)moded;  // a file system without modes keeps its own
  if (::rename(tmp.c_str(), dest.c_str()) != 0) {
    const int e = errno;
    removeHalfMade(tmp);
    copyFailed(dest, 0, e, "cannot put the copy in place");
  }
  syncFolder(folderOf(dest));
}

/// Puts aside `path` and its -wal and -shm under `aside` (+ the same ends) by
/// renaming. Returns false (with errno) when the file itself cannot go.
bool renameAside(const std::string& path, const std::string& aside) {
  for (const char* side : {"-wal", "-shm"})
    if (present(path + side)) (void)::rename((path + side).c_str(), (aside + side).c_str());
  return !present(path) || ::rename(path.c_str(), aside.c_str()) == 0;
}

/// An entry beside `path` named `path`.replaced-* that is the same file as
/// `path` (a restore stopped after it linked the file aside), or "".
std::string linkedAside(const std::string& path) {
  struct stat target {};
  if (::lstat(path.c_str(), &target) != 0 || target.st_nlink < 2) return {};
  const std::string prefix = fs::path(path).filename().string() + ".replaced-";
  std::error_code ec;
  for (fs::directory_iterator it(folderOf(path), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    struct stat sb {};
    if (::lstat(it->path().c_str(), &sb) == 0 && sb.st_ino == target.st_ino &&
        sb.st_dev == target.st_dev)
      return it->path().string();
  }
  return {};
}

}  // namespace

std::string defaultDataDir() {
  // Only absolute paths count: a relative one would put the progress
  // wherever the game happens to be started.
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/')
    return std::string(x) + "/minimart";
  if (const char* h = std::getenv("HOME"); h && h[0] == '/')
    return std::string(h) + "/.local/share/minimart";
  throw StoreError(
      "cannot find where to keep the progress: HOME is not set to a folder (and XDG_DATA_HOME "
      "is not an absolute path). Choose a folder with --data-dir DIR.");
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

SqliteSettingsStore::FileFacts SqliteSettingsStore::examine(const std::string& path) {
  Contents c = inspectAll(path);
  return FileFacts{std::move(c.keys), c.id, c.sealed};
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

// ---------------------------------------------------------------------------
// The helper thread that folds the write log in
// ---------------------------------------------------------------------------

/// Folds the log into the file on a connection of its own, on its own
/// thread, whenever asked; the game's commits go on meanwhile (a fold does
/// not stop a writer). Started on the first request.
class SqliteSettingsStore::Checkpointer {
 public:
  /// `fold` folds the log in once; true when nothing is left to fold (or
  /// trying again would not help).
  explicit Checkpointer(std::function<bool()> fold) : fold_(std::move(fold)), owner_(::getpid()) {}
  ~Checkpointer() {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard<std::mutex> hold(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) {
      // A forked child has a copy of this object but not the thread.
      if (::getpid() == owner_)
        thread_.join();
      else
        thread_.detach();
    }
#endif
  }
  Checkpointer(const Checkpointer&) = delete;
  Checkpointer& operator=(const Checkpointer&) = delete;

  void request() {
#ifndef __EMSCRIPTEN__
    {
      std::lock_guard<std::mutex> hold(mutex_);
      wanted_ = true;
      if (!thread_.joinable()) thread_ = std::thread([this] { loop(); });
    }
    wake_.notify_all();
#endif
  }
  void waitIdle() {
    std::unique_lock<std::mutex> hold(mutex_);
    idle_.wait(hold, [this] { return !wanted_ && !busy_; });
  }
  [[nodiscard]] std::uint64_t runs() const {
    return runs_.load();
  }

 private:
  void loop() {
    std::unique_lock<std::mutex> hold(mutex_);
    for (;;) {
      wake_.wait(hold, [this] { return wanted_ || stop_; });
      if (stop_) break;
      wanted_ = false;
      busy_ = true;
      hold.unlock();
      // A fold that meets commits made while it ran leaves their frames for
      // another try; once all are in, the next commit starts the log over.
      for (int attempt = 0; attempt < 20 && !fold_(); ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      ++runs_;
      hold.lock();
      busy_ = false;
      if (!wanted_) idle_.notify_all();
    }
  }

  std::function<bool()> fold_;
  pid_t owner_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  bool wanted_ = false, busy_ = false, stop_ = false;
  std::atomic<std::uint64_t> runs_{0};
  std::thread thread_;
};

// ---------------------------------------------------------------------------
// The store
// ---------------------------------------------------------------------------

SqliteSettingsStore::SqliteSettingsStore(std::string path, Commits commits)
    : path_(std::move(path)), commits_(commits) {
  prepareDataFolder(folderOf(path_));
  // A restore stopped half-way is ended first, as it would have ended.
  if (std::string aside; finishRestore(path_, &aside))
    notice_ =
        "a restore of '" + path_ + "' had been stopped half-way; it is now done" +
        (aside.empty() ? std::string() : " (the file it replaced is kept as '" + aside + "')");
  struct stat entry {};
  const bool exists = ::lstat(path_.c_str(), &entry) == 0;
  if (!exists && errno != ENOENT) blocked(path_, "open", 0, errno, "cannot look at it");
  if (exists) refuseIfNotAFile(path_, entry);

  if (!exists) {
    // A log or shared memory with no file is another file's: replayed into a
    // new one it would bring back (or break) what it belonged to.
    if (present(path_ + "-wal") || present(path_ + "-shm")) {
      const std::string aside = freshAside(path_, "orphaned");
      if (!renameAside(path_, aside) || present(path_ + "-wal") || present(path_ + "-shm"))
        blocked(path_, "create", 0, errno, "cannot move the stray write log aside");
      notice_ = "a write log lay beside no progress file in '" + folderOf(path_) +
                "'; it was kept aside as '" + aside + "-wal' and a new progress file was made";
    }
    // Build the new file beside its final name and rename it into place, so a
    // half-made file never sits where a store is expected. Until the rename
    // nothing depends on it: no journal, one sync at the end.
    const std::string tmp = path_ + ".new";
    removeHalfMade(tmp);
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(tmp.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) raise(raw, path_, "create", rc);
    const std::int64_t id = newProgressId();
    const std::uint64_t seal = rowHash(kIdKey, id);
    const std::string init =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA application_id=" +
        std::to_string(kApplicationId) + "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
        "WITHOUT ROWID; INSERT INTO prefs VALUES('" +
        std::string(kIdKey) + "', " + std::to_string(id) + "), ('" + std::string(kSealKey) + "', " +
        std::to_string(static_cast<std::int64_t>(seal)) + "); PRAGMA journal_mode=WAL;";
    // WAL is set here, before the file is in place, so the first real open
    // does not rewrite the header through a rollback journal.
    rc = sqlite3_exec(db.get(), init.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
      const int ext = sqlite3_extended_errcode(db.get());
      const int sys = sqlite3_system_errno(db.get());
      const std::string msg = sqlite3_errmsg(db.get());
      db.reset();
      removeHalfMade(tmp);
      blocked(path_, "create", ext, sys, msg);
    }
    db.reset();
    syncFile(tmp);
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
      const int e = errno;
      removeHalfMade(tmp);
      blocked(path_, "create", 0, e, "cannot put the new file in place");
    }
    syncFolder(folderOf(path_));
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
  const bool logBefore = present(path_ + "-wal");
  auto dropNewLog = [&] {
    std::error_code ignore;
    if (!logBefore && fs::file_size(path_ + "-wal", ignore) == 0 && !ignore)
      fs::remove(path_ + "-wal", ignore);
  };

  // Opened read-write but never created or truncated, and never through a
  // link; serialized, as the helper threads share it.
  const int rc = sqlite3_open_v2(
      path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_FULLMUTEX,
      nullptr);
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
  // The log is folded in by the helper thread and at checkpoint(), never by
  // whichever commit fills it; each time it starts over it is cut back.
  try {
    exec("PRAGMA journal_mode=WAL");
    exec("PRAGMA synchronous=NORMAL");
    exec(("PRAGMA journal_size_limit=" + std::to_string(kLogSizeLimit)).c_str());
    sqlite3_wal_autocheckpoint(db_, 0);
    Contents contents = readContents(db_, path_, &statements_);
    sealed_ = contents.sealed;
    id_ = contents.id;
    digest_ = id_ != 0 ? rowHash(kIdKey, id_) : 0;
    for (auto& [k, v] : contents.keys) {
      digest_ += rowHash(k, v);
      values_.emplace(std::move(k), Slot{v, v, true, false});
    }
    for (std::size_t i = 0; i < contents.history.size(); ++i)
      digest_ += historyHash(i, contents.history[i]);
    historyTable_ = !contents.history.empty() || hasHistoryTable();
    historyInFile_ = contents.history;
    replaceHistory(std::move(contents.history));
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&upsert_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&upsertSealed_,
         "INSERT INTO prefs(key, value) VALUES(?1, ?2), (' seal', ?3) "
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
    // The fold runs on this connection, which may hold the file for itself
    // (no other connection could reach the log then); a commit meanwhile
    // waits for it, but no commit runs one.
    background_ = std::make_unique<Checkpointer>([this] {
      const std::lock_guard db(dbMutex_);
      int log = 0, done = 0;
      const int rc =
          sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &log, &done);
      return (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) || (rc == SQLITE_OK && log == done);
    });
    readers_ = std::make_unique<ReaderSignal>(folderOf(path_));
    if (readers_->watching() && sqlite3_threadsafe()) {
      mindReaders();
      readerWatch_ = std::thread([this] { watchReaders(); });
    }
  } catch (...) {
    for (sqlite3_stmt* st :
         {upsert_, upsertSealed_, begin_, end_, wipe_, dropRow_, putField_, wipeHistory_})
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
  background_.reset();
  for (sqlite3_stmt* st :
       {upsert_, upsertSealed_, begin_, end_, wipe_, dropRow_, putField_, wipeHistory_})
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
  if (!key.empty() && key[0] == ' ')
    throw StoreError("'" + std::string(key) + "' cannot be stored: names that begin with a " +
                     "space are the store's own");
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
  // The seal after this commit, over the keys and the history's rows. A
  // wipe begins a new progress, with a new identity; a file without one gets
  // one now.
  const bool newId = wipeWaiting_ || id_ == 0;
  const std::int64_t id = newId ? newProgressId() : id_;
  std::uint64_t digest = wipeWaiting_ ? 0 : digest_;
  if (newId) digest += rowHash(kIdKey, id);  // after a wipe or in a file that had none
  bool historyPut = false;
  for (const std::size_t index : historyWaiting_) {
    if (index >= history().size()) continue;  // wiped since it was put
    historyPut = true;
    if (!wipeWaiting_ && index < historyInFile_.size())
      digest -= historyHash(index, historyInFile_[index]);
    digest += historyHash(index, history()[index]);
  }
  for (const auto it : waiting_) {
    const Slot& slot = it->second;
    if (slot.inFile && slot.stored == slot.value) continue;
    if (slot.inFile) digest -= rowHash(it->first, slot.stored);
    digest += rowHash(it->first, slot.value);
  }
  auto bindKey = [](sqlite3_stmt* st, const std::string& key, std::int64_t value) {
    sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int64(st, 2, value);
  };
  // One key of a sealed file: the key and the seal in one statement, which
  // commits on its own. More go in one transaction, all or none.
  if (changes == 1 && !newId && sealed_ && !historyPut) {
    for (const auto it : waiting_) {
      const Slot& slot = it->second;
      if (slot.inFile && slot.stored == slot.value) continue;
      bindKey(upsertSealed_, it->first, slot.value);
      sqlite3_bind_int64(upsertSealed_, 3, static_cast<std::int64_t>(digest));
      ++statements_;
      const int rc = sqlite3_step(upsertSealed_);
      sqlite3_reset(upsertSealed_);
      sqlite3_clear_bindings(upsertSealed_);
      if (rc != SQLITE_DONE) fail("save '" + it->first + "' to");
    }
  } else {
    step(begin_, "begin saving to");
    if (!sealed_) exec(("PRAGMA user_version=" + std::to_string(kSchemaVersion)).c_str());
    if (wipeWaiting_) step(wipe_, "clear");
    writeHistory();
    static const std::string idKey(kIdKey), sealKey(kSealKey);
    if (newId) {
      bindKey(upsert_, idKey, id);
      step(upsert_, "save to");
    }
    for (const auto it : waiting_) {
      const Slot& slot = it->second;
      if (slot.inFile && slot.stored == slot.value) continue;
      bindKey(upsert_, it->first, slot.value);
      ++statements_;
      const int rc = sqlite3_step(upsert_);
      sqlite3_reset(upsert_);
      if (rc != SQLITE_DONE) fail("save '" + it->first + "' to");
    }
    bindKey(upsert_, sealKey, static_cast<std::int64_t>(digest));
    step(upsert_, "save to");
    step(end_, "save to");
    sqlite3_clear_bindings(upsert_);
  }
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
  digest_ = digest;
  id_ = id;
  sealed_ = true;
  heard(WriteEvent::Committed, {}, 0);
  // The log is kept short by the helper thread, never by this commit.
  ++commitsSinceCheckpoint_;
#ifdef __EMSCRIPTEN__
  // The page has no helper thread, and its file lives in memory (no sync to
  // wait for): a long run without a quiet moment folds the log in here.
  if (commitsSinceCheckpoint_ >= 20000) checkpoint();
#else
  if (commitsSinceCheckpoint_ % kCommitsBeforeBackgroundCheckpoint == 0 && background_)
    background_->request();
#endif
}

void SqliteSettingsStore::undoWaiting() {
  if (db_ && sqlite3_get_autocommit(db_) == 0)
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (upsert_) sqlite3_clear_bindings(upsert_);
  if (upsertSealed_) sqlite3_clear_bindings(upsertSealed_);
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

void SqliteSettingsStore::waitForBackgroundCheckpoint() {
  if (background_) background_->waitIdle();
}

std::uint64_t SqliteSettingsStore::backgroundCheckpointsRun() const {
  return background_ ? background_->runs() : 0;
}

void SqliteSettingsStore::saveCopy(const std::string& dest) const {
  const std::lock_guard db(dbMutex_);
  copyDatabase(db_, path_, dest, modeOf(path_));
}

void SqliteSettingsStore::copyTo(const std::string& from, const std::string& dest, bool live) {
  if (!live) {
    inspect(from);
    CheckView view(from);
    copyDatabase(view.db(), from, dest, modeOf(from));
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
  copyDatabase(db.get(), from, dest, modeOf(from));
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
  // The restored file keeps the permissions of the one it replaces.
  const mode_t mode = modeOf(present(to) ? to : from);
  {
    CheckView view(from);
    copyDatabase(view.db(), from, to + ".restore", mode);
  }
  // From here on the restore is decided: should it stop, the next open ends it.
  std::string aside;
  finishRestore(to, &aside);
  return aside;
}

bool SqliteSettingsStore::finishRestore(const std::string& to, std::string* keptAs) {
  const std::string copy = to + ".restore";
  if (!present(copy)) return false;
  const std::string folder = folderOf(to);
  // The file being replaced and its log are kept aside together, under one
  // new name, by a second link: `to` keeps naming a whole file until the
  // copy is renamed over it, and a stale log is never replayed into the copy.
  std::string aside;
  if (present(to)) {
    aside = linkedAside(to);
    if (aside.empty()) {
      aside = freshAside(to, "replaced");
      if (::link(to.c_str(), aside.c_str()) != 0 && ::rename(to.c_str(), aside.c_str()) != 0)
        blocked(to, "set aside", 0, errno, "cannot keep the replaced file");
    }
  }
  for (const char* side : {"-wal", "-shm"}) {
    const std::string file = to + side;
    if (!present(file)) continue;
    if (!aside.empty() && !present(aside + side) &&
        ::link(file.c_str(), (aside + side).c_str()) != 0 &&
        ::rename(file.c_str(), (aside + side).c_str()) != 0)
      blocked(to, "set aside", 0, errno, "cannot keep the replaced file's log");
    if (present(file) && ::unlink(file.c_str()) != 0)
      blocked(to, "restore", 0, errno, "cannot take away the replaced file's log");
  }
  syncFolder(folder);
  if (::rename(copy.c_str(), to.c_str()) != 0) blocked(to, "restore", 0, errno, "cannot rename");
  syncFolder(folder);
  if (keptAs) *keptAs = aside;
  return true;
}

std::string SqliteSettingsStore::setAside(const std::string& path, const std::string& why) {
  const std::string aside = freshAside(path, why);
  if (!renameAside(path, aside)) blocked(path, "set aside", 0, errno, "cannot rename");
  syncFolder(folderOf(path));
  return aside;
}

}  // namespace platform
