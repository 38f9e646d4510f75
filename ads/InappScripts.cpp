#include "ads/InappScripts.h"

#include "platform/SettingsStore.h"
#include "progress/Keys.h"

namespace ads {

MINIMART_METHODS(InappScripts, {"RemoveAdsBtn", &InappScripts::RemoveAdsBtn},
                 {"Onethouns", &InappScripts::Onethouns}, {"TwoHounsds", &InappScripts::TwoHounsds})

// "removeads" only; the facade's own "AdsRemoved" is a different key.
void InappScripts::RemoveAdsBtn() {
  prefs().setInt(progress::keys::kCheckoutAdsOff, progress::keys::kCheckoutAdsOffValue);
}

void InappScripts::Onethouns() {
  progress::addToKey(prefs(), progress::keys::kMoney, kSmallPack);
}

void InappScripts::TwoHounsds() {
  progress::addToKey(prefs(), progress::keys::kMoney, kLargePack);
}

}  // namespace ads
