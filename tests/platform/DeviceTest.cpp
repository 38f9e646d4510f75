// The device's web addresses: handed to the launcher without waiting for it
// (a slow launcher costs the game no frame), every launcher reaped, and only
// safe addresses passed on, as one argument and never through a shell.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Device.h"
#include "tests/support/StoreFiles.h"

namespace fs = std::filesystem;

namespace {

class Launcher : public storetest::Folder {
 protected:
  void SetUp() override {
    Folder::SetUp();
    gate = (dir / "gate").string();
    log = (dir / "opened.txt").string();
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    // A launcher that notes its address, then stays until the gate opens.
    script = (dir / "launcher").string();
    std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << log << "'\nread x < '"
                          << gate << "'\n";
    fs::permissions(script, fs::perms::owner_all);
  }
  /// Lets `n` launchers through: one line each, there for those not yet reading.
  void openGate(int n) {
    gateFd = ::open(gate.c_str(), O_RDWR);
    ASSERT_GE(gateFd, 0);
    const std::string lines(static_cast<std::size_t>(n) * 2, '\n');
    ASSERT_EQ(::write(gateFd, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }
  void TearDown() override {
    if (gateFd >= 0) ::close(gateFd);
    Folder::TearDown();
  }
  int gateFd = -1;
  std::string gate, log, script;
};

TEST_F(Launcher, ThreePressesReturnAtOnceWhileTheLauncherStillRunsAndAllAreReaped) {
  platform::LinuxDevice device(script);
  // Were openUrl to wait for the launcher, the first press would never return:
  // the gate opens only after all three.
  for (const char* url :
       {"https://example.org/a", "https://example.org/b?x=1&y=2", "http://example.org/c"})
    EXPECT_TRUE(device.openUrl(url)) << url;
  EXPECT_EQ(device.launchersRunning(), 3);
  openGate(3);
  device.waitForLaunchers();
  EXPECT_EQ(device.launchersRunning(), 0);
  // Nothing is left to reap: no zombie stays behind.
  errno = 0;
  EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  std::ifstream in(log);
  std::string all, line;
  while (std::getline(in, line)) all += line + "|";
  for (const char* url :
       {"https://example.org/a|", "https://example.org/b?x=1&y=2|", "http://example.org/c|"})
    EXPECT_NE(all.find(url), std::string::npos) << all;
}

TEST_F(Launcher, UnsafeAddressesAndAMissingLauncherStartNothing) {
  platform::LinuxDevice device(script);
  for (const char* url : {"javascript:alert(1)", "file:///etc/passwd", "https://a b",
                          "https://x.org/'$(touch /tmp/p)'", "https://"})
    EXPECT_FALSE(device.openUrl(url)) << url;
  EXPECT_EQ(device.launchersRunning(), 0);
  EXPECT_FALSE(fs::exists(log));
  platform::LinuxDevice none((dir / "no-such-launcher").string());
  EXPECT_FALSE(none.openUrl("https://example.org/"));
  EXPECT_EQ(none.launchersRunning(), 0);
}

}  // namespace
