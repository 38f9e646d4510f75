#include "platform/Device.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#ifndef __EMSCRIPTEN__
extern char** environ;
#endif

namespace platform {

bool isSafeWebAddress(std::string_view url) {
  const bool http = url.rfind("http://", 0) == 0;
  const bool https = url.rfind("https://", 0) == 0;
  if (!http && !https) return false;
  if (url.size() <= (https ? 8u : 7u)) return false;
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
  }
  return true;
}

#ifdef __EMSCRIPTEN__

// JavaScript bodies, kept as written.
// clang-format off
// The browser gives a rounded figure in GB; one that gives none reports 0.
EM_JS(int, browserMemoryMB, (), {
  var gb = typeof navigator !== 'undefined' && navigator.deviceMemory;
  return gb ? Math.round(gb * 1024) : 0;
});

// False when the browser refused the tab (a pop-up blocker). The new page
// gets no handle on the game's page.
EM_JS(int, openInNewTab, (const char* url), {
  var tab = window.open(UTF8ToString(url), '_blank');
  if (!tab) return 0;
  tab.opener = null;
  return 1;
});
// clang-format on

int BrowserDevice::systemMemoryMB() const {
  return browserMemoryMB();
}

bool BrowserDevice::openUrl(std::string_view url) {
  if (!isSafeWebAddress(url)) return false;
  const std::string address(url);
  return openInNewTab(address.c_str()) != 0;
}

#else

int LinuxDevice::systemMemoryMB() const {
  std::ifstream in("/proc/meminfo");
  std::string label;
  long long kb = 0;
  std::string unit;
  while (in >> label >> kb >> unit) {
    if (label == "MemTotal:") return static_cast<int>(kb / 1024);
  }
  return 0;
}

struct LinuxDevice::Launches {
  mutable std::mutex mutex;
  mutable std::condition_variable done;
  int running = 0;
};

LinuxDevice::LinuxDevice(std::string launcher)
    : launcher_(std::move(launcher)), launches_(std::make_shared<Launches>()) {}

int LinuxDevice::launchersRunning() const {
  std::lock_guard lock(launches_->mutex);
  return launches_->running;
}

void LinuxDevice::waitForLaunchers() const {
  std::unique_lock lock(launches_->mutex);
  launches_->done.wait(lock, [&] { return launches_->running == 0; });
}

bool LinuxDevice::openUrl(std::string_view url) {
  if (!isSafeWebAddress(url)) return false;
  std::string address(url);
  std::string program = launcher_;
  char* argv[] = {program.data(), address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  {
    std::lock_guard lock(launches_->mutex);
    ++launches_->running;
  }
  // The launcher may take seconds (a browser starting up); wait for it off
  // the main thread. The thread owns a share of the count, not the device.
  std::thread([pid, launches = launches_] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::lock_guard lock(launches->mutex);
    --launches->running;
    launches->done.notify_all();
  }).detach();
  return true;
}

#endif

}  // namespace platform
