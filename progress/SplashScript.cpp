#include "progress/SplashScript.h"

#include "platform/Engine.h"
#include "platform/SettingsStore.h"
#include "progress/Keys.h"
#include "progress/Ledger.h"

namespace progress {

MINIMART_METHODS(SplashScript, {"MenuScen", &SplashScript::MenuScen})

void SplashScript::Start() {
  invoke<&SplashScript::MenuScen>(kMenuDelaySeconds);
  if (prefs().getInt(keys::kFirstRun) == keys::kFirstRunDone) return;
  // First run: a clean store with the starting money. The marker is written
  // only when the menu loads, so a run that ends in these 4 s resets again.
  wipeProgress(prefs());
  setMoney(prefs(), keys::kStartingMoney, MoneyCause::Reset);
}

void SplashScript::MenuScen() {
  prefs().setInt(keys::kFirstRun, keys::kFirstRunDone);
  engine().loadScene(kMenuScene);
}

}  // namespace progress
