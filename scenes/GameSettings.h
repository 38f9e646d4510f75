// Settings of the build that the scenes hand to their components: web
// addresses and the advertising setup. Values live here, not in game code.
#pragma once

#include <string>
#include <vector>

namespace scenes {

struct GameSettings {
  // Web addresses opened by the menu's buttons.
  std::string rateUsUrl = "https://minimart.example.org/store/minimart";
  std::string moreAppsUrl = "https://minimart.example.org/store/developer";
  std::string privacyUrl = "https://minimart.example.org/privacy";
};

}  // namespace scenes
