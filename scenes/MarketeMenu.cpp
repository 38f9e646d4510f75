/*
 * Runs the menu screen: its panel, the top banner, the money label and the buttons. Pressing play
 * shows the loading object and starts a routine that waits before it changes scene, while the
 * other buttons pass a web address to the device.
 */
#include "scenes/MarketeMenu.h"

#include "ads/AdsController.h"
#include "platform/Device.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/SettingsStore.h"
#include "platform/Ui.h"
#include "platform/Wiring.h"
#include "progress/Keys.h"

namespace scenes {

MINIMART_METHODS(MarketeMenu, {"PlayMenuBtn", &MarketeMenu::PlayMenuBtn},
                 {"Rateus", &MarketeMenu::Rateus}, {"MoreAp", &MarketeMenu::MoreAp},
                 {"Privacy", &MarketeMenu::Privacy})

void MarketeMenu::Start() {
  MenuPnl->setActive(true);
  // The menu also works without an ad facade, so the pointer is tested first.
  if (ads::AdsController::Instance) ads::AdsController::Instance->ShowBannerTop();
}

void MarketeMenu::Update() {
  // The label is set again only after a write to the store, not on every frame.
  if (!money_.changed(prefs())) return;
  CashText->setNumber(prefs().getInt(progress::keys::kMoney));
}

void MarketeMenu::PlayMenuBtn() {
  // Shown before the routine starts, so it is up throughout the wait.
  loading->setActive(true);
  startRoutine(LoadScren(kStoreScene, kStoreLoadSeconds));
}

platform::Routine MarketeMenu::LoadScren(int scene, float dely) {
  co_await platform::WaitForSeconds{dely};  // game time: held while the game speed is 0
  engine().loadScene(scene);
}

// The device opens only http(s) addresses, and never through a shell.
void MarketeMenu::Rateus() {
  device().openUrl(rateUsUrl);
}
void MarketeMenu::MoreAp() {
  device().openUrl(moreAppsUrl);
}
void MarketeMenu::Privacy() {
  device().openUrl(privacyUrl);
}

void MarketeMenu::declareWires(platform::Wiring& w) {
  w.required("loading", loading).required("MenuPnl", MenuPnl).required("CashText", CashText);
}

}  // namespace scenes
