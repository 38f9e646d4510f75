// The settings store: named signed 32-bit integers that outlive the run.
//
// Reads come from memory with default 0 and see every write at once. A store
// on disk may gather the writes of a frame and keep them together at
// commit(), which the engine calls at the end of every frame. Two
// implementations: SqliteSettingsStore (the game's file, SqliteSettingsStore.h)
// and MemorySettingsStore (tests).
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class SettingsStore {
 public:
  virtual ~SettingsStore() = default;
  /// The key's value, or `fallback` when it has never been written.
  [[nodiscard]] virtual std::int32_t getInt(std::string_view key,
                                            std::int32_t fallback = 0) const = 0;
  virtual void setInt(std::string_view key, std::int32_t value) = 0;
  [[nodiscard]] virtual bool hasKey(std::string_view key) const = 0;
  virtual void deleteAll() = 0;
  /// Every key and value, sorted by key.
  [[nodiscard]] virtual std::vector<std::pair<std::string, std::int32_t>> entries() const = 0;
  /// A quiet moment (a scene load, the end of a shift): a store that keeps a
  /// write log may fold it into its file now instead of during a frame.
  virtual void checkpoint() {}
  /// Makes every write so far lasting. A store that keeps each write at once
  /// has nothing to do; one that gathers a frame's writes keeps them here, all
  /// or none. The engine calls it at the end of each frame and before a scene
  /// loads. Throws StoreError when the file refuses the writes.
  virtual void commit() {}
  /// Goes up whenever a value may have changed (a write of a new value, a
  /// wipe), so a reader that saw the same count before can keep what it read.
  [[nodiscard]] std::uint64_t changeCount() const { return changes_; }

 protected:
  void noteChange() { ++changes_; }

 private:
  std::uint64_t changes_ = 0;
};

/// For labels that show stored values: remembers the store's change count
/// at the last read.
class ChangeWatch {
 public:
  /// True the first time, then only when the store changed since the last true.
  bool changed(const SettingsStore& store) {
    const std::uint64_t now = store.changeCount();
    if (now == seen_) return false;
    seen_ = now;
    return true;
  }

 private:
  std::uint64_t seen_ = ~std::uint64_t{0};
};

/// A settings store held in memory only (tests, benchmarks).
class MemorySettingsStore final : public SettingsStore {
 public:
  [[nodiscard]] std::int32_t getInt(std::string_view key,
                                    std::int32_t fallback = 0) const override {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
  }
  void setInt(std::string_view key, std::int32_t value) override {
    auto it = values_.find(key);
    if (it == values_.end() || it->second != value) noteChange();
    if (it == values_.end())
      values_.emplace(std::string(key), value);
    else
      it->second = value;
    ++writes_;
  }
  [[nodiscard]] bool hasKey(std::string_view key) const override {
    return values_.find(key) != values_.end();
  }
  void deleteAll() override {
    values_.clear();
    noteChange();
  }
  [[nodiscard]] std::vector<std::pair<std::string, std::int32_t>> entries() const override {
    return {values_.begin(), values_.end()};
  }
  [[nodiscard]] std::uint64_t writeCount() const { return writes_; }

 private:
  std::map<std::string, std::int32_t, std::less<>> values_;
  std::uint64_t writes_ = 0;
};

}  // namespace platform
