// The menu: shows the money, asks the ad facade for its top banner, and
// offers play (the store after a 3.5 s loading screen), rate us, more apps
// and privacy (web addresses that are settings of the build). It lives with
// the scenes because it joins two layers that know nothing of each other:
// the stored progress and the ads.
#pragma once

#include <string>

#include "platform/Behaviour.h"
#include "platform/SettingsStore.h"

namespace platform {
class GameObject;
class Text;
}  // namespace platform

namespace scenes {

class MarketeMenu : public platform::Behaviour {
  MINIMART_COMPONENT(MarketeMenu)
 private:
  platform::ChangeWatch money_;  ///< labels are set again only after a stored value changed

 public:
 public:
  void declareWires(platform::Wiring& w) override;
  static constexpr int kStoreScene = 2;
  static constexpr float kStoreLoadSeconds = 3.5f;  ///< game time the loading screen stays

  platform::GameObject* loading = nullptr;
  platform::GameObject* MenuPnl = nullptr;
  platform::Text* CashText = nullptr;
  // Web addresses, set by the scene from the build's settings.
  std::string rateUsUrl;
  std::string moreAppsUrl;
  std::string privacyUrl;

  void Start() override;
  void Update() override;

  void PlayMenuBtn();
  platform::Routine LoadScren(int scene, float dely);
  void Rateus();
  void MoreAp();
  void Privacy();
};

}  // namespace scenes
