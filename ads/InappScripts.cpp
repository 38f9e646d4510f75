/*
 * Turns button presses into stored progress: one sets a flag, the other two add money through the
 * ledger under the Purchase cause.
 */
#include "ads/InappScripts.h"

#include "platform/SettingsStore.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace ads {

MINIMART_METHODS(InappScripts, {"RemoveAdsBtn", &InappScripts::RemoveAdsBtn},
                 {"Onethouns", &InappScripts::Onethouns}, {"TwoHounsds", &InappScripts::TwoHounsds})

// "removeads" only; the facade's own "AdsRemoved" is a different key.
void InappScripts::RemoveAdsBtn() {
  // Writes a fixed value, so a second press leaves the same setting.
  prefs().setInt(progress::keys::kCheckoutAdsOff, progress::keys::kCheckoutAdsOffValue);
}

// Adds on every press: two presses give 2000.
void InappScripts::Onethouns() {
  progress::changeMoney(prefs(), kSmallPack, progress::MoneyCause::Purchase);
}

void InappScripts::TwoHounsds() {
  progress::changeMoney(prefs(), kLargePack, progress::MoneyCause::Purchase);
}

}  // namespace ads
