#include "platform/Device.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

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

bool LinuxDevice::openUrl(std::string_view url) {
  if (!isSafeWebAddress(url)) return false;
  std::string address(url);
  char program[] = "xdg-open";
  char* argv[] = {program, address.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program, nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands over to the browser and exits quickly; reap it so no zombie stays.
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace platform
