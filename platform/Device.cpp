#include "platform/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

extern char** environ;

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

}  // namespace platform
