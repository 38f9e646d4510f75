// The three scenes as a player meets them: each builds, every button in it
// is wired to something, and every screen element that can be shown lies on
// the 1280x720 screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/Ui.h"
#include "scenes/GameSettings.h"
#include "scenes/Scenes.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

struct SceneCase {
  const char* name;
  int number;
};

/// Every object of the current and the persistent scene.
std::vector<GameObject*> everything(Engine& e) {
  std::vector<GameObject*> out;
  for (const Scene* s : {e.scene(), &e.persistentScene()})
    for (const auto& o : s->objects()) out.push_back(o.get());
  return out;
}

}  // namespace

class GameScene : public ::testing::TestWithParam<SceneCase> {
 protected:
  GameScene() {
    scenes::registerGameScenes(g.engine, settings);
    g.engine.loadSceneNow(GetParam().number);
    g.frame();
  }
  TestGame g;
  const scenes::GameSettings settings{};
};

TEST_P(GameScene, EveryButtonDoesSomething) {
  int buttons = 0;
  for (GameObject* o : everything(g.engine))
    for (Button* b : o->getComponents<Button>()) {
      ++buttons;
      EXPECT_FALSE(b->onClick.empty()) << o->path() << " has no binding";
      for (const Binding& binding : b->onClick)
        EXPECT_NE(binding.resolved, nullptr) << o->path() << " -> " << binding.method;
    }
  EXPECT_GT(buttons, 0);
}

TEST_P(GameScene, EveryScreenElementFitsOnTheScreen) {
  // The bill's strip of lines scrolls: later lines start below the panel and
  // move up into view as they print.
  const GameObject* scrolling = g.engine.find("BillPanel/mover");
  auto inScrolling = [&](const GameObject* o) {
    for (; o; o = o->parent())
      if (o == scrolling) return true;
    return false;
  };
  for (GameObject* o : everything(g.engine)) {
    if (inScrolling(o)) continue;
    const auto* rect = o->getComponent<RectTransform>();
    // Whole-screen roots and elements without anything drawn are not checked.
    if (!rect ||
        !(o->getComponent<Button>() || o->getComponent<Text>() || o->getComponent<Slider>()))
      continue;
    glm::vec2 topLeft, size;
    rect->screenRect(topLeft, size);
    const glm::vec2 bottomRight = topLeft + size;
    EXPECT_TRUE(topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= kReferenceWidth &&
                bottomRight.y <= kReferenceHeight)
        << o->path() << " spans (" << topLeft.x << ", " << topLeft.y << ") to (" << bottomRight.x
        << ", " << bottomRight.y << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(Game, GameScene,
                         ::testing::Values(SceneCase{"Splash", scenes::kSplash},
                                           SceneCase{"Menu", scenes::kMenu},
                                           SceneCase{"Store", scenes::kStore}),
                         [](const auto& i) { return std::string(i.param.name); });
