#include "ads/InappScripts.h"

#include "ads/AdsController.h"
#include "platform/SettingsStore.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace ads {

MINIMART_METHODS(InappScripts, {"RemoveAdsBtn", &InappScripts::RemoveAdsBtn},
                 {"Onethouns", &InappScripts::Onethouns}, {"TwoHounsds", &InappScripts::TwoHounsds})

// "removeads" stops the checkout's loading-panel adverts; the facade keeps its
// own gate ("AdsRemoved"), which the purchase closes too, at once: a player
// who paid to remove ads sees no banner or interstitial from that moment.
void InappScripts::RemoveAdsBtn() {
  prefs().setInt(progress::keys::kCheckoutAdsOff, progress::keys::kCheckoutAdsOffValue);
  if (AdsController::Instance) AdsController::Instance->RemoveAds();
}

// Adds on every press: two presses give 2000.
void InappScripts::Onethouns() {
  progress::changeMoney(prefs(), kSmallPack, progress::MoneyCause::Purchase);
}

void InappScripts::TwoHounsds() {
  progress::changeMoney(prefs(), kLargePack, progress::MoneyCause::Purchase);
}

}  // namespace ads
