/*
 * Draws the house ads from descriptions handed in by the network and passes button presses back to
 * it. The sync calls compare the wanted state with what was last drawn, so texts and colours are
 * rewritten only when they differ. A banner's element is made when the banner is first visible and
 * the full-screen ad when one is first shown, both under the root object that build() creates. A
 * press on the ad goes through close() or claim() to the network, which holds the ad's state and
 * tells the view what to show next.
 */
#include "ads/HouseAdView.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ads/HouseAdNetwork.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "progress/ObjectNames.h"

namespace ads {

namespace names = progress::names;

namespace {

struct Creative {
  std::string_view title;
  std::string_view line;
  glm::vec4 colour;
};

// The game's own offers; the network picks one per filled load.
constexpr std::array<Creative, HouseAdView::kCreativeCount> kCreatives{{
    {"Fresh fruit, every morning",
     "Bananas, apples and oranges straight to your shelves",
     {0.18f, 0.45f, 0.20f, 0.97f}},
    {"Minimart Deluxe", "Bigger shelves, faster vans - coming soon", {0.40f, 0.20f, 0.45f, 0.97f}},
    {"Hire a sweeper robot", "A spotless store sells more", {0.15f, 0.30f, 0.50f, 0.97f}},
    {"Set your own prices",
     "Open the price board and find what your shoppers will pay",
     {0.55f, 0.35f, 0.10f, 0.97f}},
    {"Ice cream season",
     "Cakes, donuts and ice cream fly off the shelves",
     {0.60f, 0.20f, 0.30f, 0.97f}},
}};

// Wraps any index into the table, so 7 gives entry 2. The cast to unsigned comes before the
// modulo, so even a negative index stays inside the array.
const Creative& creative(int index) {
  return kCreatives[static_cast<std::size_t>(index) % kCreatives.size()];
}

std::string titleOf(const Creative& cr, bool testUnit) {
  std::string title(cr.title);
  if (testUnit) title = "Test ad - " + title;
  return title;
}

// Anchors are fractions of the parent with y growing downwards, so Bottom is {0.5, 1}. Center
// leaves the switch and takes the final return, as would a value not listed.
glm::vec2 anchorOf(platform::AdPosition p) {
  switch (p) {
    case platform::AdPosition::Top:
      return {0.5f, 0.0f};
    case platform::AdPosition::Bottom:
      return {0.5f, 1.0f};
    case platform::AdPosition::TopLeft:
      return {0.0f, 0.0f};
    case platform::AdPosition::TopRight:
      return {1.0f, 0.0f};
    case platform::AdPosition::BottomLeft:
      return {0.0f, 1.0f};
    case platform::AdPosition::BottomRight:
      return {1.0f, 1.0f};
    case platform::AdPosition::Center:
      break;
  }
  return {0.5f, 0.5f};
}

platform::Text& uiText(platform::Scene& s, std::string name, platform::GameObject* parent,
                       glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float fontSize) {
  platform::Text& t =
      createRect(s, std::move(name), parent, anchor, pos, size).addComponent<platform::Text>();
  t.fontSize = fontSize;
  return t;
}

platform::GameObject& uiButton(platform::Scene& s, std::string name, platform::GameObject* parent,
                               glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, std::string caption,
                               platform::GameObject& target, std::string method, bool active) {
  platform::GameObject& o = createRect(s, std::move(name), parent, anchor, pos, size, active);
  o.addComponent<platform::Image>().colour = {0.08f, 0.08f, 0.10f,
                                              0.92f};  // white text stands out on it
  platform::Button& b = o.addComponent<platform::Button>();
  b.label = std::move(caption);
  b.bind(target, std::move(method));
  platform::Scene::resolve(b.onClick.back(), o);  // the scene is built already: resolve at once
  return o;
}

}  // namespace

// buildScreen binds its buttons to these names as strings, so a name changed here has to change
// there too.
MINIMART_METHODS(HouseAdView, {"close", &HouseAdView::close}, {"claim", &HouseAdView::claim})

HouseAdView& HouseAdView::build(platform::Engine& engine, HouseAdNetwork& network) {
  platform::GameObject& root =
      createRect(engine.persistentScene(), "HouseAds", nullptr, {0, 0}, {0, 0},
                 {platform::kReferenceWidth, platform::kReferenceHeight});
  return root.addComponent<HouseAdView>(&network);
}

// Elements are matched to looks by id. Size and position are read only when an element is built,
// so changing them later under the same id moves nothing. Colour and text are redrawn when the
// creative number changes, and visibility is compared on every call.
void HouseAdView::syncBanners(const std::vector<BannerLook>& banners) {
  // Drop the elements of banners that have gone (both lists are in creation order).
  std::erase_if(banners_, [&](const BannerElement& e) {
    const bool live = std::any_of(banners.begin(), banners.end(),
                                  [&](const BannerLook& b) { return b.id == e.id; });
    // The object is destroyed while its entry still holds the pointer; the entry is then erased,
    // so no later pass can follow it.
    if (!live) engine().destroy(*e.object);
    return !live;
  });
  platform::Scene& s = gameObject().scene();
  for (const BannerLook& b : banners) {
    auto it = std::find_if(banners_.begin(), banners_.end(),
                           [&](const BannerElement& e) { return e.id == b.id; });
    if (it == banners_.end()) {
      // A banner that is not visible yet gets no element and uses up no number: names count the
      // elements built, not the banner ids. If banner 2 is the first to become visible, it is
      // HouseBanner_0.
      if (!b.visible) continue;
      const std::string name = "HouseBanner_" + std::to_string(bannersBuilt_++);
      const glm::vec2 size{static_cast<float>(b.size.width), static_cast<float>(b.size.height)};
      platform::GameObject& element =
          createRect(s, name, &gameObject(), anchorOf(b.position), {0, 0}, size);
      element.addComponent<platform::Image>();
      platform::setLayer(element, platform::Layer::Banner).keepsEdgeClear = true;
      uiText(s, name + "Text", &element, {0.5f, 0.5f}, {0, 0}, size, 20.0f).text.clear();
      // The -1 differs from any table index, so the comparison below fills in colour and text in
      // this same pass.
      it = banners_.insert(banners_.end(), BannerElement{b.id, &element, -1});
    }
    if (it->creativeShown != b.creative) {
      it->creativeShown = b.creative;
      const Creative& cr = creative(b.creative);
      it->object->getComponent<platform::Image>()->colour = cr.colour;
      // Child 0 is the text created together with the element, so it has to stay the first child.
      if (platform::GameObject* label = it->object->child(0))
        label->getComponent<platform::Text>()->setText(titleOf(cr, b.testUnit));
    }
    if (it->object->activeSelf() != b.visible) it->object->setActive(b.visible);
  }
}

// Also null for a banner whose element syncBanners has dropped.
platform::GameObject* HouseAdView::bannerElement(std::uint64_t id) const {
  for (const BannerElement& e : banners_)
    if (e.id == id) return e.object;
  return nullptr;
}

void HouseAdView::buildScreen() {
  platform::Scene& s = gameObject().scene();
  platform::GameObject& root = gameObject();
  // Created inactive, so nothing shows until syncFullScreen has filled in the colour and texts.
  screen_ = &createRect(s, names::kHouseAd, &root, {0, 0}, {0, 0},
                        {platform::kReferenceWidth, platform::kReferenceHeight}, false);
  screen_->addComponent<platform::Image>();
  platform::setLayer(*screen_, platform::Layer::Overlay, true);
  title_ = &uiText(s, "HouseAdTitle", screen_, {0.5f, 0.0f}, {0, 180}, {1000, 80}, 48.0f);
  line_ = &uiText(s, "HouseAdLine", screen_, {0.5f, 0.0f}, {0, 280}, {1000, 60}, 28.0f);
  timer_ = &uiText(s, "HouseAdTimer", screen_, {0.5f, 0.0f}, {0, 380}, {600, 50}, 26.0f);
  closeBtn_ = &uiButton(s, names::kHouseAdCloseBtn, screen_, {1, 0}, {-24, 24}, {140, 56}, "Close",
                        root, "close", true);
  claimBtn_ = &uiButton(s, names::kHouseAdClaimBtn, screen_, {0.5f, 1}, {0, -80}, {320, 80},
                        "Claim reward", root, "claim", false);
}

// Leaves showingDrawn_ alone, so syncFullScreen switches the screen back on only for a look with a
// different showing number.
void HouseAdView::hideFullScreen() {
  if (screen_ && screen_->activeSelf()) screen_->setActive(false);
}

void HouseAdView::syncFullScreen(const FullScreenLook* look, platform::Micros now) {
  if (!look) return hideFullScreen();
  if (!screen_) buildScreen();
  if (showingDrawn_ != look->showing) {
    showingDrawn_ = look->showing;
    // Forgets the previous countdown, so a new rewarded ad writes its timer even when it starts on
    // the number last shown.
    secondsShown_ = -1;
    const Creative& cr = creative(look->creative);
    screen_->getComponent<platform::Image>()->colour = cr.colour;
    title_->setText(titleOf(cr, look->testUnit));
    line_->setText(cr.line);
    timer_->setText(look->rewarded ? "" : "Ad");
    screen_->setActive(true);
  }
  if (look->rewarded) {
    const bool claimable = now >= look->rewardAt;
    // Rounded up, so 0 is reached only when the reward can be claimed: 4,200,000 microseconds left
    // reads 5 s, and 100,000 still reads 1 s.
    const int left =
        claimable ? 0
                  : static_cast<int>(std::ceil(static_cast<double>(look->rewardAt - now) /
                                               static_cast<double>(platform::kMicrosPerSecond)));
    if (left != secondsShown_) {
      secondsShown_ = left;
      timer_->setText(claimable ? "Reward earned" : "Reward in " + std::to_string(left) + " s");
    }
    // The close button gives way to the claim button once the ad has run to its end.
    closeBtn_->setActive(!claimable);
    claimBtn_->setActive(claimable);
  } else {
    closeBtn_->setActive(true);
    claimBtn_->setActive(false);
  }
}

void HouseAdView::close() {
  if (network_) network_->closeAd();
}

void HouseAdView::claim() {
  if (network_) network_->claimReward();
}

// After detach() the pointer is already null, so a network that has let go of this view is not
// called.
void HouseAdView::OnDestroy() {
  if (network_) network_->viewDestroyed();
  network_ = nullptr;
}

}  // namespace ads
