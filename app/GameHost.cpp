#include "app/GameHost.h"

#include "scenes/Scenes.h"

namespace app {

std::string resolveDataDir(const std::string& option) {
  return option.empty() ? platform::defaultDataDir() : option;
}

GameHost::GameHost(const HostOptions& options)
    : dataDir_(resolveDataDir(options.dataDir)),
      prefs_(platform::SqliteSettingsStore::fileIn(dataDir_)),
      random_(options.seed),
      analytics_(dataDir_ + "/analytics.log") {
  engine_ = std::make_unique<platform::Engine>(
      platform::Services{&prefs_, &random_, &device_, &analytics_, nullptr});
  scenes::registerGameScenes(*engine_, settings_);
}

GameHost::~GameHost() {
  if (engine_) engine_->quit();
}

}  // namespace app
