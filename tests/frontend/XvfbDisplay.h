// A display for the window tests and benchmarks: the one in DISPLAY if set,
// else a private Xvfb server started for this process (and stopped at exit).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <string>

extern char** environ;

namespace testing_support {

class XvfbDisplay {
 public:
  /// The display to use, or empty (with `why`) when there is none.
  static const std::string& ensure(std::string* why = nullptr) {
    static XvfbDisplay instance;
    if (why) *why = instance.why_;
    return instance.display_;
  }

  ~XvfbDisplay() {
    if (holding_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }

 private:
  XvfbDisplay() {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      display_ = d;
    } else {
      start();
    }
    // Draw through X, never through SDL's display-less fallback, and stay silent.
    if (!display_.empty()) setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // Hold one connection for the whole run, so a server started without
    // -noreset (xvfb-run) does not reset between two windows.
    if (!display_.empty() && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) holding_ = true;
  }

  void start() {
    int fds[2];
    if (pipe(fds) != 0) {
      why_ = "no pipe for Xvfb";
      return;
    }
    std::string fd = std::to_string(fds[1]);
    char program[] = "Xvfb";
    // -terminate: the server goes when its last client does, so it cannot
    // outlive a test process that dies without running its destructors.
    std::string a1 = "-displayfd", a3 = "-screen", a4 = "0", a5 = "1280x720x24", a6 = "-nolisten",
                a7 = "tcp", a8 = "-terminate";
    char* argv[] = {program,   a1.data(), fd.data(), a3.data(), a4.data(),
                    a5.data(), a6.data(), a7.data(), a8.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    // Its chatter goes nowhere; and holding no pipe of ours, a server left
    // behind cannot keep a test runner waiting for our output to end.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int rc = posix_spawnp(&pid_, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    if (rc != 0) {
      pid_ = -1;
      close(fds[0]);
      why_ = "Xvfb is not installed and DISPLAY is not set";
      return;
    }
    // Xvfb writes its display number once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 10000) > 0) {
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      why_ = "Xvfb did not start";
      return;
    }
    display_ = ":" + number;
    setenv("DISPLAY", display_.c_str(), 1);
  }

  std::string display_;
  std::string why_;
  pid_t pid_ = -1;
  bool holding_ = false;
};

}  // namespace testing_support
