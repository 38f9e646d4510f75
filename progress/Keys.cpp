/*
 * Adds to a stored integer through saturatingAdd, so an oversized sum stops at the 32-bit limit.
 */
#include "progress/Keys.h"

#include "platform/SettingsStore.h"

namespace progress {

std::int32_t addToKey(platform::SettingsStore& prefs, std::string_view key, std::int64_t amount) {
  const std::int32_t v = saturatingAdd(prefs.getInt(key), amount);
  prefs.setInt(key, v);
  return v;
}

}  // namespace progress
