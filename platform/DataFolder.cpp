#include "platform/DataFolder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/SqliteSettingsStore.h"

namespace platform {

namespace fs = std::filesystem;

std::string describeErrno(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return "permission denied";
    case EROFS:
      return "the file system is read-only";
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return "the disk is full (no room to write)";
    case ENAMETOOLONG:
      return "the name is too long for the file system";
    case ELOOP:
      return "too many symbolic links (a link loop?)";
    case ENOTDIR:
      return "part of the path is not a folder";
    case ENOENT:
      return "it does not exist";
    case EISDIR:
      return "it is a folder";
    case EIO:
      return "the disk reported an input/output error";
    default:
      return std::strerror(error);
  }
}

namespace {

std::string folderError(const std::string& dir, const std::string& what, int error) {
  return "cannot use the data folder '" + dir + "': " + what + " (" + describeErrno(error) +
         "). Choose another folder with --data-dir DIR.";
}

}  // namespace

bool dataFolderExists(const std::string& dir) {
  struct stat sb {};
  if (::stat(dir.c_str(), &sb) == 0) {
    if (S_ISDIR(sb.st_mode)) return true;
    throw StoreError("cannot use the data folder '" + dir +
                     "': it is a file, not a folder. Choose another folder with --data-dir DIR.");
  }
  if (errno == ENOENT) return false;  // nothing saved there yet
  throw StoreError(folderError(dir, "cannot look at it", errno));
}

void prepareDataFolder(const std::string& dir) {
  std::error_code ec;
  const fs::path p(dir);
  const fs::file_status st = fs::status(p, ec);
  if (ec && ec != std::errc::no_such_file_or_directory)
    throw StoreError(folderError(dir, "cannot look at it", ec.value()));
  if (fs::is_directory(st)) return;
  if (fs::exists(st))
    throw StoreError("cannot use the data folder '" + dir +
                     "': it is a file, not a folder. Choose another folder with --data-dir DIR.");
  fs::create_directories(p, ec);
  if (ec) throw StoreError(folderError(dir, "cannot create it", ec.value()));
}

// ---------------------------------------------------------------------------
// Lock
// ---------------------------------------------------------------------------

std::string DataFolderLock::holderOf(const std::string& dir) {
  std::ifstream in(fileIn(dir));
  long pid = 0;
  std::string purpose;
  if (!(in >> pid) || pid <= 0) return "another process";
  std::getline(in >> std::ws, purpose);
  std::string who = "process " + std::to_string(pid);
  std::string name;
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::getline(comm, name);
  if (name.empty()) name = "minimart";
  who += " (" + name + (purpose.empty() ? "" : " " + purpose) + ")";
  return who;
}

namespace {

// Two bytes of the lock file carry the locks (open-file-description record
// locks, which, like flock, belong to the open file and end with it):
//  - the gate: a writer holds it exclusively from the moment it wants in, so
//    that a stream of readers cannot keep it out; a reader passes it shared;
//  - the data: a writer holds it exclusively while it runs; a reader holds it
//    shared while it reads;
//  - the reader byte: a reader that finds a writer running holds it shared
//    while it reads the live file; the writer, which keeps the file locked
//    for itself between commits while nobody waits, lets go when it sees one.
constexpr off_t kGate = 0;
constexpr off_t kData = 1;
constexpr off_t kReader = 2;
/// How long a starting writer waits for readers to finish (they take milliseconds).
constexpr auto kReaderGrace = std::chrono::milliseconds(3000);

#ifdef __EMSCRIPTEN__
// In the browser the page is the only process that sees its files, and it
// takes the site-wide lock on the game's data before the game starts
// (web/page.js), so these locks have nothing left to guard.
bool lockByte(int, short, off_t) {
  return true;
}
#else
bool lockByte(int fd, short type, off_t at) {
  struct flock l {};
  l.l_type = type;
  l.l_whence = SEEK_SET;
  l.l_start = at;
  l.l_len = 1;
  while (::fcntl(fd, F_OFD_SETLK, &l) != 0) {
    if (errno == EINTR) continue;
    return false;
  }
  return true;
}
#endif

/// True while a writer (a game, a prefs change) holds the folder: the data
/// byte is locked for writing by another open of the lock file. Only then
/// does the record in the file name the holder.
bool writerHolds(int fd) {
#ifdef __EMSCRIPTEN__
  (void)fd;
  return false;
#else
  struct flock l {};
  l.l_type = F_RDLCK;
  l.l_whence = SEEK_SET;
  l.l_start = kData;
  l.l_len = 1;
  return ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type == F_WRLCK;
#endif
}

void shortPause() {
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace

DataFolderLock::DataFolderLock(const std::string& dir, std::string_view purpose) {
  const std::string file = fileIn(dir);
  const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) throw StoreError(folderError(dir, "cannot make its lock file '" + file + "'", errno));
  auto inUse = [&] {
    const std::string who = writerHolds(fd) ? holderOf(dir) : "another process";
    ::close(fd);
    throw StoreError("the data folder '" + dir + "' is in use by " + who +
                     "; only one game or prefs change at a time may use it. Close that one "
                     "first, or use another folder with --data-dir DIR.");
  };
  // Another writer (a game, a prefs change) is refused at once; readers are
  // waited out, and none can join them once the gate is ours.
  const auto deadline = std::chrono::steady_clock::now() + kReaderGrace;
  while (!lockByte(fd, F_WRLCK, kGate)) {
    if (errno != EAGAIN && errno != EACCES) {
      const int e = errno;
      ::close(fd);
      throw StoreError(folderError(dir, "cannot lock '" + file + "'", e));
    }
    if (writerHolds(fd) || std::chrono::steady_clock::now() >= deadline) inUse();
    shortPause();
  }
  while (!lockByte(fd, F_WRLCK, kData)) {
    if (writerHolds(fd) || std::chrono::steady_clock::now() >= deadline) inUse();
    shortPause();
  }
  const std::string record = std::to_string(::getpid()) + " " + std::string(purpose) + "\n";
  if (::ftruncate(fd, 0) != 0 ||
      ::pwrite(fd, record.data(), record.size(), 0) != static_cast<ssize_t>(record.size())) {
    const int e = errno;
    ::close(fd);
    throw StoreError(folderError(dir, "cannot write its lock file '" + file + "'", e));
  }
  fd_ = fd;
  exclusive_ = true;
}

DataFolderLock::DataFolderLock(const std::string& dir, SharedTag) {
  const std::string file = fileIn(dir);
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  // A running writer: not held, read the live file. A writer still starting
  // (it holds the gate, not yet the data): wait until it runs.
  const auto deadline = std::chrono::steady_clock::now() + kReaderGrace;
  for (;;) {
    if (lockByte(fd, F_RDLCK, kGate)) {
      const bool in = lockByte(fd, F_RDLCK, kData);
      lockByte(fd, F_UNLCK, kGate);
      if (in) {
        fd_ = fd;
        return;
      }
    }
    if (writerHolds(fd) || std::chrono::steady_clock::now() >= deadline) break;
    shortPause();
  }
  // A writer runs: ask it to let go of the file while this reader reads it.
  if (lockByte(fd, F_RDLCK, kReader)) {
    announce_ = fd;
    return;
  }
  ::close(fd);
}

ReaderSignal::ReaderSignal(const std::string& dir) {
#ifndef __EMSCRIPTEN__
  fd_ = ::open(DataFolderLock::fileIn(dir).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
#else
  (void)dir;  // one page is the only process that sees the files: nobody to wait for
#endif
}

ReaderSignal::~ReaderSignal() {
  if (fd_ >= 0) ::close(fd_);
}

bool ReaderSignal::readerWaiting() const {
#ifdef __EMSCRIPTEN__
  return false;
#else
  if (fd_ < 0) return false;
  struct flock l {};
  l.l_type = F_WRLCK;
  l.l_whence = SEEK_SET;
  l.l_start = kReader;
  l.l_len = 1;
  while (::fcntl(fd_, F_OFD_GETLK, &l) != 0) {
    if (errno == EINTR) continue;
    return true;  // cannot tell: behave as if one waits
  }
  return l.l_type != F_UNLCK;
#endif
}

DataFolderLock::~DataFolderLock() {
  if (announce_ >= 0) ::close(announce_);
  if (fd_ < 0) return;
  // The record goes before the lock does, so nobody reads a stale holder.
  if (exclusive_ && ::ftruncate(fd_, 0) != 0) {
    // A record left behind names a process that no longer holds the lock;
    // the next writer overwrites it.
  }
  ::close(fd_);
}

// ---------------------------------------------------------------------------
// Backups
// ---------------------------------------------------------------------------

namespace {
/// "progress-000042-20261224-101500.db": a rising number, then the UTC time.
bool backupNumber(const std::string& name, long& number) {
  if (name.rfind("progress-", 0) != 0 || name.size() < 16 ||
      name.compare(name.size() - 3, 3, ".db") != 0)
    return false;
  char* end = nullptr;
  number = std::strtol(name.c_str() + 9, &end, 10);
  return end == name.c_str() + 15 && *end == '-';
}
}  // namespace

std::vector<std::string> StartBackups::list() const {
  std::vector<std::pair<long, std::string>> found;
  std::error_code ec;
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    long n = 0;
    const std::string name = it->path().filename().string();
    // Links are not followed: only the copies the game made itself count.
    if (backupNumber(name, n) && it->symlink_status(ec).type() == fs::file_type::regular)
      found.emplace_back(n, it->path().string());
  }
  std::sort(found.begin(), found.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(std::move(f.second));
  return out;
}

namespace {

/// "2026-12-24 10:15:00 UTC" from "progress-000042-20261224-101500.db".
std::string savedAtOf(const std::string& path) {
  const std::string name = fs::path(path).filename().string();
  if (name.size() < 34) return "an unknown time";
  const std::string t = name.substr(16, 15);  // 20261224-101500
  return t.substr(0, 4) + "-" + t.substr(4, 2) + "-" + t.substr(6, 2) + " " + t.substr(9, 2) + ":" +
         t.substr(11, 2) + ":" + t.substr(13, 2) + " UTC";
}

/// The progress a copy belongs to; -1 when it cannot be read.
std::int64_t progressOf(const std::string& path) {
  try {
    return SqliteSettingsStore::examine(path).id;
  } catch (const StoreError&) {
    return -1;
  }
}

}  // namespace

std::string StartBackups::save(const SqliteSettingsStore& store) const {
  struct stat sb {};
  if (::lstat(dir_.c_str(), &sb) == 0 && S_ISLNK(sb.st_mode))
    throw StoreError("the backups folder '" + dir_ +
                     "' is a symbolic link; the game does not write through links in its "
                     "folder. Nothing was saved. Put a folder of its own there.");
  prepareDataFolder(dir_);
  std::error_code ec;
  // What a copy stopped half-way left behind (the folder lock is held).
  for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind("progress-", 0) == 0 && name.find(".db.new") != std::string::npos)
      fs::remove(it->path(), ec);
  }
  const std::vector<std::string> kept = list();
  long next = 1;
  if (!kept.empty()) {
    backupNumber(fs::path(kept.front()).filename().string(), next);
    ++next;
  }
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  char name[64];
  std::snprintf(name, sizeof name, "progress-%06ld-%04d%02d%02d-%02d%02d%02d.db", next % 1000000,
                utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min,
                utc.tm_sec);
  const std::string path = dir_ + "/" + name;
  store.saveCopy(path);
  // The newest kKept stay; so does the newest copy of every other progress
  // (the one before a reset, or before the file was moved away), however
  // many starts of the new one come after it.
  const std::vector<std::string> all = list();
  if (all.size() <= static_cast<std::size_t>(kKept)) return path;
  std::vector<std::int64_t> seen = {store.progressId()};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::int64_t id = progressOf(all[i]);
    const bool firstOfItsProgress =
        id != -1 && std::find(seen.begin(), seen.end(), id) == seen.end();
    if (id != -1 && firstOfItsProgress) seen.push_back(id);
    if (i < static_cast<std::size_t>(kKept) || firstOfItsProgress) continue;
    fs::remove(all[i], ec);
  }
  return path;
}

std::vector<BackupInfo> StartBackups::survey() const {
  std::vector<BackupInfo> out;
  for (const std::string& path : list()) {
    BackupInfo info;
    info.path = path;
    info.savedAt = savedAtOf(path);
    try {
      info.values = SqliteSettingsStore::inspect(path);
      info.good = true;
    } catch (const StoreError& e) {
      info.problem = e.what();
    }
    out.push_back(std::move(info));
  }
  return out;
}

std::optional<BackupInfo> StartBackups::newestGood() const {
  for (BackupInfo& b : survey())
    if (b.good) return std::move(b);
  return std::nullopt;
}

BackupInfo restoreNewestBackup(const std::string& dataDir, std::string* keptAs) {
  const StartBackups backups(dataDir);
  std::optional<BackupInfo> newest = backups.newestGood();
  if (!newest)
    throw StoreError("no backup in '" + backups.folder() +
                     "' opens as a healthy progress file; nothing was changed");
  const std::string aside =
      SqliteSettingsStore::restore(newest->path, SqliteSettingsStore::fileIn(dataDir));
  if (keptAs) *keptAs = aside;
  return *newest;
}

std::string startAfresh(const std::string& dataDir) {
  const std::string file = SqliteSettingsStore::fileIn(dataDir);
  struct stat sb {};
  if (::lstat(file.c_str(), &sb) != 0) return {};
  return SqliteSettingsStore::setAside(file, "damaged");
}

}  // namespace platform
