// Real frames under Xvfb, checked pixel by pixel against the scene: shapes
// in their colours, panels in their rects, text, labels, clicks, the game's store.
#include <gtest/gtest.h>
#include <png.h>

#include <SDL2/SDL.h>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "examples/DemoScene.h"
#include "frontend/SceneView.h"
#include "frontend/Snapshot.h"
#include "platform/Ui.h"
#include "platform/Visual.h"
#include "scenes/SceneKit.h"
#include "scenes/Scenes.h"
#include "tests/frontend/RenderedFixture.h"

using namespace platform;
using testing_support::TestGame;

namespace {

using testing_support::artifactPath;
using testing_support::Rendered;
using testing_support::Rgb;

TEST_F(Rendered, ShapesShowInTheirColoursWhereTheCameraSeesThemAndHiddenOnesDoNot) {
  if (!open(1280, 720)) return;
  shot.render(g.engine);
  keep("showroom.png");
  const glm::ivec2 red = project(demo::kRedCrate), blue = project(demo::kBlueBall);
  const Rgb r = at(red.x, red.y), b = at(blue.x, blue.y);
  EXPECT_GT(r.r, 120);
  EXPECT_LT(r.g, 40);
  EXPECT_LT(r.b, 40);
  EXPECT_GT(b.b, 120);
  EXPECT_LT(b.r, 60);
  EXPECT_LT(b.g, b.b / 2 + 10);
  // The player's shirt (green-teal) where its chest is.
  const glm::ivec2 chest = project(demo::kPlayerStart + glm::vec3(0, 1.15f, 0));
  const Rgb c = at(chest.x, chest.y);
  EXPECT_GT(c.g, c.r + 40) << c.r << "," << c.g << "," << c.b;
  // The hidden green crate is not drawn: no strongly green pixel anywhere.
  int green = 0;
  for (int y = 0; y < 720; y += 2)
    for (int x = 0; x < 1280; x += 2) {
      const Rgb p = at(x, y);
      if (p.g > 120 && p.g > 2 * p.r && p.g > 2 * p.b) ++green;
    }
  EXPECT_EQ(green, 0);

  g.get("HiddenCrate").setActive(true);
  shot.render(g.engine);
  keep("showroom_green_shown.png");
  const glm::ivec2 gc = project(demo::kHiddenCrate);
  const Rgb shown = at(gc.x, gc.y);
  EXPECT_GT(shown.g, 2 * shown.r);
  EXPECT_GT(shown.g, 2 * shown.b);
}

struct PanelCase {
  int width, height;
};

class RenderedPanels : public Rendered, public ::testing::WithParamInterface<PanelCase> {};

TEST_P(RenderedPanels, APanelFillsItsRectScaledToTheImage) {
  const int w = GetParam().width, h = GetParam().height;
  if (!open(w, h)) return;
  shot.render(g.engine);
  keep("panels_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  const glm::vec2 scale(static_cast<float>(w) / 1280.0f, static_cast<float>(h) / 720.0f);
  auto expectColour = [&](glm::vec2 ref, glm::vec4 c, const char* what) {
    const glm::ivec2 p(ref * scale);
    const Rgb got = at(p.x, p.y);
    EXPECT_NEAR(got.r, c.r * 255, 3) << what;
    EXPECT_NEAR(got.g, c.g * 255, 3) << what;
    EXPECT_NEAR(got.b, c.b * 255, 3) << what;
  };
  // Inside the money panel, clear of its centred text.
  expectColour(demo::kMoneyPanelPos + glm::vec2(20, 8), demo::kMoneyPanelColour, "money panel");
  expectColour(demo::kPadPos + glm::vec2(130, 352), demo::kPadColour, "keypad under its keys");
  // A key drawn over the keypad (children on top of their parent).
  expectColour(demo::kPadPos + glm::vec2(14, 74), {0.2f, 0.45f, 0.75f, 1}, "key over keypad");
  // Just outside the money panel it is no longer the panel's colour.
  const glm::ivec2 out(glm::vec2(demo::kMoneyPanelPos + demo::kMoneyPanelSize + glm::vec2(6, 6)) *
                       scale);
  const Rgb o = at(out.x, out.y);
  EXPECT_FALSE(std::abs(o.r - 242) < 6 && std::abs(o.g - 191) < 6 && std::abs(o.b - 38) < 6);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RenderedPanels,
                         ::testing::Values(PanelCase{1280, 720}, PanelCase{640, 360},
                                           PanelCase{1920, 1080}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

TEST_F(Rendered, TextIsReadAgainEveryFrame) {
  if (!open(1280, 720)) return;
  auto darkInMoneyPanel = [&] {
    int n = 0;
    for (int y = 20; y < 84; ++y)
      for (int x = 20; x < 280; ++x)
        if (at(x, y).r < 100) ++n;  // the label's near-black text on the yellow panel
    return n;
  };
  shot.render(g.engine);
  const int shortText = darkInMoneyPanel();
  EXPECT_GT(shortText, 50);
  g.get("MoneyText").getComponent<Text>()->setText("Rs 8888888");
  shot.render(g.engine);
  keep("text_changed.png");
  EXPECT_GT(darkInMoneyPanel(), shortText + 50);
  g.get("MoneyText").getComponent<Text>()->setText("");
  shot.render(g.engine);
  EXPECT_EQ(darkInMoneyPanel(), 0);
}

TEST_F(Rendered, AWorldLabelIsDrawnAtItsObjectAndNowhereElse) {
  if (!open(1280, 720)) return;
  shot.render(g.engine);
  const std::vector<std::uint8_t> with = shot.pixels();
  g.get("PriceTag").getComponent<WorldText>()->setText("");
  shot.render(g.engine);
  const glm::ivec2 p = project(demo::kRedCrate + glm::vec3(0, 1.0f, 0));
  int inside = 0, outside = 0;
  diff(with, shot.pixels(), 1280, p - glm::ivec2(80, 30), p + glm::ivec2(80, 30), inside, outside);
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
}

TEST_F(Rendered, ClicksPressTheButtonUnderThePointerUnlessAPanelCoversIt) {
  if (!open(1280, 720)) return;
  auto* pad = g.get("Keypad").getComponent<demo::DemoPad>();
  auto click = [&](glm::vec2 at) {
    frontend::Snapshot::Pointer p{at, false};
    shot.render(g.engine, &p);
    p.down = true;
    shot.render(g.engine, &p);
    p.down = false;
    shot.render(g.engine, &p);
  };
  const glm::vec2 key5 = demo::kPadPos + glm::vec2(10 + 82 + 37, 70 + 70 + 31);
  click(key5);
  EXPECT_EQ(pad->typed, "5");
  shot.render(g.engine);  // the display was drawn before the key took the click
  keep("keypad_typed.png");
  // The display label shows what was typed, in its own rect.
  int bright = 0;
  for (int y = 190; y < 240; ++y)
    for (int x = 1010; x < 1250; ++x)
      if (at(x, y).r > 200 && at(x, y).g > 200) ++bright;
  EXPECT_GT(bright, 20);

  // A notice over the key takes the click.
  GameObject& notice = g.get("Notice");
  notice.getComponent<RectTransform>()->anchoredPosition = key5 - glm::vec2(200, 60);
  notice.setActive(true);
  click(key5);
  EXPECT_EQ(pad->typed, "5");
  notice.setActive(false);
  click(key5);
  EXPECT_EQ(pad->typed, "55");

  // A drag on the slider sets its value through Slider::setValue (whole numbers, clamped).
  frontend::Snapshot::Pointer p{{340, 44}, false};
  shot.render(g.engine, &p);
  p.down = true;
  shot.render(g.engine, &p);
  p.position = {700, 44};  // past its right end
  shot.render(g.engine, &p);
  shot.render(g.engine, &p);
  p.down = false;
  shot.render(g.engine, &p);
  EXPECT_EQ(pad->volume, 10.0f);
  EXPECT_GE(pad->volumeChanges, 1);
}

TEST_F(Rendered, RenderToPngWritesTheFrameAndReportsFailures) {
  const std::string path = artifactPath("render_to_png.png");
  std::string error;
  ASSERT_TRUE(frontend::renderToPng(g.engine, path, 800, 450, &error)) << error;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 800u);
  EXPECT_EQ(image.height, 450u);
  png_image_free(&image);
  EXPECT_FALSE(frontend::renderToPng(g.engine, "/nonexistent-folder/a.png", 800, 450, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(frontend::renderToPng(g.engine, path, 0, 450, &error));
}

TEST_F(Rendered, TheGamesStoreSceneIsDrawnFromWhatItHolds) {
  if (!open(1280, 720)) return;
  scenes::GameSettings settings;
  TestGame store;
  scenes::registerGameScenes(store.engine, settings);
  store.engine.loadSceneNow(scenes::kStore);
  store.advance(0.5);
  shot.render(store.engine);
  keep("store.png");
  // A screen button in its own colour inside its rect.
  std::vector<frontend::UiElement> ui;
  frontend::collectUi(*store.engine.scene(), ui);
  const frontend::UiElement* button = nullptr;
  for (const auto& e : ui)
    if (e.object->name() == "StoreBtn") button = &e;
  ASSERT_NE(button, nullptr);
  const glm::ivec2 inside(button->topLeft + glm::vec2(10, 8));
  const Rgb b = at(inside.x, inside.y);
  EXPECT_NEAR(b.r, scenes::kit::kButton.r * 255, 3);
  EXPECT_NEAR(b.g, scenes::kit::kButton.g * 255, 3);
  EXPECT_NEAR(b.b, scenes::kit::kButton.b * 255, 3);
  // The player's figure in the colour of its shirt (lit, so compare the hue).
  GameObject& cashier = store.get("Cashier");
  const Visual& v = *cashier.getComponent<Visual>();
  const glm::ivec2 chest = project(cashier.position() + glm::vec3(0, 0.66f * v.size.y, 0));
  const Rgb c = at(chest.x, chest.y);
  const glm::vec3 seen(static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b));
  EXPECT_GT(glm::dot(glm::normalize(seen), glm::normalize(glm::vec3(v.colour))), 0.97f)
      << c.r << "," << c.g << "," << c.b;
}

}  // namespace
