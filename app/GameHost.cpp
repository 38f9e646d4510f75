#include "app/GameHost.h"

#include <iostream>

#include "ads/AdmobManager.h"
#include "scenes/Scenes.h"

namespace app {

std::string resolveDataDir(const std::string& option) {
  return option.empty() ? platform::defaultDataDir() : option;
}

namespace {
const std::string& prepared(const std::string& dir) {
  platform::prepareDataFolder(dir);
  return dir;
}
}  // namespace

GameHost::GameHost(const HostOptions& options)
    : dataDir_(resolveDataDir(options.dataDir)),
      lock_(prepared(dataDir_), "game"),
      prefs_(platform::SqliteSettingsStore::fileIn(dataDir_)),
      random_(options.seed),
      analytics_(dataDir_ + "/analytics.log"),
      adsStore_(dataDir_ + "/ads.db") {
  // A copy from every start, so a file damaged later can be put back. The
  // game plays on without it; the player hears why.
  if (!prefs_.entries().empty()) {
    try {
      startBackup_ = platform::StartBackups(dataDir_).save(prefs_);
    } catch (const platform::StoreError& e) {
      std::cerr << "minimart: note: no backup copy was saved at this start: " << e.what() << "\n";
    }
  }
  // A new run of the game: the ad SDK is initialised once per run, and the
  // manager's flag for it is static, so a second host in one process (tests)
  // must not find it set by the first.
  ads::AdmobManager::_isInitialized.reset();
  platform::HouseAdConfig network = settings_.ads.network;
  network.seed = options.seed;  // runs with the same seed fill the same ads
  ads_ = std::make_unique<platform::HouseAdNetwork>(network, adsStore_);
  engine_ = std::make_unique<platform::Engine>(
      platform::Services{&prefs_, &random_, &device_, &analytics_, ads_.get()});
  scenes::registerGameScenes(*engine_, settings_);
}

GameHost::~GameHost() {
  if (engine_) engine_->quit();
}

}  // namespace app
