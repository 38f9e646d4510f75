// The house-ad network's screens: the root object "HouseAds" in the engine's
// persistent scene, the full-screen ad "HouseAd" with its title, line, timer,
// close and claim buttons, and one element per banner ("HouseBanner_N").
//
// The view only draws what the network tells it: the network keeps every ad's
// state and hands the view a description of what should be on screen once per
// pump. The view's buttons call back into the network. Destroying the view
// (with its scene objects) tells the network, which builds a new one the next
// time something has to be shown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AdSdk.h"
#include "platform/Behaviour.h"
#include "platform/Time.h"

namespace platform {
class Engine;
class GameObject;
class Text;
}  // namespace platform

namespace ads {

class HouseAdNetwork;

class HouseAdView : public platform::Behaviour {
  MINIMART_COMPONENT(HouseAdView)
 public:
  /// How many different offers there are to draw from (indices wrap around).
  static constexpr int kCreativeCount = 5;

  /// A banner as it should look now.
  struct BannerLook {
    std::uint64_t id = 0;  ///< the banner's number with the network, stable for its life
    platform::AdSize size;
    platform::AdPosition position = platform::AdPosition::Top;
    int creative = 0;
    bool testUnit = false;
    bool visible = false;  ///< loaded and not hidden by its holder
    bool operator==(const BannerLook& o) const {
      return id == o.id && size == o.size && position == o.position && creative == o.creative &&
             testUnit == o.testUnit && visible == o.visible;
    }
  };
  /// The full-screen ad on screen.
  struct FullScreenLook {
    std::uint64_t showing = 0;  ///< changes with every new presentation
    int creative = 0;
    bool testUnit = false;
    bool rewarded = false;
    platform::Micros rewardAt = 0;  ///< real time from which a rewarded ad can be claimed
  };

  /// Creates the root object and its view in `engine`'s persistent scene.
  static HouseAdView& build(platform::Engine& engine, HouseAdNetwork& network);

  explicit HouseAdView(HouseAdNetwork* network = nullptr) : network_(network) {}

  /// Brings the banner elements in line with `banners` (the live ones, in
  /// creation order): elements of banners no longer listed are destroyed, and
  /// an element is built the first time its banner is visible.
  void syncBanners(const std::vector<BannerLook>& banners);
  /// The element of banner `id`, once built; null before.
  [[nodiscard]] platform::GameObject* bannerElement(std::uint64_t id) const;
  /// Shows `look` (built on first use) at real time `now`; null hides the screen.
  void syncFullScreen(const FullScreenLook* look, platform::Micros now);
  /// Hides the full-screen ad at once (closed, claimed or destroyed).
  void hideFullScreen();
  /// The network is going or has moved to another engine: the buttons do nothing.
  void detach() { network_ = nullptr; }

  void close();
  void claim();
  void OnDestroy() override;

 private:
  struct BannerElement {
    std::uint64_t id;
    platform::GameObject* object;
    int creativeShown;
  };
  void buildScreen();

  HouseAdNetwork* network_;
  std::vector<BannerElement> banners_;
  int bannersBuilt_ = 0;  ///< numbers the banner elements ("HouseBanner_0", ...)
  platform::GameObject* screen_ = nullptr;
  platform::Text* title_ = nullptr;
  platform::Text* line_ = nullptr;
  platform::Text* timer_ = nullptr;
  platform::GameObject* closeBtn_ = nullptr;
  platform::GameObject* claimBtn_ = nullptr;
  std::uint64_t showingDrawn_ = 0;  ///< the presentation the screen was last filled for
  int secondsShown_ = -1;
};

}  // namespace ads
