// Scene 1: the menu with the money, play, rate us, more apps, privacy and the
// store's history, the
// loading screen shown while the store loads, and the menu's interstitial.
#include "ads/MenuAds.h"
#include "progress/ObjectNames.h"
#include "scenes/AdFacade.h"
#include "scenes/LoadingDots.h"
#include "scenes/MarketeMenu.h"
#include "scenes/ReportScreens.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"

namespace scenes {

namespace names = progress::names;

using namespace platform;

namespace {
constexpr glm::vec2 kFull{kReferenceWidth, kReferenceHeight};
constexpr glm::vec2 kMenuButton{360, 70};
constexpr float kFirstButtonY = 246;  ///< below the top banner and the money
constexpr float kButtonGap = 78;  ///< five buttons above the hint at the foot
}  // namespace

void buildMenuScene(Scene& s, const GameSettings& settings) {
  // A facade here too, so the menu also runs when it is the first scene; when
  // the splash's facade already lives, this copy removes itself.
  buildAdFacade(s, settings);

  GameObject& menuObject = kit::node(s, "MarketeMenu");
  auto& menu = menuObject.addComponent<MarketeMenu>();
  menu.rateUsUrl = settings.rateUsUrl;
  menu.moreAppsUrl = settings.moreAppsUrl;
  menu.privacyUrl = settings.privacyUrl;

  GameObject& canvas = kit::rect(s, "MenuCanvas", nullptr, {0, 0}, {0, 0}, kFull);
  kit::panel(s, "MenuBackground", &canvas, {0, 0}, {0, 0}, kFull, {0.12f, 0.30f, 0.20f, 1.0f});

  // Hidden until the menu's first frame shows it.
  GameObject& panel =
      kit::panel(s, "MenuPnl", &canvas, {0.5f, 0.5f}, {0, 30}, {560, 600}, kit::kPanel, false);
  kit::label(s, "MenuTitle", &panel, {0.5f, 0}, {0, 20}, {500, 70}, "Minimart", 52.0f);
  kit::label(s, "CashCaption", &panel, {0.5f, 0}, {-90, 100}, {160, 44}, "Coins", 28.0f);
  menu.CashText = &kit::label(s, "CashText", &panel, {0.5f, 0}, {90, 100}, {200, 44}, "0", 32.0f);
  struct Entry {
    const char* name;
    const char* caption;
    const char* method;
  };
  const Entry buttons[] = {{names::kPlayBtn, "Play", "PlayMenuBtn"},
                           {"RateUsBtn", "Rate us", "Rateus"},
                           {"MoreAppsBtn", "More apps", "MoreAp"},
                           {"PrivacyBtn", "Privacy", "Privacy"}};
  float y = kFirstButtonY - 76;  // relative to the panel's top, a gap below the money
  for (const Entry& b : buttons) {
    Button& button = kit::button(s, b.name, &panel, {0.5f, 0}, {0, y}, kMenuButton, b.caption)
                         .bind(menuObject, b.method);
    // Play is what the menu is for: it stands out from the other three.
    if (&b == &buttons[0]) button.gameObject().addComponent<Image>().colour = kit::kGood;
    y += kButtonGap;
  }
  // The store's history, and the last shift's report from there.
  GameObject& report = buildReportPanel(s, canvas);
  GameObject& history = buildHistoryPanel(s, canvas, report);
  kit::button(s, "HistoryBtn", &panel, {0.5f, 0}, {0, y}, kMenuButton, "History")
      .bind(history, "show");
  setLayer(panel, Layer::Panel);
  menu.MenuPnl = &panel;
  // What to do first, leading to the play button (the window frames it).
  Text& hint = kit::plateLabel(s, "MenuHint", &panel, {0.5f, 1}, {0, -16}, {480, 44},
                               "Press Play to open your store", kit::kBodyText);
  hint.colour = kit::kHighlight;
  hint.pointsAt = names::kPlayBtn;

  GameObject& loading =
      kit::panel(s, "loading", &canvas, {0, 0}, {0, 0}, kFull, {0.05f, 0.05f, 0.08f, 1.0f}, false);
  Text& loadingText =
      kit::label(s, "LoadingText", &loading, {0.5f, 0.5f}, {0, 0}, {400, 60}, "Loading...", 36.0f);
  auto& dots = loading.addComponent<LoadingDots>();
  dots.text = &loadingText;
  dots.caption = "Opening the store";
  // The store opens by itself; the player may put the screen away meanwhile.
  setLayer(loading, Layer::Overlay, true);
  loading.addComponent<ShowHide>();
  // In a corner where the menu beneath has no control.
  kit::button(s, "MenuLoadingCloseBtn", &loading, {0, 0}, {16, 16}, {160, 72}, "Close")
      .bind(loading, "hide");
  menu.loading = &loading;

  kit::node(s, "MenuAds").addComponent<ads::MenuAds>();
}

}  // namespace scenes
