// Everything one run of the game needs: the services on the real machine (the
// progress file in the data folder, a seeded random source, the device, the
// analytics log, the house-ad network with its own store "ads.db" beside the
// progress file) and the engine with the game's scenes registered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Analytics.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/HouseAdNetwork.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"
#include "scenes/GameSettings.h"

namespace app {

struct HostOptions {
  std::string dataDir;  ///< empty: platform::defaultDataDir()
  std::uint64_t seed = 1;
};

class GameHost {
 public:
  /// Opens the progress file; throws platform::StoreError if it is not a valid store.
  explicit GameHost(const HostOptions& options);
  ~GameHost();

  platform::Engine& engine() { return *engine_; }
  platform::SqliteSettingsStore& prefs() { return prefs_; }
  /// The ad network's own store (the consent answer).
  platform::SqliteSettingsStore& adsStore() { return adsStore_; }
  platform::HostDevice& device() { return device_; }
  platform::HouseAdNetwork& ads() { return *ads_; }
  const std::string& dataDir() const { return dataDir_; }

 private:
  std::string dataDir_;
  platform::SqliteSettingsStore prefs_;
  platform::Random random_;
  platform::HostDevice device_;
  platform::FileAnalytics analytics_;
  scenes::GameSettings settings_;
  platform::SqliteSettingsStore adsStore_;  ///< the ad network's own (consent), apart from progress
  std::unique_ptr<platform::HouseAdNetwork> ads_;
  std::unique_ptr<platform::Engine> engine_;
};

/// The data folder from an option value (empty: the default).
std::string resolveDataDir(const std::string& option);

}  // namespace app
