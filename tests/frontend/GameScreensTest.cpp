// The real game drawn at the moments a player sees most: the menu, a shopper
// at the counter, the order panel (first under the in-app store, then on its
// own, then refusing a "+"), a delivery under way and its notices over a
// panel. Each frame is checked against what the scene holds and kept under
// build/artifacts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>

#include "app/Bot.h"
#include "app/GameHost.h"
#include "app/Headless.h"
#include "frontend/Snapshot.h"
#include "platform/GameObject.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
#include "progress/Catalogue.h"
#include "progress/ShiftHistory.h"
#include "scenes/PlayerWords.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "tests/frontend/LayoutFile.h"
#include "tests/frontend/ScreenBands.h"
#include "tests/frontend/XvfbDisplay.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 60.0;

class GameScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (testing_support::XvfbDisplay::ensure(&why).empty()) GTEST_SKIP() << "no display: " << why;
    dir = (fs::temp_directory_path() / ("minimart-screens-" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    std::string error;
    ASSERT_TRUE(shot.open(1280, 720, &error)) << error;
    shot.setWording(scenes::playerWording());
    host = std::make_unique<app::GameHost>(app::HostOptions{dir, 4});
    host->engine().loadSceneNow(scenes::kSplash);
  }
  void TearDown() override {
    host.reset();
    fs::remove_all(dir);
  }
  Engine& e() { return host->engine(); }
  /// Lets the bot play until `done` holds (at most `seconds` of game time).
  void playUntil(const std::function<bool()>& done, double seconds) {
    const double end = e().time().realtime() + seconds;
    while (!done()) {
      ASSERT_LT(e().time().realtime(), end) << "last: " << bot.lastAction();
      bot.tick(e());
      e().step(kFrame);
    }
  }
  bool shown(const char* name) {
    GameObject* o = e().find(name);
    return o && o->activeInHierarchy();
  }
  glm::vec3 at(glm::ivec2 p) const {
    const auto& px = shot.pixels();
    const std::size_t i =
        (static_cast<std::size_t>(p.y) * 1280 + static_cast<std::size_t>(p.x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  glm::ivec2 project(glm::vec3 p) const {
    const glm::vec4 c = shot.viewProjection() * glm::vec4(p, 1.0f);
    return {static_cast<int>((c.x / c.w + 1.0f) * 640.0f),
            static_cast<int>((1.0f - c.y / c.w) * 360.0f)};
  }
  /// Where the last render drew a shown element, in image pixels.
  bool rectOf(const char* name, glm::vec2& topLeft, glm::vec2& size) {
    for (const auto& el : shot.layout().elements)
      if (el.name == name) {
        topLeft = {el.rect.x, el.rect.y};
        size = {el.rect.z, el.rect.w};
        return true;
      }
    return false;
  }
  /// The share of pixels in a rect within `tolerance` of a colour.
  double shareOf(glm::vec2 topLeft, glm::vec2 size, glm::vec4 colour, float tolerance = 12) {
    int hit = 0, all = 0;
    for (int y = static_cast<int>(topLeft.y); y < static_cast<int>(topLeft.y + size.y); y += 2)
      for (int x = static_cast<int>(topLeft.x); x < static_cast<int>(topLeft.x + size.x); x += 2) {
        ++all;
        if (glm::length(at({x, y}) - glm::vec3(colour) * 255.0f) < tolerance) ++hit;
      }
    return all ? static_cast<double>(hit) / all : 0.0;
  }
  /// How many pixels near where a world point lands have the hue of `colour`
  /// (lit, so the hue is compared, not the brightness).
  int hueNear(glm::vec3 world, glm::vec4 colour, int radius = 14) {
    const glm::ivec2 c = project(world);
    int n = 0;
    for (int y = c.y - radius; y <= c.y + radius; ++y)
      for (int x = c.x - radius; x <= c.x + radius; ++x) {
        if (x < 0 || y < 0 || x >= 1280 || y >= 720) continue;
        const glm::vec3 seen = at({x, y});
        if (glm::length(seen) > 20 &&
            glm::dot(glm::normalize(seen), glm::normalize(glm::vec3(colour))) > 0.98f)
          ++n;
      }
    return n;
  }
  void keep(const std::string& name) {
    fs::create_directories(MINIMART_ARTIFACT_DIR);
    std::string error;
    EXPECT_TRUE(shot.savePng(std::string(MINIMART_ARTIFACT_DIR) + "/" + name, &error)) << error;
  }
  /// Renders the screen as it stands at the desktop window shapes and a
  /// phone held either way, keeps each image and checks its layout; the
  /// 1280x720 render is the last one left.
  void keepAtEverySize(
      const std::string& name,
      const std::function<std::vector<std::string>(const testing_support::LayoutFile&)>& more =
          nullptr) {
    const glm::ivec2 sizes[] = {{1920, 1080}, {800, 600}, {720, 1280},
                                {390, 844},   {844, 390}, {1280, 720}};
    std::string error, why;
    for (glm::ivec2 size : sizes) {
      ASSERT_TRUE(shot.resize(size.x, size.y, &error)) << error;
      shot.render(e());
      const std::string file =
          name + "_" + std::to_string(size.x) + "x" + std::to_string(size.y) + ".png";
      keep(file);
      testing_support::LayoutFile layout;
      ASSERT_TRUE(testing_support::LayoutReader::load(
          std::string(MINIMART_ARTIFACT_DIR) + "/" + file + ".json", layout, why))
          << why;
      auto problems = testing_support::layoutProblems(layout);
      for (auto& p : testing_support::stackingProblems(layout, e())) problems.push_back(p);
      if (more)
        for (std::string& p : more(layout)) problems.push_back(std::move(p));
      std::string all;
      for (const auto& p : problems) all += "\n  " + p;
      EXPECT_TRUE(problems.empty()) << file << all;
    }
  }
  /// Presses and releases the pointer at the drawn centre of `name`; false when it is not drawn.
  bool clickDrawn(const char* name) {
    shot.render(e());
    glm::vec2 tl, sz;
    if (!rectOf(name, tl, sz)) return false;
    frontend::Snapshot::Pointer p{tl + 0.5f * sz, false};
    shot.render(e(), &p);
    p.down = true;
    shot.render(e(), &p);
    p.down = false;
    shot.render(e(), &p);
    return true;
  }
  static const Visual* visualOf(GameObject& o) {
    if (auto* v = o.getComponent<Visual>()) return v;
    for (GameObject* c : o.children())
      if (const Visual* v = visualOf(*c)) return v;
    return nullptr;
  }

  std::string dir;
  frontend::Snapshot shot;
  std::unique_ptr<app::GameHost> host;
  app::Bot bot{4, 1, 2};
};

}  // namespace

TEST_F(GameScreens, MenuCounterOrderPanelAndDelivery) {
  // The menu, with its play button where the scene puts it, in the colour
  // that sets it apart from the other buttons.
  playUntil([&] { return e().scene()->number() == scenes::kMenu && shown("PlayBtn"); }, 20);
  keepAtEverySize("screen_menu");
  glm::vec2 tl, sz;
  ASSERT_TRUE(rectOf("PlayBtn", tl, sz));
  EXPECT_GT(shareOf(tl + glm::vec2(4, 4), sz - glm::vec2(8, 8), scenes::kit::kGood, 20), 0.5);
  ASSERT_TRUE(rectOf("RateUsBtn", tl, sz));
  EXPECT_GT(shareOf(tl + glm::vec2(4, 4), sz - glm::vec2(8, 8), scenes::kit::kButton, 20), 0.5);

  // A shopper at the counter: the basket on the desk in its own colour.
  playUntil([&] { return shown("BillTokri") && e().scene()->number() == scenes::kStore; }, 600);
  for (int i = 0; i < 30; ++i) e().step(kFrame);  // the basket slides to the scanner
  // The till's screen and the price board each read as a table at a glance.
  keepAtEverySize("screen_counter", [](const testing_support::LayoutFile& f) {
    // A phone's screen may draw them at the smallest readable size.
    const double smallest = std::min(f.width, f.height) < 600 ? 12.0 : 14.0;
    auto out = testing_support::tableProblems(
        f, "TillScreen",
        {{"TillItemCaption", "pname"}, {"TillPriceCaption", "price"}, {"TillBillCaption", "total"}},
        smallest);
    std::vector<std::pair<std::string, std::string>> prices;
    for (const char* row :
         {"BananaAvl", "CreamAvl", "RedApAvl", "CakeAvl", "AnanasAvl", "BurgerAvl", "OrangAvl",
          "LemonAvl", "DonutAvl", "GreenAplAvl", "totalbill"})
      prices.emplace_back(std::string(row) + "Name", row);
    for (std::string& p : testing_support::tableProblems(f, "PriceDisplay", prices, smallest))
      out.push_back(std::move(p));
    return out;
  });
  GameObject& basket = *e().find("BillTokri");
  const Visual* bv = visualOf(basket);
  ASSERT_NE(bv, nullptr);
  EXPECT_GT(hueNear(basket.position() + glm::vec3(0, 0.1f, 0), bv->colour), 20)
      << "the counter basket";
  EXPECT_NE(e().find("BtnController"), nullptr);

  // The order panel.
  playUntil([&] { return !shown("BillTokri") && !shown("CashReceiveb") && !shown("ScannerBtn"); },
            120);
  while (e().find("StoreNotifications")->activeInHierarchy() ||
         host->prefs().getInt("storebtn") != 0) {
    // Wait for any delivery of the bot's to end before opening a fresh order.
    bot.tick(e());
    e().step(kFrame);
    ASSERT_LT(e().time().realtime(), 3600.0);
  }
  host->prefs().setInt("paisa", 500);
  ASSERT_TRUE(e().find("StoreBtn")->getComponent<Button>()->click());
  e().step(kFrame);
  // The store button opens the order panel with the in-app store over it.
  ASSERT_TRUE(shown("InappPnl"));
  // Its cross stands clear of the top bar's buttons it blocks.
  keepAtEverySize("screen_order_panel_store_on_top", [](const testing_support::LayoutFile& f) {
    std::vector<std::string> out;
    const auto* cross = f.find("InappClose");
    if (!cross) return std::vector<std::string>{"the in-app store's cross is not drawn"};
    for (const char* bar : {"RestartBtn", "HomeBtn", "Timering"})
      if (const auto* b = f.find(bar); b && testing_support::overlap(cross->rect, b->rect))
        out.push_back(std::string("the in-app store's cross is over ") + bar);
    return out;
  });
  // The player closes the in-app store with its cross and sees the order panel itself.
  ASSERT_TRUE(clickDrawn("InappClose"));
  e().step(kFrame);
  ASSERT_FALSE(shown("InappPnl"));
  ASSERT_TRUE(shown("RacksCheck"));
  keepAtEverySize("screen_order_panel");
  // Each column head stands over its own column: the head's centre is over the first row's cell.
  for (int rack = 0; rack < 2; ++rack) {
    const auto& first = progress::kCatalogue[rack ? 5 : 0];
    const struct {
      const char* head;
      std::string cell;
    } columns[] = {{"Add", std::string(first.addMethod)},
                   {"Units", std::string(first.orderUnitsText)},
                   {"Cost", std::string(first.orderCostText)}};
    for (const auto& c : columns) {
      const std::string head = std::string("OrderHead") + c.head + std::to_string(rack);
      glm::vec2 headTl, headSz, cellTl, cellSz;
      ASSERT_TRUE(rectOf(head.c_str(), headTl, headSz)) << head;
      ASSERT_TRUE(rectOf(c.cell.c_str(), cellTl, cellSz)) << c.cell;
      const float centre = headTl.x + 0.5f * headSz.x;
      EXPECT_GE(centre, cellTl.x) << head;
      EXPECT_LE(centre, cellTl.x + cellSz.x) << head;
      EXPECT_LT(headTl.y + headSz.y, cellTl.y + 1.0f) << head << " sits above its column";
    }
  }
  GameObject* panel = nullptr;
  for (GameObject* c : e().find("RacksCheck")->children())
    if (c->getComponent<Image>()) panel = c;
  ASSERT_NE(panel, nullptr);
  ASSERT_TRUE(rectOf(panel->name().c_str(), tl, sz));
  const glm::vec4 panelColour = panel->getComponent<Image>()->colour;
  // A translucent panel over the store: compare with its colour blended over anything.
  EXPECT_GT(shareOf(tl + glm::vec2(8, 70), glm::vec2(60, 60), panelColour, 70), 0.5);

  // A "+" the money does not cover: the refusal shows over the order panel,
  // clear of its total and its buttons.
  host->prefs().setInt("paisa", 0);
  ASSERT_TRUE(clickDrawn("AddBanana"));
  e().step(kFrame);
  ASSERT_TRUE(shown("LowCash"));
  keepAtEverySize("screen_order_refused");
  {
    glm::vec2 noticeTl, noticeSz;
    ASSERT_TRUE(rectOf("LowCash", noticeTl, noticeSz)) << "the refusal is not drawn";
    int noticeOrder = -1, panelOrder = -1;
    for (const auto& el : shot.layout().elements) {
      if (el.name == "LowCash") noticeOrder = el.order;
      if (el.name == "OrderPanel") panelOrder = el.order;
    }
    EXPECT_GT(noticeOrder, panelOrder) << "the refusal is drawn behind the order panel";
    for (const char* keep : {"TotalBuyCaption", "TotalBuy", "PlaceOrderBtn", "CancelOrderBtn",
                             "OrderTitle", "RackCloseBtn"}) {
      glm::vec2 ktl, ksz;
      ASSERT_TRUE(rectOf(keep, ktl, ksz)) << keep;
      const bool apart = ktl.x >= noticeTl.x + noticeSz.x || noticeTl.x >= ktl.x + ksz.x ||
                         ktl.y >= noticeTl.y + noticeSz.y || noticeTl.y >= ktl.y + ksz.y;
      EXPECT_TRUE(apart) << "the refusal covers " << keep;
    }
  }
  ASSERT_TRUE(clickDrawn("LowCashClose"));
  e().step(kFrame);
  EXPECT_FALSE(shown("LowCash"));
  host->prefs().setInt("paisa", 500);

  // A delivery under way: placing shows the loading panel with an advert,
  // which the player closes; then the van stops and its notice shows.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(clickDrawn("AddBanana"));
  ASSERT_TRUE(clickDrawn("PlaceOrderBtn"));
  const double end = e().time().realtime() + 60;
  while (!shown("TruckNotificationBanana")) {
    ASSERT_LT(e().time().realtime(), end);
    for (const char* close : {"HouseAdCloseBtn", "LoadingCloseBtn"})
      if (shown(close)) {
        EXPECT_TRUE(e().find(close)->getComponent<Button>()->click());
      }
    e().step(kFrame);
  }
  e().step(kFrame);
  keepAtEverySize("screen_delivery");
  ASSERT_TRUE(rectOf("TruckNotificationBanana", tl, sz));
  const auto* notice = e().find("TruckNotificationBanana")->getComponent<Image>();
  ASSERT_NE(notice, nullptr);
  EXPECT_GT(shareOf(tl + glm::vec2(4, 4), glm::vec2(30, sz.y - 8), notice->colour, 40), 0.5)
      << "the delivery notice";
  EXPECT_TRUE(shown("BananaRobot")) << "the banana van at its stop";

  // The store button again while the van is at the door: its notice stacks
  // on the delivery's, and both stay above the price board opened next.
  ASSERT_TRUE(clickDrawn("StoreBtn"));
  e().step(kFrame);
  ASSERT_TRUE(shown("StoreNotifications"));
  ASSERT_TRUE(shown("TruckNotificationBanana"));
  ASSERT_TRUE(clickDrawn("PriceBtn"));
  e().step(kFrame);
  ASSERT_TRUE(shown("PriceBoard"));
  keepAtEverySize("screen_notices_over_price_board");
  glm::vec2 a, as, b, bs;
  ASSERT_TRUE(rectOf("TruckNotificationBanana", a, as));
  ASSERT_TRUE(rectOf("StoreNotifications", b, bs));
  EXPECT_LE(b.y + bs.y, a.y) << "over a panel, the later notice stacks above the earlier one";
  ASSERT_TRUE(clickDrawn("StoreNotificationsClose"));
  e().step(kFrame);
  EXPECT_FALSE(shown("StoreNotifications"));
}

namespace {

/// A control a player presses with the pointer where it is drawn, and what it must do.
struct ClickCase {
  const char* name;
  const char* opener;  ///< clicked by name first: what opens the panel
  const char* panel;   ///< the panel it opens
  /// Pressed in turn with the pointer at their drawn centres.
  std::vector<const char*> closers;
};

class PointerClicks : public GameScreens, public ::testing::WithParamInterface<ClickCase> {};

}  // namespace

TEST_P(PointerClicks, TheButtonSeenOnTopIsTheOneThePointerPresses) {
  const ClickCase& c = GetParam();
  playUntil(
      [&] {
        return e().scene()->number() == scenes::kStore && shown("HomeBtn") && !shown("HouseAd") &&
               !shown("LoadingPnl");
      },
      120);
  ASSERT_TRUE(e().find(c.opener)->getComponent<Button>()->click());
  e().step(kFrame);
  ASSERT_TRUE(shown(c.panel));
  // Each closer is pressed where the player sees it, over whatever lies
  // beneath; an advert that shows over the panel is closed the same way.
  auto press = [&](const char* name) {
    ASSERT_TRUE(clickDrawn(name)) << name << " is not drawn";
    for (int i = 0; i < 30; ++i) e().step(kFrame);  // an advert closes through its network
  };
  auto closeAdverts = [&] {
    for (int i = 0; i < 5 && shown("HouseAdCloseBtn"); ++i) press("HouseAdCloseBtn");
    EXPECT_FALSE(shown("HouseAdCloseBtn"));
  };
  for (const char* closer : c.closers) {
    closeAdverts();
    press(closer);
    EXPECT_FALSE(shown(closer)) << closer << " did not take the click";
  }
  closeAdverts();
  // The loading panel goes by itself once its advert has closed.
  for (int i = 0; i < 60 && shown("LoadingPnl"); ++i) e().step(kFrame);
  EXPECT_FALSE(shown("LoadingPnl"));
  keep(std::string("click_") + c.name + ".png");
  EXPECT_FALSE(shown(c.panel));
  EXPECT_TRUE(shown("RestartBtn")) << "the click went through to the buttons beneath";
  EXPECT_EQ(e().scene()->number(), scenes::kStore);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, PointerClicks,
    ::testing::Values(ClickCase{"PriceBoard", "PriceBtn", "PriceBoard", {"PriceCloseBtn"}},
                      // The order panel opens with the in-app store over it.
                      ClickCase{
                          "OrderPanel", "StoreBtn", "RacksCheck", {"InappClose", "RackCloseBtn"}},
                      // The loading screen after Home, with its advert over it, under the banner.
                      ClickCase{"LoadingAfterHome", "HomeBtn", "LoadingPnl", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameScreens, AScreenshotRunWritesItsLayoutBesideTheImage) {
  const std::string file = dir + "-shot.png";
  app::ScreenshotOptions o;
  o.game.dataDir = dir + "-shot";
  o.file = file;
  o.afterSeconds = 2.0;
  o.width = 800;
  o.height = 600;
  std::ostringstream out, err;
  ASSERT_EQ(app::runScreenshot(o, out, err), 0) << err.str();
  EXPECT_TRUE(fs::exists(file));
  testing_support::LayoutFile layout;
  std::string why;
  ASSERT_TRUE(testing_support::LayoutReader::load(file + ".json", layout, why)) << why;
  EXPECT_EQ(layout.width, 800);
  EXPECT_EQ(layout.height, 600);
  EXPECT_FALSE(layout.elements.empty());
  EXPECT_TRUE(testing_support::layoutProblems(layout).empty());
  fs::remove(file);
  fs::remove(file + ".json");
  fs::remove_all(dir + "-shot");
}

class ScreenshotMoment : public GameScreens, public ::testing::WithParamInterface<double> {};

TEST_P(ScreenshotMoment, AMomentBetweenTwoFramesIsReachedAndTheRunReturns) {
  // Moments that are no whole number of frames: the last frame is cut short
  // in whole microseconds and lands on the moment, instead of rounding to
  // nothing and spinning for ever.
  const std::string file = dir + "-moment.png";
  app::ScreenshotOptions o;
  o.game.dataDir = dir + "-moment";
  o.file = file;
  o.afterSeconds = GetParam();
  o.width = 320;
  o.height = 240;
  std::ostringstream out, err;
  ASSERT_EQ(app::runScreenshot(o, out, err), 0) << err.str();
  EXPECT_TRUE(fs::exists(file));
  fs::remove(file);
  fs::remove(file + ".json");
  fs::remove_all(dir + "-moment");
}

INSTANTIATE_TEST_SUITE_P(GameScreens, ScreenshotMoment,
                         ::testing::Values(4.1, 0.0000004, 3.0000001));

TEST_F(PointerClicks, TheConsentScreensAnswerIsTakenOverTheMenuBeneathIt) {
  // A first run asks for consent; the player answers with the pointer.
  const double end = e().time().realtime() + 30;
  while (!shown("ConsentAcceptBtn")) {
    ASSERT_LT(e().time().realtime(), end) << "no consent screen";
    e().step(kFrame);
  }
  keepAtEverySize("screen_consent");
  ASSERT_TRUE(clickDrawn("ConsentAcceptBtn"));
  for (int i = 0; i < 30; ++i) e().step(kFrame);
  EXPECT_FALSE(shown("ConsentScreen")) << "the answer went to what lies beneath";
}

TEST_F(GameScreens, PriceBoardCalculatorTaskCompleteAndSummaryAtEveryWindowShape) {
  playUntil(
      [&] {
        return e().scene()->number() == scenes::kStore && shown("HomeBtn") && !shown("HouseAd") &&
               !shown("LoadingPnl");
      },
      120);
  ASSERT_TRUE(e().find("PriceBtn")->getComponent<Button>()->click());
  e().step(kFrame);
  ASSERT_TRUE(shown("PriceBoard"));
  keepAtEverySize("screen_price_board");
  ASSERT_TRUE(e().find("PriceCloseBtn")->getComponent<Button>()->click());

  const struct {
    const char* panel;
    const char* file;
  } moments[] = {{"CalculatorPnl", "screen_calculator"},
                 {"CompleteTask", "screen_task_complete"},
                 {"ChkOutPnl", "screen_sales_summary"}};
  for (const auto& m : moments) {
    playUntil([&] { return shown(m.panel) && !shown("HouseAd"); }, 900);
    keepAtEverySize(m.file);
  }
}

TEST_F(GameScreens, AfterHomeTheLoadingScreenAndThenItsNoticeShowTheGameIsOnItsWay) {
  playUntil(
      [&] {
        return e().scene()->number() == scenes::kStore && shown("HomeBtn") && !shown("HouseAd") &&
               !shown("LoadingPnl");
      },
      120);
  ASSERT_TRUE(clickDrawn("HomeBtn"));
  e().step(kFrame);
  ASSERT_TRUE(shown("LoadingPnl"));
  keepAtEverySize("screen_loading_after_home");
  for (int i = 0; i < 5 && shown("HouseAdCloseBtn"); ++i) {
    ASSERT_TRUE(clickDrawn("HouseAdCloseBtn"));
    for (int k = 0; k < 30; ++k) e().step(kFrame);  // an advert closes through its network
  }
  ASSERT_EQ(e().scene()->number(), scenes::kStore) << "the store went before a look";
  // The loading screen goes once its advert has closed (or at once when none
  // came); the notice goes on saying where the game is going.
  for (int i = 0; i < 60 && shown("LoadingPnl"); ++i) e().step(kFrame);
  ASSERT_FALSE(shown("LoadingPnl"));
  ASSERT_TRUE(shown("HomeLoading"));
  keepAtEverySize("screen_going_home");
  const std::string before = e().find("HomeLoadingText")->getComponent<Text>()->text;
  for (int i = 0; i < 60; ++i) e().step(kFrame);
  if (e().scene()->number() == scenes::kStore) {
    EXPECT_NE(e().find("HomeLoadingText")->getComponent<Text>()->text, before)
        << "the notice stands still, as if nothing were happening";
  }
  playUntil([&] { return e().scene()->number() == scenes::kMenu; }, 30);
}

TEST_F(GameScreens, TheShiftReportFromTheSummaryAndTheHistoryFromTheMenuAtEveryWindowShape) {
  // Before any shift: the history says there is none yet.
  playUntil([&] { return e().scene()->number() == scenes::kMenu && shown("HistoryBtn"); }, 20);
  ASSERT_TRUE(clickDrawn("HistoryBtn"));
  ASSERT_TRUE(shown("HistoryPnl"));
  EXPECT_FALSE(shown("HistoryTakings"));
  EXPECT_FALSE(e().find("HistoryLastShiftBtn")->getComponent<Button>()->interactable);
  keepAtEverySize("screen_history_empty");
  ASSERT_TRUE(clickDrawn("HistoryBackBtn"));
  ASSERT_FALSE(shown("HistoryPnl"));

  // The sales summary's report button, beside its OK.
  playUntil([&] { return shown("ChkOutPnl") && !shown("HouseAd"); }, 900);
  ASSERT_TRUE(clickDrawn("ChkOutReportBtn"));
  ASSERT_TRUE(shown("ShiftReportPnl"));
  const std::string served = e().find("ReportFigure0")->getComponent<Text>()->text;
  EXPECT_EQ(served, std::to_string(bot.stats().shoppersServed));
  EXPECT_FALSE(e().find("ReportHint1")->getComponent<Text>()->text.empty());
  keepAtEverySize("screen_shift_report");
  ASSERT_TRUE(clickDrawn("ShiftReportBackBtn"));
  EXPECT_FALSE(shown("ShiftReportPnl"));
  EXPECT_TRUE(shown("ChkOutPnl")) << "back to the summary beneath";

  // The history after the shift, with its charts, and the last shift's report from it.
  playUntil([&] { return e().scene()->number() == scenes::kMenu && shown("HistoryBtn"); }, 120);
  ASSERT_TRUE(clickDrawn("HistoryBtn"));
  ASSERT_TRUE(shown("HistoryTakings"));
  const auto* chart = e().find("HistoryTakings")->getComponent<Chart>();
  ASSERT_EQ(chart->values.size(), 1u);
  EXPECT_GT(chart->values[0], 0.0f);
  keepAtEverySize("screen_history");
  ASSERT_TRUE(clickDrawn("HistoryLastShiftBtn"));
  ASSERT_TRUE(shown("ShiftReportPnl"));
  EXPECT_EQ(e().find("ReportFigure0")->getComponent<Text>()->text, served);
  ASSERT_TRUE(clickDrawn("ShiftReportClose"));
  ASSERT_TRUE(clickDrawn("HistoryClose"));
  EXPECT_FALSE(shown("HistoryPnl"));

  // A long history, with losing shifts among them: the charts hold the last 30.
  for (int i = 0; i < 40; ++i) {
    progress::ShiftRecord r;
    r.served = 10 + i % 7;
    r.takings = 150 + 13 * i + (i % 5) * 40;
    r.costOfGoods = r.takings - 60 + (i % 4 == 1 ? 120 : 0);
    r.tax = r.takings / 20;
    host->prefs().putHistoryRow(host->prefs().history().size(), r.toRow());
  }
  ASSERT_TRUE(clickDrawn("HistoryBtn"));
  ASSERT_EQ(chart->values.size(), 30u);
  EXPECT_LT(*std::min_element(e().find("HistoryProfit")->getComponent<Chart>()->values.begin(),
                              e().find("HistoryProfit")->getComponent<Chart>()->values.end()),
            0.0f);
  EXPECT_EQ(e().find("HistoryTakingsCaption")->getComponent<Text>()->text,
            "Takings per shift, shifts 12 to 41");
  keepAtEverySize("screen_history_long");
}
