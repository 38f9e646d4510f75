// The store objects' feedback effects: AcOn's pop-in with its click, and the
// end-of-animation hooks reached by name from an animation's events.
#include <gtest/gtest.h>

#include <functional>

#include "platform/Animator.h"
#include "platform/AudioSource.h"
#include "platform/Engine.h"
#include "stock/AcOn.h"
#include "stock/AdProdctin.h"
#include "stock/AnimationProduct.h"
#include "stock/PlusOneAni.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

class AcOnTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g.build([&](Scene& s) {
      item = &s.create("Product", nullptr, false);
      item->setLocalScale(glm::vec3(0.5f));  // its scale as placed in the scene
      auto& pop = item->addComponent<stock::AcOn>();
      pop.Click = &s.create("ClickSound").addComponent<AudioSource>("click");
    });
  }
  float scale() const { return item->localScale().x; }
  std::uint64_t clicks() const { return g.engine.audioCount("click"); }

  TestGame g;
  GameObject* item = nullptr;
};

}  // namespace

TEST_F(AcOnTest, FirstShowKeepsTheSceneScaleUntilFullSize) {
  item->setActive(true);
  EXPECT_EQ(clicks(), 1u);
  g.advance(0.09);
  EXPECT_EQ(scale(), 0.5f);
  g.advance(0.02);
  EXPECT_EQ(item->localScale(), glm::vec3(1.0f));
}

TEST_F(AcOnTest, EveryLaterShowPopsInFromNothingWithAClick) {
  item->setActive(true);
  g.advance(0.2);
  for (int show = 2; show <= 4; ++show) {
    SCOPED_TRACE(show);
    item->setActive(false);
    EXPECT_EQ(item->localScale(), glm::vec3(0.0f));
    g.advance(0.5);
    item->setActive(true);
    EXPECT_EQ(clicks(), static_cast<std::uint64_t>(show));
    g.advance(0.09);
    EXPECT_EQ(scale(), 0.0f);
    g.advance(0.02);
    EXPECT_EQ(scale(), 1.0f);
  }
}

TEST_F(AcOnTest, StaysAtNothingWhileTheGameStandsStill) {
  item->setActive(true);
  g.advance(0.2);
  item->setActive(false);
  g.engine.time().setTimeScale(0.0f);
  item->setActive(true);
  g.advance(3.0);
  EXPECT_EQ(scale(), 0.0f);
  g.engine.time().setTimeScale(1.0f);
  g.advance(0.11);
  EXPECT_EQ(scale(), 1.0f);
}

// The wait belongs to the showing: hidden and shown again before it ran out,
// the object reaches full size 0.1 s after the new show, not the old one.
TEST_F(AcOnTest, HidingCancelsThePopInOfThatShowing) {
  item->setActive(true);
  g.advance(0.2);
  item->setActive(false);
  item->setActive(true);
  g.advance(0.05);
  item->setActive(false);
  g.advance(0.01);
  item->setActive(true);
  g.advance(0.06);  // 0.11 s after the first of these shows
  EXPECT_EQ(scale(), 0.0f);
  g.advance(0.05);
  EXPECT_EQ(scale(), 1.0f);
}

// Each hook as an animation calls it, by name, from an event at 0.5 s.
TEST(FeedbackHooks, AnimationEventsStopTheAnimationOrHideTheObject) {
  struct Case {
    const char* method;
    std::function<void(GameObject&)> add;
    bool hidden;
    bool animatorOn;
  };
  const Case cases[] = {
      {"Adpon", [](GameObject& o) { o.addComponent<stock::AdProdctin>(); }, true, true},
      {"Anof", [](GameObject& o) { o.addComponent<stock::AnimationProduct>(); }, false, false},
      {"SecnfEvnt", [](GameObject& o) { o.addComponent<stock::AnimationProduct>(); }, true, false},
      {"AnimOf", [](GameObject& o) { o.addComponent<stock::PlusOneAni>(); }, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    TestGame g;
    GameObject* o = nullptr;
    Animator* anim = nullptr;
    g.build([&](Scene& s) {
      o = &s.create("Effect");
      c.add(*o);
      anim = &o->addComponent<Animator>();
      Clip clip;
      clip.keys = {Keyframe{0.0f, {0, 0, 0}}, Keyframe{1.0f, {0, 1, 0}}};
      clip.length = 1.0f;
      anim->setClip(clip);
      anim->addEvent(0.5f, c.method);
    });
    g.advance(0.45);
    EXPECT_TRUE(o->activeSelf());
    EXPECT_TRUE(anim->enabled());
    g.advance(0.1);
    EXPECT_EQ(o->activeSelf(), !c.hidden);
    EXPECT_EQ(anim->enabled(), c.animatorOn);
    if (!c.animatorOn) {
      EXPECT_NEAR(anim->clipTime(), 0.5f, 0.021f);  // frozen where it ended
    }
  }
}
