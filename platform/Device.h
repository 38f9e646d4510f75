// Device services: memory size, vibration, web addresses, screen sleep, vsync.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class ScreenSleep : std::uint8_t { System, Never };

class Device {
 public:
  virtual ~Device() = default;
  /// The machine's system memory in MB.
  [[nodiscard]] virtual int systemMemoryMB() const = 0;
  virtual void vibrate() = 0;
  /// Opens a web address in the user's browser. Only http(s) addresses are
  /// opened, and never through a shell. Returns at once: true when the
  /// address was handed on, false when refused or nothing could be started.
  virtual bool openUrl(std::string_view url) = 0;
  virtual void setScreenSleep(ScreenSleep mode) = 0;
  /// Vertical sync: 0 off, 1 every frame.
  virtual void setVSyncCount(int count) = 0;

  /// What the game asked for (the window reads these).
  [[nodiscard]] ScreenSleep screenSleep() const { return screenSleep_; }
  [[nodiscard]] int vSyncCount() const { return vSync_; }
  [[nodiscard]] std::uint64_t vibrations() const { return vibrations_; }

 protected:
  ScreenSleep screenSleep_ = ScreenSleep::System;
  int vSync_ = 1;
  std::uint64_t vibrations_ = 0;
};

/// True for an address that openUrl may hand to the browser: http:// or
/// https:// followed by printable characters without spaces or quotes.
[[nodiscard]] bool isSafeWebAddress(std::string_view url);

#ifdef __EMSCRIPTEN__
/// The real device in a browser page: the memory the browser reports, and
/// addresses opened in a new tab with no link back to the game's page.
class BrowserDevice final : public Device {
 public:
  [[nodiscard]] int systemMemoryMB() const override;
  void vibrate() override { ++vibrations_; }
  bool openUrl(std::string_view url) override;
  void setScreenSleep(ScreenSleep mode) override { screenSleep_ = mode; }
  void setVSyncCount(int count) override { vSync_ = count; }
};
#else
/// The real device on a Linux desktop: /proc/meminfo, and web addresses handed
/// to a launcher program (xdg-open) started directly (posix_spawnp, no shell).
/// The game never waits for the launcher: a small thread per launch waits for
/// it to exit and reaps it, so a slow launcher costs no frame and leaves no
/// zombie.
class LinuxDevice final : public Device {
 public:
  explicit LinuxDevice(std::string launcher = "xdg-open");
  [[nodiscard]] int systemMemoryMB() const override;
  void vibrate() override { ++vibrations_; }
  bool openUrl(std::string_view url) override;
  void setScreenSleep(ScreenSleep mode) override { screenSleep_ = mode; }
  void setVSyncCount(int count) override { vSync_ = count; }

  /// Launchers started and not yet exited.
  [[nodiscard]] int launchersRunning() const;
  /// Blocks until every launcher started so far has exited and been reaped.
  void waitForLaunchers() const;

 private:
  struct Launches;
  std::string launcher_;
  std::shared_ptr<Launches> launches_;  ///< shared with the reaper threads
};
#endif

/// A device for tests: fixed memory, records the addresses it was asked to open.
class FakeDevice final : public Device {
 public:
  explicit FakeDevice(int memoryMB = 4096) : memoryMB_(memoryMB) {}
  [[nodiscard]] int systemMemoryMB() const override { return memoryMB_; }
  void vibrate() override { ++vibrations_; }
  bool openUrl(std::string_view url) override {
    if (!isSafeWebAddress(url)) return false;
    opened.emplace_back(url);
    return true;
  }
  void setScreenSleep(ScreenSleep mode) override { screenSleep_ = mode; }
  void setVSyncCount(int count) override { vSync_ = count; }
  void setMemoryMB(int mb) { memoryMB_ = mb; }
  std::vector<std::string> opened;

 private:
  int memoryMB_;
};

}  // namespace platform
