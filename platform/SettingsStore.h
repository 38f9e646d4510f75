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

/// One row of the store's history (one finished shift, say): named signed
/// 32-bit whole numbers, like the keys. A name a row does not hold reads as 0,
/// so rows written before a field existed still read.
struct HistoryRow {
  std::vector<std::pair<std::string, std::int32_t>> fields;

  [[nodiscard]] std::int32_t get(std::string_view name) const {
    for (const auto& [n, v] : fields)
      if (n == name) return v;
    return 0;
  }
  void set(std::string_view name, std::int32_t value) {
    for (auto& [n, v] : fields)
      if (n == name) {
        v = value;
        return;
      }
    fields.emplace_back(std::string(name), value);
  }
  /// The same fields with the same values, in any order (a file keeps them by name).
  friend bool operator==(const HistoryRow& a, const HistoryRow& b) {
    if (a.fields.size() != b.fields.size()) return false;
    for (const auto& [n, v] : a.fields) {
      bool found = false;
      for (const auto& [m, w] : b.fields)
        if (m == n) {
          found = v == w;
          break;
        }
      if (!found) return false;
    }
    return true;
  }
};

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

  /// The history kept beside the keys, oldest row first. It goes where the
  /// keys go: a row put during a frame is kept by the same commit() as the
  /// frame's keys (all or none), copies and restores carry it, and
  /// deleteAll() clears it with the keys. A file from before the history
  /// existed simply has none.
  [[nodiscard]] const std::vector<HistoryRow>& history() const { return history_; }
  /// Writes row `index` of the history; an index equal to the number of rows
  /// adds a row at the end. Any other index is a programming error.
  void putHistoryRow(std::size_t index, HistoryRow row) {
    if (index > history_.size()) throw std::out_of_range("history row beyond the end");
    if (index < history_.size() && history_[index] == row) return;
    if (index == history_.size())
      history_.push_back(std::move(row));
    else
      history_[index] = std::move(row);
    noteChange();
    historyPut(index);
  }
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
  /// Row `index` of the history was just put; a store on disk keeps it at commit().
  virtual void historyPut(std::size_t index) { (void)index; }
  /// The rows a store read from its file, or got back after a refused commit.
  void replaceHistory(std::vector<HistoryRow> rows) { history_ = std::move(rows); }
  std::vector<HistoryRow>& historyRows() { return history_; }

 private:
  std::uint64_t changes_ = 0;
  std::vector<HistoryRow> history_;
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
    replaceHistory({});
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
