#include "platform/SqliteSettingsStore.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace platform {

namespace {
// "MMRT" in the SQLite header's application id marks our files.
constexpr int kApplicationId = 0x4D4D5254;
constexpr int kSchemaVersion = 1;

std::string afresh(const std::string& path) {
  return "Move or delete '" + path +
         "' to start afresh (all progress is lost), or start with "
         "--data-dir DIR to use another folder.";
}
}  // namespace

std::string defaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/minimart";
  if (const char* h = std::getenv("HOME"); h && *h)
    return std::string(h) + "/.local/share/minimart";
  return "./minimart-data";
}

void SqliteSettingsStore::fail(const std::string& what) const {
  std::string msg = "settings store '" + path_ + "': " + what;
  if (db_) msg += std::string(" (") + sqlite3_errmsg(db_) + ")";
  throw StoreError(msg);
}

void SqliteSettingsStore::exec(const char* sql) {
  char* err = nullptr;
  ++statements_;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &err) != SQLITE_OK) {
    std::string e = err ? err : "unknown error";
    sqlite3_free(err);
    fail(std::string("cannot run '") + sql + "': " + e);
  }
}

SqliteSettingsStore::SqliteSettingsStore(std::string path) : path_(std::move(path)) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path p(path_);
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);

  if (!fs::exists(p)) {
    // Build the new file beside its final name and rename it into place, so a
    // half-made file never sits where a store is expected.
    const std::string tmp = path_ + ".new";
    fs::remove(tmp, ec);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
      std::string e = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("settings store '" + path_ + "': cannot create (" + e + ")");
    }
    char* err = nullptr;
    const std::string init =
        "PRAGMA application_id=" + std::to_string(kApplicationId) +
        "; PRAGMA user_version=" + std::to_string(kSchemaVersion) +
        "; CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) "
        "WITHOUT ROWID;";
    const int rc = sqlite3_exec(db, init.c_str(), nullptr, nullptr, &err);
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc != SQLITE_OK) {
      fs::remove(tmp, ec);
      throw StoreError("settings store '" + path_ + "': cannot create");
    }
    fs::rename(tmp, p, ec);
    if (ec)
      throw StoreError("settings store '" + path_ + "': cannot create (" + ec.message() + ")");
  }

  // An existing file is opened read-write but never created or truncated.
  if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
    fail("cannot open. " + afresh(path_));

  // Check it is ours before anything could write to it.
  auto pragmaInt = [&](const char* sql, int& out) {
    sqlite3_stmt* st = nullptr;
    ++statements_;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    const bool ok = sqlite3_step(st) == SQLITE_ROW;
    if (ok) out = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return ok;
  };
  int appId = 0, version = 0;
  if (!pragmaInt("PRAGMA application_id", appId) || appId != kApplicationId ||
      !pragmaInt("PRAGMA user_version", version) || version != kSchemaVersion) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("settings store '" + path_ +
                     "' is not a minimart progress file or is damaged. " + afresh(path_));
  }

  sqlite3_stmt* st = nullptr;
  ++statements_;
  if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &st, nullptr) != SQLITE_OK) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("settings store '" + path_ + "' is damaged (no progress table). " +
                     afresh(path_));
  }
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    const sqlite3_int64 v = sqlite3_column_int64(st, 1);
    if (!k || v < INT32_MIN || v > INT32_MAX) {
      sqlite3_finalize(st);
      sqlite3_close(db_);
      db_ = nullptr;
      throw StoreError("settings store '" + path_ +
                       "' holds a value that is not a 32-bit integer. " + afresh(path_));
    }
    values_[k] = static_cast<std::int32_t>(v);
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) {
    sqlite3_close(db_);
    db_ = nullptr;
    throw StoreError("settings store '" + path_ + "' is damaged. " + afresh(path_));
  }

  // WAL: a committed write is in the log file before setInt returns, so it
  // survives the process being killed; NORMAL sync skips the fsync per write.
  exec("PRAGMA journal_mode=WAL");
  exec("PRAGMA synchronous=NORMAL");
  ++statements_;
  if (sqlite3_prepare_v2(db_,
                         "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                         -1, &upsert_, nullptr) != SQLITE_OK)
    fail("cannot prepare write");
}

SqliteSettingsStore::~SqliteSettingsStore() {
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
}

std::int32_t SqliteSettingsStore::getInt(std::string_view key, std::int32_t fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool SqliteSettingsStore::hasKey(std::string_view key) const {
  return values_.find(key) != values_.end();
}

void SqliteSettingsStore::setInt(std::string_view key, std::int32_t value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  sqlite3_reset(upsert_);
  sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(upsert_, 2, value);
  ++statements_;
  const int rc = sqlite3_step(upsert_);
  sqlite3_reset(upsert_);
  if (rc != SQLITE_DONE) fail("cannot save '" + std::string(key) + "'");
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  if (afterCommit_) afterCommit_();
}

void SqliteSettingsStore::deleteAll() {
  exec("DELETE FROM prefs");
  values_.clear();
  if (afterCommit_) afterCommit_();
}

std::vector<std::pair<std::string, std::int32_t>> SqliteSettingsStore::entries() const {
  return {values_.begin(), values_.end()};
}

}  // namespace platform
