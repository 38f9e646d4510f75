// The engine's rules: lifecycle order, delayed calls, routines, time scale,
// frame order and method tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Engine.h"
#include "platform/Ui.h"
#include "tests/support/TestGame.h"

using namespace platform;
using testing_support::TestGame;

namespace {

// Shared by the components of a test so that calls on different objects end up in one order. It is
// null outside a LogScope, and the components then log nothing.
std::vector<std::string>* gLog = nullptr;

class Recorder : public Behaviour {
  MINIMART_COMPONENT(Recorder)
 public:
  explicit Recorder(std::string id = "r") : id(std::move(id)) {}
  std::string id;
  int updates = 0;
  int fixedUpdates = 0;
  void log(const std::string& what) {
    if (gLog) gLog->push_back(id + "." + what);
  }
  void Awake() override { log("Awake"); }
  void OnEnable() override { log("OnEnable"); }
  void Start() override { log("Start"); }
  void Update() override {
    // Only the first Update is logged, to keep the expected lists short; the counter takes them
    // all.
    if (updates++ == 0) log("Update");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { log("OnDisable"); }
  void OnDestroy() override { log("OnDestroy"); }
  void Ping() { log("Ping"); }
  // The argument is joined straight to the name: a button bound with "7" logs "Key7", a delayed
  // call without an argument just "Key".
  void Key(const std::string& a) { log("Key" + a); }

  // Two coroutines behind one call: a single coroutine awaiting in either
  // branch of an if crashes one of the compilers we build with (at -O2).
  Routine Waits(Clock clock, float seconds, int* reached) {
    // Neither body runs on an if of its own: the choice is made here, and the caller gets the
    // chosen routine to start.
    return clock == Clock::Game ? WaitsGame(seconds, reached) : WaitsReal(seconds, reached);
  }
  Routine WaitsGame(float seconds, int* reached) {
    co_await WaitForSeconds{seconds};
    // The pointer is kept across the wait, so the counter must outlive the routine.
    ++*reached;
  }
  Routine WaitsReal(float seconds, int* reached) {
    co_await WaitForSecondsRealtime{seconds};
    ++*reached;
  }
  Routine Frames(int* count) {
    for (;;) {
      // The wait comes before the count, so starting the routine counts nothing and each later
      // frame adds one. The loop has no end of its own; it goes when the engine drops the routine.
      co_await NextFrame{};
      ++*count;
    }
  }
};

// Names usable from invoke and bind; any other name is refused there or at scene build, as the
// tests with "Pong" check.
MINIMART_METHODS(Recorder, {"Ping", &Recorder::Ping}, {"Key", &Recorder::Key})

struct LogScope {
  std::vector<std::string> log;
  // Make the LogScope before the TestGame: locals are destroyed in reverse order, so hooks that
  // run while the game is torn down still find the list alive.
  LogScope() { gLog = &log; }
  ~LogScope() { gLog = nullptr; }
};

}  // namespace

TEST(Lifecycle, ActiveAtLoadRunsAwakeAndEnableForAllBeforeAnyStart) {
  LogScope s;
  TestGame g;
  g.build([](Scene& sc) {
    sc.create("A").addComponent<Recorder>("a");
    sc.create("B").addComponent<Recorder>("b");
  });
  g.frame();
  // Awake and OnEnable go in pairs, object by object, while Start waits until that is done for
  // both. A Start may thus rely on what another object's Awake has set up.
  std::vector<std::string> expected{"a.Awake", "a.OnEnable", "b.Awake",  "b.OnEnable",
                                    "a.Start", "b.Start",    "a.Update", "b.Update"};
  EXPECT_EQ(s.log, expected);
}

TEST(Lifecycle, HiddenAtLoadAwakesOnFirstShowAndStartsBeforeItsNextUpdate) {
  LogScope s;
  TestGame g;
  // The last argument creates the object switched off, so at load it gets no hook.
  g.build([](Scene& sc) { sc.create("H", nullptr, false).addComponent<Recorder>("h"); });
  g.frame();
  EXPECT_TRUE(s.log.empty());
  g.get("H").setActive(true);
  // Awake and OnEnable run inside setActive, before any frame; Start is left to the next frame.
  EXPECT_EQ(s.log, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
  g.frame();
  EXPECT_EQ(s.log, (std::vector<std::string>{"h.Awake", "h.OnEnable", "h.Start", "h.Update"}));
  g.get("H").setActive(false);
  g.get("H").setActive(true);
  EXPECT_EQ(s.log.back(), "h.OnEnable");
  // Being shown again brings another OnEnable but no second Awake.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "h.Awake"), 1);
}

TEST(Lifecycle, ShowingAParentEnablesDescendantsThatChangeState) {
  LogScope s;
  TestGame g;
  g.build([](Scene& sc) {
    auto& p = sc.create("P", nullptr, false);
    sc.create("C", &p).addComponent<Recorder>("c");
    sc.create("Off", &p, false).addComponent<Recorder>("off");
  });
  g.get("P").setActive(true);
  // "Off" is switched off by itself, so its state does not change with the parent and it gets no
  // call.
  EXPECT_EQ(s.log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
  EXPECT_TRUE(g.get("C").activeInHierarchy());
  EXPECT_FALSE(g.get("Off").activeInHierarchy());
  g.get("P").setActive(false);
  EXPECT_EQ(s.log.back(), "c.OnDisable");
  EXPECT_FALSE(g.get("C").activeInHierarchy());
  // Hiding the parent leaves the child's own switch on, which is how the child comes back when the
  // parent is shown.
  EXPECT_TRUE(g.get("C").activeSelf());
}

TEST(Lifecycle, ObjectShownDuringUpdatePassJoinsNextFrame) {
  struct Shower : Behaviour {
    GameObject* target = nullptr;
    // Runs each frame, but only the first call changes anything: after that the target is already
    // active.
    void Update() override { target->setActive(true); }
  };
  TestGame g;
  Recorder* late = nullptr;
  g.build([&](Scene& sc) {
    auto& a = sc.create("A").addComponent<Shower>();
    // B is created after A, so the pass has not yet come to B's place when A shows it. Joining at
    // once would give one update in the first frame.
    auto& b = sc.create("B", nullptr, false);
    late = &b.addComponent<Recorder>("late");
    a.target = &b;
  });
  g.frame();
  EXPECT_EQ(late->updates, 0);
  g.frame();
  EXPECT_EQ(late->updates, 1);
}

// Per-frame calls go to the live components of each class that has the hook,
// in creation order, whatever classes sit between them.
class Stepper : public Behaviour {
  MINIMART_COMPONENT(Stepper)
 public:
  explicit Stepper(std::string id) : id(std::move(id)) {}
  std::string id;
  std::function<void()> onUpdate;
  void Update() override {
    // Logged before the action runs, so a stepper appears in the list even if its action changes
    // the scene.
    if (gLog) gLog->push_back(id);
    if (onUpdate) onUpdate();
  }
};
MINIMART_METHODS(Stepper)

class Quiet : public Behaviour {  // no per-frame hook at all
  MINIMART_COMPONENT(Quiet)
 public:
  // Shows that a class without per-frame hooks still gets its Start.
  int starts = 0;
  void Start() override { ++starts; }
};
MINIMART_METHODS(Quiet)

TEST(FrameCalls, UpdatesFollowCreationOrderAcrossClassesAndAfterAShowAgain) {
  LogScope s;
  TestGame g;
  Quiet* quiet = nullptr;
  g.build([&](Scene& sc) {
    sc.create("A").addComponent<Stepper>("a");
    sc.create("B").addComponent<Recorder>("b");
    quiet = &sc.create("Q").addComponent<Quiet>();
    sc.create("C").addComponent<Stepper>("c");
    sc.create("D").addComponent<Stepper>("d");
  });
  g.frame();
  g.get("A").setActive(false);
  g.get("C").setActive(false);
  s.log.clear();
  g.frame();
  EXPECT_EQ(s.log, (std::vector<std::string>{"d"}));  // b logs its first Update only
  // Shown in the reverse of their creation order on purpose: if components were simply added at
  // the end on each show, the list would read d, c, a.
  g.get("C").setActive(true);
  g.get("A").setActive(true);
  s.log.clear();
  g.frame();
  EXPECT_EQ(s.log, (std::vector<std::string>{"a", "c", "d"}));
  // Three frames have run by now, and Start came only in the first.
  EXPECT_EQ(quiet->starts, 1);
}

TEST(FrameCalls, HiddenDuringThePassIsSkippedAtOnceEvenIfShownAgain) {
  // Each case: what the first stepper does to the others during its Update.
  struct Case {
    const char* name;
    std::function<void(TestGame&)> act;
    // thisFrame is the log of the frame in which the action runs, nextFrame that of the one after,
    // which shows whether the change lasts.
    std::vector<std::string> thisFrame, nextFrame;
  };
  const std::vector<Case> cases = {
      {"hide", [](TestGame& g) { g.get("B").setActive(false); }, {"a", "c"}, {"a", "c"}},
      {"hide and show",
       [](TestGame& g) {
         g.get("B").setActive(false);
         // B is live again before the pass gets to it, yet it sits this frame out: a component
         // shown during a pass joins at the next one.
         g.get("B").setActive(true);
       },
       {"a", "c"},
       {"a", "b", "c"}},
      {"disable",
       [](TestGame& g) { g.get("C").getComponent<Stepper>()->setEnabled(false); },
       {"a", "b"},
       {"a", "b"}},
      {"destroy", [](TestGame& g) { g.engine.destroy(g.get("B")); }, {"a", "c"}, {"a", "c"}},
      {"show and destroy",
       [](TestGame& g) {
         g.get("B").setActive(false);
         g.get("B").setActive(true);
         // The destroy comes after a show that still waits for the next frame; that pending entry
         // must not bring B back.
         g.engine.destroy(g.get("B"));
       },
       {"a", "c"},
       {"a", "c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogScope s;
    TestGame g;
    Stepper* first = nullptr;
    g.build([&](Scene& sc) {
      first = &sc.create("A").addComponent<Stepper>("a");
      sc.create("B").addComponent<Stepper>("b");
      sc.create("C").addComponent<Stepper>("c");
    });
    // A frame without the action gets the first Start calls done, so the logs below hold plain
    // updates.
    g.frame();
    bool once = true;
    first->onUpdate = [&] {
      // exchange hands back the old value and clears the flag, so the action runs once and the
      // second frame shows only what follows from it.
      if (std::exchange(once, false)) c.act(g);
    };
    s.log.clear();
    g.frame();
    EXPECT_EQ(s.log, c.thisFrame);
    s.log.clear();
    g.frame();
    EXPECT_EQ(s.log, c.nextFrame);
  }
}

TEST(FrameCalls, FixedStepsCallOnlyLiveStartedComponents) {
  TestGame g;
  Recorder* r = nullptr;
  Recorder* late = nullptr;
  g.build([&](Scene& sc) {
    r = &sc.create("A").addComponent<Recorder>("a");
    late = &sc.create("B", nullptr, false).addComponent<Recorder>("b");
  });
  g.advance(0.2, 0.02);
  // 0.2 s in fixed steps of 0.02 s makes 10.
  EXPECT_EQ(r->fixedUpdates, 10);
  EXPECT_EQ(late->fixedUpdates, 0);
  r->setEnabled(false);
  g.get("B").setActive(true);
  g.advance(0.2, 0.02);
  EXPECT_EQ(r->fixedUpdates, 10);
  // Ten and not nine: the object just shown gets its Start before the first of these steps.
  EXPECT_EQ(late->fixedUpdates, 10);
}

TEST(Lifecycle, SceneUnloadDisablesThenDestroys) {
  LogScope s;
  TestGame g;
  g.engine.registerScene(1, "other", [](Scene&) {});
  g.build([](Scene& sc) { sc.create("A").addComponent<Recorder>("a"); });
  g.frame();
  s.log.clear();
  g.engine.loadScene(1);
  g.frame();
  // No "a.Update" appears because the Recorder logs only its first one, before the clear.
  EXPECT_EQ(s.log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
  EXPECT_EQ(g.engine.scene()->number(), 1);
}

TEST(Lifecycle, PersistentObjectSurvivesLoads) {
  TestGame g;
  g.engine.registerScene(1, "other", [](Scene&) {});
  g.build([&](Scene& sc) {
    auto& keep = sc.create("Keep");
    keep.addComponent<Recorder>("keep");
    g.engine.dontDestroyOnLoad(keep);
  });
  g.engine.loadScene(1);
  g.frame();
  ASSERT_NE(g.engine.find("Keep"), nullptr);
  // The single frame that follows the load request updates the kept object once: it is neither
  // skipped nor called twice.
  EXPECT_EQ(g.engine.find("Keep")->getComponent<Recorder>()->updates, 1);
}

namespace {
// Moves its own object into the persistent scene from Awake, as the ad facade does.
class KeepsItself : public Behaviour {
  MINIMART_COMPONENT(KeepsItself)
 public:
  // Awake runs while the scene is still waking its objects, so this takes an object out from under
  // that walk.
  void Awake() override { engine().dontDestroyOnLoad(gameObject()); }
};
MINIMART_METHODS(KeepsItself)
}  // namespace

TEST(Lifecycle, AnObjectMadePersistentInAwakeDoesNotHideTheObjectsBuiltAfterIt) {
  LogScope s;
  TestGame g;
  g.build([](Scene& sc) {
    auto& keep = sc.create("Keep");
    keep.addComponent<KeepsItself>();
    // The child stands directly after the object that moves away, where a walk by position would
    // be most likely to skip an entry.
    sc.create("KeepChild", &keep).addComponent<Recorder>("child");
    sc.create("Next").addComponent<Recorder>("next");
    sc.create("Last").addComponent<Recorder>("last");
  });
  // No frame has run, so these calls all belong to the build. The child wakes although its parent
  // has already moved, and neither "Next" nor "Last" is passed over.
  EXPECT_EQ(s.log, (std::vector<std::string>{"child.Awake", "child.OnEnable", "next.Awake",
                                             "next.OnEnable", "last.Awake", "last.OnEnable"}));
  EXPECT_TRUE(g.get("Next").activeInHierarchy());
  // The object must really have changed scenes, or the test would prove nothing about moving it.
  EXPECT_EQ(&g.get("Keep").scene(), &g.engine.persistentScene());
}

// --- Delayed calls --------------------------------------------------------

struct DelayCase {
  const char* name;
  bool hide;
  bool destroyScene;
  // Set after the call is scheduled, so it must act on waits already under way.
  float timeScale;
  bool expectRan;
  bool byMember = false;  ///< invoke<&Recorder::Ping> instead of invoke("Ping")
};

class DelayedCall : public ::testing::TestWithParam<DelayCase> {};

TEST_P(DelayedCall, RunsInGameTime) {
  const auto& c = GetParam();
  LogScope s;
  TestGame g;
  g.engine.registerScene(1, "other", [](Scene&) {});
  Recorder* r = nullptr;
  g.build([&](Scene& sc) { r = &sc.create("A").addComponent<Recorder>("a"); });
  g.frame();
  if (c.byMember)
    r->invoke<&Recorder::Ping>(1.0f);
  else
    r->invoke("Ping", 1.0f);
  g.engine.time().setTimeScale(c.timeScale);
  if (c.hide) g.get("A").setActive(false);
  if (c.destroyScene) g.engine.loadScene(1);
  g.advance(0.99);
  // At 0.99 s the call must not have run in any case; the next 0.05 s takes the time to 1.04, past
  // the due time. The margins keep frame rounding from deciding the result.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "a.Ping"), 0);
  g.advance(0.05);
  // Hiding the object leaves the call in place, unlike a routine, which ends when its object is
  // hidden.
  EXPECT_EQ(std::count(s.log.begin(), s.log.end(), "a.Ping"), c.expectRan ? 1 : 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DelayedCall,
    ::testing::Values(DelayCase{"plain", false, false, 1.0f, true},
                      DelayCase{"survives hiding", true, false, 1.0f, true},
                      DelayCase{"ends with the scene", false, true, 1.0f, false},
                      DelayCase{"held at speed 0", false, false, 0.0f, false},
                      DelayCase{"by member", false, false, 1.0f, true, true},
                      DelayCase{"by member survives hiding", true, false, 1.0f, true, true},
                      DelayCase{"by member ends with the scene", false, true, 1.0f, false, true},
                      DelayCase{"by member held at speed 0", false, false, 0.0f, false, true}),
    [](const auto& i) {
      std::string n = i.param.name;
      // GoogleTest accepts only letters, digits and underscores in the names of parameterised
      // cases.
      for (auto& ch : n)
        if (ch == ' ') ch = '_';
      return n;
    });

TEST(DelayedCall, UnknownNameIsAnError) {
  TestGame g;
  Recorder* r = nullptr;
  g.build([&](Scene& sc) { r = &sc.create("A").addComponent<Recorder>("a"); });
  // The name is looked up when the call is scheduled, so a misspelling shows at once and not a
  // second later inside a frame.
  EXPECT_THROW(r->invoke("Pong", 1.0f), std::logic_error);
}

TEST(DelayedCall, DueCallsRunInDueOrderTiesInScheduleOrder) {
  LogScope s;
  TestGame g;
  Recorder *a = nullptr, *b = nullptr;
  g.build([&](Scene& sc) {
    a = &sc.create("A").addComponent<Recorder>("a");
    b = &sc.create("B").addComponent<Recorder>("b");
  });
  g.frame();
  s.log.clear();
  b->invoke("Ping", 0.5f);
  a->invoke("Ping", 0.2f);
  a->invoke("Key", 0.5f);  // same due time as b.Ping, scheduled later
  // One long step makes all three due in the same frame, so their order comes from the queue and
  // not from the frames. a.Ping is due at 0.2 s and goes first though b's call was scheduled
  // before it.
  g.engine.step(1.0);
  EXPECT_EQ(s.log, (std::vector<std::string>{"a.Ping", "b.Ping", "a.Key"}));
}

// --- Routines -------------------------------------------------------------

TEST(Routines, StopWhenObjectHiddenNotWhenComponentDisabled) {
  TestGame g;
  Recorder* r = nullptr;
  g.build([&](Scene& sc) { r = &sc.create("A").addComponent<Recorder>("a"); });
  int reached = 0;
  r->startRoutine(r->Waits(Clock::Game, 1.0f, &reached));
  // Switching off the component stops its updates, but the wait goes on and ends after 1 s.
  r->setEnabled(false);
  g.advance(1.1);
  EXPECT_EQ(reached, 1);

  r->setEnabled(true);
  r->startRoutine(r->Waits(Clock::Game, 1.0f, &reached));
  // Hiding ends the routine for good: showing the object again neither resumes nor restarts it, so
  // the count stays at 1.
  g.get("A").setActive(false);
  g.get("A").setActive(true);
  g.advance(1.1);
  EXPECT_EQ(reached, 1);
  // The ended routine must be gone from the engine too, not just kept waiting.
  EXPECT_EQ(g.engine.liveRoutines(), 0u);
}

TEST(Routines, TimeScaleZeroHoldsGameWaitsAndFixedStepsButNotRealWaits) {
  TestGame g;
  Recorder* r = nullptr;
  g.build([&](Scene& sc) { r = &sc.create("A").addComponent<Recorder>("a"); });
  g.frame();
  int game = 0, real = 0, frames = 0;
  r->startRoutine(r->Waits(Clock::Game, 1.0f, &game));
  r->startRoutine(r->Waits(Clock::Real, 1.0f, &real));
  r->startRoutine(r->Frames(&frames));
  g.engine.time().setTimeScale(0.0f);
  // The frame run before may already have made fixed steps, so the check compares with this count
  // and not with zero.
  const int fixedBefore = r->fixedUpdates;
  g.advance(2.0);
  EXPECT_EQ(game, 0);
  EXPECT_EQ(real, 1);
  EXPECT_EQ(r->fixedUpdates, fixedBefore);
  // 2 s at 60 frames a second is 120 frames, with one allowed for rounding. Frames keep coming at
  // speed 0, and so do waits for the next frame.
  EXPECT_GE(frames, 119);
  g.engine.time().setTimeScale(1.0f);
  // The game wait has used up nothing while time stood still, so it needs its full second now.
  g.advance(1.01);
  EXPECT_EQ(game, 1);
}

TEST(Time, FixedStepsFollowGameTime) {
  TestGame g;
  Recorder* r = nullptr;
  g.build([&](Scene& sc) { r = &sc.create("A").addComponent<Recorder>("a"); });
  g.advance(1.0, 1.0 / 30.0);
  // A frame of 1/30 s covers 1.67 fixed steps of 0.02 s, so some frames run one and others two.
  // The part left over is carried on, or the total would fall well short of 50.
  EXPECT_NEAR(r->fixedUpdates, 50, 1);
  g.engine.time().setTimeScale(2.0f);
  const int before = r->fixedUpdates;
  g.advance(1.0, 1.0 / 30.0);
  // At double speed each second holds 2 s of game time: the step keeps its length and twice as
  // many are made.
  EXPECT_NEAR(r->fixedUpdates - before, 100, 1);
}

// --- Bindings and UI ------------------------------------------------------

TEST(Bindings, UnknownMethodNameRejectedAtSceneBuildNamingTheObject) {
  TestGame g;
  g.engine.registerScene(0, "bad", [](Scene& sc) {
    auto& target = sc.create("Target");
    target.addComponent<Recorder>();
    auto& canvas = sc.create("Canvas");
    auto& btn = sc.create("OkBtn", &canvas);
    // The target has a Recorder, but its table has no "Pong".
    btn.addComponent<Button>().bind(target, "Pong");
  });
  try {
    g.engine.loadSceneNow(0);
    FAIL() << "expected SceneBuildError";
  } catch (const SceneBuildError& e) {
    // The message must give the button's path from the root, since a name like "OkBtn" alone may
    // occur under several canvases.
    EXPECT_NE(std::string(e.what()).find("Canvas/OkBtn"), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("Pong"), std::string::npos) << e.what();
  }
}

TEST(Bindings, ButtonClickOnlyWhileShownAndPassesItsArgument) {
  LogScope s;
  TestGame g;
  Button* btn = nullptr;
  g.build([&](Scene& sc) {
    auto& target = sc.create("Target");
    target.addComponent<Recorder>("t");
    btn = &sc.create("Seven").addComponent<Button>();
    btn->bind(target, "Key", "7");
  });
  // Drops the Awake and OnEnable lines of the build, so only clicks are left to compare.
  s.log.clear();
  EXPECT_TRUE(btn->click());
  g.get("Seven").setActive(false);
  // A click on a hidden button reports false and must not call the target; the single log line
  // below confirms it.
  EXPECT_FALSE(btn->click());
  EXPECT_EQ(s.log, (std::vector<std::string>{"t.Key7"}));
}

TEST(Bindings, ShowHideOpensAHiddenPanelAndClosesIt) {
  TestGame g;
  Button* open = nullptr;
  Button* close = nullptr;
  g.build([&](Scene& sc) {
    // The panel starts hidden, so its ShowHide has had no Awake when "show" is called; a bound
    // method must work on such an object, or nothing could open it.
    auto& panel = sc.create("Panel", nullptr, false);
    panel.addComponent<ShowHide>();
    open = &sc.create("Open").addComponent<Button>();
    open->bind(panel, "show");
    // The button is a child of the panel, so it can be clicked only while the panel is shown.
    close = &sc.create("Close", &panel).addComponent<Button>();
    close->bind(panel, "hide");
  });
  EXPECT_FALSE(close->click());  // hidden with its panel
  EXPECT_TRUE(open->click());
  EXPECT_TRUE(g.get("Panel").activeInHierarchy());
  EXPECT_TRUE(close->click());
  // activeSelf is checked, not just the state in the hierarchy: "hide" must switch off the panel
  // itself.
  EXPECT_FALSE(g.get("Panel").activeSelf());
}

TEST(Bindings, SliderFiresItsSetterOnlyWhenTheValueChanges) {
  LogScope s;
  TestGame g;
  Slider* sl = nullptr;
  g.build([&](Scene& sc) {
    auto& target = sc.create("Target");
    target.addComponent<Recorder>("t");
    sl = &sc.create("Slider").addComponent<Slider>();
    sl->minValue = 1;
    sl->maxValue = 30;
    sl->bind(target, "Ping");
  });
  s.log.clear();
  sl->setValue(9);
  // The same value again is no change and fires nothing.
  sl->setValue(9);
  sl->setValue(100);  // clamped to 30: a change
  // The comparison is with the clamped value: 100 was stored as 30, so this is no change either,
  // and the total stays at two.
  sl->setValue(30);
  EXPECT_EQ(s.log.size(), 2u);
  EXPECT_EQ(sl->value(), 30.0f);
}
