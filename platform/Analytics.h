// Analytics: named events, appended to a local log.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Analytics {
 public:
  virtual ~Analytics() = default;
  virtual void logEvent(std::string_view name) = 0;
};

/// Appends one line per event ("<unix seconds> <name>") to a file.
class FileAnalytics final : public Analytics {
 public:
  explicit FileAnalytics(std::string path) : path_(std::move(path)) {}
  void logEvent(std::string_view name) override;
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::string path_;
};

/// Keeps events in memory (tests).
class MemoryAnalytics final : public Analytics {
 public:
  void logEvent(std::string_view name) override { events.emplace_back(name); }
  std::vector<std::string> events;
};

}  // namespace platform
