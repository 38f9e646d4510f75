#include "app/GameHost.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <ostream>
#include <system_error>
#include <vector>

#include "scenes/Scenes.h"

namespace app {

std::string resolveDataDir(const std::string& option) {
  return option.empty() ? platform::defaultDataDir() : option;
}

std::string botDataDir(const std::string& option, std::ostream& out) {
  if (!option.empty()) return option;
  std::error_code ec;
  std::filesystem::path base = std::filesystem::temp_directory_path(ec);
  if (ec) base = "/tmp";
  std::string pattern = (base / "minimart-bot-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data()))
    throw platform::StoreError("cannot make a folder for the bot under " + base.string());
  std::string dir(buf.data());
  out << "minimart: the bot plays in a fresh folder of its own, " << dir
      << " (your saved progress is not touched; --data-dir DIR to choose one)\n";
  return dir;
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
      // The engine commits the progress at the end of every frame.
      prefs_(platform::SqliteSettingsStore::fileIn(dataDir_),
             platform::SqliteSettingsStore::Commits::OnCommit),
      random_(options.seed),
      analytics_(dataDir_ + "/analytics.log"),
      adsStore_(dataDir_ + "/ads.db") {
  if (options.bot)
    device_ = std::make_unique<platform::FakeDevice>();
  else
#ifdef __EMSCRIPTEN__
    device_ = std::make_unique<platform::BrowserDevice>();
#else
    device_ = std::make_unique<platform::LinuxDevice>();
#endif
  if (!prefs_.notice().empty()) std::cerr << "minimart: note: " << prefs_.notice() << "\n";
  if (!analytics_.refusal().empty())
    std::cerr << "minimart: note: " << analytics_.refusal() << "\n";
  // A copy from every start, so a file damaged later can be put back. The
  // game plays on without it; the player hears why.
  if (!prefs_.entries().empty()) {
    try {
      startBackup_ = platform::StartBackups(dataDir_).save(prefs_);
    } catch (const platform::StoreError& e) {
      std::cerr << "minimart: note: no backup copy was saved at this start: " << e.what() << "\n";
    }
  }
  ads::HouseAdConfig network = settings_.ads.network;
  network.seed = options.seed;  // runs with the same seed fill the same ads
  ads_ = std::make_unique<ads::HouseAdNetwork>(network, adsStore_);
  engine_ = std::make_unique<platform::Engine>(
      platform::Services{&prefs_, &random_, device_.get(), &analytics_, ads_.get()});
  scenes::registerGameScenes(*engine_, settings_);
}

GameHost::~GameHost() {
  if (engine_) engine_->quit();
  // Components leaving with the engine may still write; what they wrote is
  // kept here, where a refusal can still be told.
  engine_.reset();
  try {
    prefs_.commit();
  } catch (const platform::StoreError& e) {
    std::cerr << "minimart: the last progress was not saved: " << e.what() << "\n";
  }
}

}  // namespace app
