/*
 * Opens, appends to and closes the log for each event, so no file handle is held between calls.
 */
#include "platform/Analytics.h"

#include <cstdio>
#include <ctime>

namespace platform {

void FileAnalytics::logEvent(std::string_view name) {
  std::FILE* f = std::fopen(path_.c_str(), "a");
  if (!f) return;  // analytics never stops the game
  std::fprintf(f, "%lld %.*s\n", static_cast<long long>(std::time(nullptr)),
               static_cast<int>(name.size()), name.data());
  std::fclose(f);
}

}  // namespace platform
