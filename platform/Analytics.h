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

/// Appends one line per event ("<unix seconds> <name>") to a file. The file
/// is never written through a symbolic link or into anything but a regular
/// file; analytics never stops the game, so such a file is only skipped.
class FileAnalytics final : public Analytics {
 public:
  explicit FileAnalytics(std::string path);
  void logEvent(std::string_view name) override;
  [[nodiscard]] const std::string& path() const { return path_; }
  /// Why events are not written (the file is a link, a folder, ...), or "".
  [[nodiscard]] const std::string& refusal() const { return refusal_; }

 private:
  std::string path_;
  std::string refusal_;
};

/// Keeps events in memory (tests).
class MemoryAnalytics final : public Analytics {
 public:
  void logEvent(std::string_view name) override { events.emplace_back(name); }
  std::vector<std::string> events;
};

}  // namespace platform
