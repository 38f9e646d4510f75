// Everything one run of the game needs: the services on the real machine (the
// progress file in the data folder, a seeded random source, the device, the
// analytics log, the house-ad network with its own store "ads.db" beside the
// progress file) and the engine with the game's scenes registered.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Analytics.h"
#include "platform/DataFolder.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "ads/HouseAdNetwork.h"
#include "platform/Random.h"
#include "platform/SqliteSettingsStore.h"
#include "scenes/GameSettings.h"

namespace app {

struct HostOptions {
  std::string dataDir;  ///< empty: platform::defaultDataDir()
  std::uint64_t seed = 1;
  /// A bot plays: web addresses are noted instead of opened in the browser.
  bool bot = false;
};

class GameHost {
 public:
  /// Takes the data folder's lock (a second game or a prefs change on the same
  /// folder is refused while this one runs), opens the progress file (whose
  /// writes the engine commits at the end of each frame) and saves a copy of
  /// it among the start backups. Throws platform::StoreError when
  /// the folder is in use or the file is refused.
  explicit GameHost(const HostOptions& options);
  ~GameHost();

  platform::Engine& engine() { return *engine_; }
  platform::SqliteSettingsStore& prefs() { return prefs_; }
  /// The ad network's own store (the consent answer).
  platform::SqliteSettingsStore& adsStore() { return adsStore_; }
  platform::Device& device() { return *device_; }
  ads::HouseAdNetwork& ads() { return *ads_; }
  const std::string& dataDir() const { return dataDir_; }
  /// The copy saved at this start (empty when there was nothing to save or it failed).
  const std::string& startBackup() const { return startBackup_; }

 private:
  std::string dataDir_;
  platform::DataFolderLock lock_;  ///< first in, last out: held while anything below is open
  platform::SqliteSettingsStore prefs_;
  platform::Random random_;
  std::unique_ptr<platform::Device> device_;
  platform::FileAnalytics analytics_;
  scenes::GameSettings settings_;
  platform::SqliteSettingsStore adsStore_;  ///< the ad network's own (consent), apart from progress
  std::unique_ptr<ads::HouseAdNetwork> ads_;
  std::unique_ptr<platform::Engine> engine_;
  std::string startBackup_;
};

/// The data folder from an option value (empty: the default).
std::string resolveDataDir(const std::string& option);

/// The folder a bot plays in: the option's folder, or (without one) a new
/// empty folder of its own under the temporary folder, named on `out`, so
/// that a bot never plays on the player's saved progress.
std::string botDataDir(const std::string& option, std::ostream& out);

}  // namespace app
