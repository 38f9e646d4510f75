/*
 * Appends each event as a timestamped line, opening and checking the file anew on every call; a
 * refused file costs the event and leaves a reason to read.
 */
#include "platform/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {
std::string whyRefused(const std::string& path, const struct stat& sb) {
  if (S_ISLNK(sb.st_mode))
    return "'" + path + "' is a symbolic link; events are not written through it";
  return "'" + path + "' is not a regular file; events are not written to it";
}
}  // namespace

FileAnalytics::FileAnalytics(std::string path) : path_(std::move(path)) {
  struct stat sb {};
  // A missing file is no refusal, since logEvent creates it.
  if (::lstat(path_.c_str(), &sb) == 0 && !S_ISREG(sb.st_mode)) refusal_ = whyRefused(path_, sb);
}

void FileAnalytics::logEvent(std::string_view name) {
  // No link is followed, and a pipe cannot hold the game up.
  const int fd = ::open(path_.c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    struct stat sb {};
    if (errno == ELOOP && ::lstat(path_.c_str(), &sb) == 0) refusal_ = whyRefused(path_, sb);
    return;  // analytics never stops the game
  }
  struct stat sb {};
  // Tests the opened descriptor, so replacing the path after the open changes nothing.
  if (::fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
    refusal_ = whyRefused(path_, sb);
    ::close(fd);
    return;
  }
  char line[160];
  // The precision bounds the read, as a string_view need not end in a null. At most 20 characters
  // of time, a space, 120 of name and the newline make 142, so the newline fits.
  const int n =
      std::snprintf(line, sizeof line, "%lld %.*s\n", static_cast<long long>(std::time(nullptr)),
                    static_cast<int>(name.size() > 120 ? 120 : name.size()), name.data());
  if (n > 0) (void)::write(fd, line, static_cast<std::size_t>(n < 160 ? n : 159));
  ::close(fd);
}

}  // namespace platform
