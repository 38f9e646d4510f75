// Scene 0, the first the app opens: the ad facade (which stays for the whole
// run), the consent screen beneath it, and the splash that resets a fresh
// install and hands over to the menu.
#include "progress/SplashScript.h"
#include "scenes/AdFacade.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

using namespace platform;

void buildSplashScene(Scene& s, const GameSettings& settings) {
  // The facade first: the menu's first frame needs it, and it must be created
  // before anything that asks it for ads.
  buildAdFacade(s, settings);

  GameObject& canvas =
      kit::rect(s, "SplashCanvas", nullptr, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight});
  kit::panel(s, "SplashBackground", &canvas, {0, 0}, {0, 0}, {kReferenceWidth, kReferenceHeight},
             {0.12f, 0.30f, 0.20f, 1.0f});
  kit::label(s, "SplashTitle", &canvas, {0.5f, 0.5f}, {0, -40}, {800, 100}, "Minimart", 72.0f);
  kit::label(s, "SplashText", &canvas, {0.5f, 0.5f}, {0, 60}, {600, 50}, "Opening the store...",
             28.0f);

  kit::node(s, "Splash").addComponent<progress::SplashScript>();
}

}  // namespace scenes
