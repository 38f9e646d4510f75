// The engine: scenes, the frame loop, delayed calls, routines and physics.
//
// Design decisions
// - Ownership. The engine owns the current scene, the persistent scene (objects
//   kept across loads) and the physics world; a scene owns its objects, an
//   object owns its components. The services (settings, random, device,
//   analytics, ads) belong to whoever made the engine and must outlive it.
// - Pointer lifetimes. A GameObject* or component pointer stays valid until its
//   object is destroyed (at the end of the frame that asked for it) or its
//   scene is unloaded (by loadSceneNow, or at the start of the frame after
//   loadScene); moving an object into the persistent scene keeps its address.
//   Delayed calls and routines of a component are dropped with it, so none
//   runs on a dead one.
// - Frame order, one stepMicros call: a pending scene load; the clocks; ad
//   events queued since the last frame; Starts; fixed steps (FixedUpdate,
//   movement, triggers); Updates; due delayed calls and routine resumptions;
//   destroys; the settings store's commit. The reason for each step is beside it in
//   Engine::stepMicros (Engine.cpp); step() and run() are conveniences over it.
// - One loop for all. The headless runner, the scenario runner, the tests and
//   the window drive the same loop; only where input comes from and whether
//   anything is drawn differ. Everything runs on one thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "platform/Behaviour.h"
#include "platform/Routine.h"
#include "platform/Scene.h"
#include "platform/Time.h"

namespace platform {

class SettingsStore;
class Random;
class Device;
class Analytics;
class AdSdk;
class PhysicsWorld;

/// Services behind interfaces; the engine does not own them.
struct Services {
  SettingsStore* prefs = nullptr;
  Random* random = nullptr;
  Device* device = nullptr;
  Analytics* analytics = nullptr;
  AdSdk* ads = nullptr;
};

/// A sound that a component asked to play (the window plays it, headless counts it).
struct AudioEvent {
  const GameObject* source = nullptr;
  std::string_view clip;  ///< owned by the AudioSource; valid until the next scene load
};

/// What the player holds this frame; set by the window, the bot or a scenario.
struct Input {
  glm::vec2 stick{0.0f};  ///< joystick: x right, y forward, length at most 1
  /// A control on the screen asked for the pause menu; the window takes it
  /// (and clears it). Where no window runs, nothing does.
  bool pauseAsked = false;
};

class Engine {
  friend class Scene;

 public:
  explicit Engine(Services services);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // --- Scenes ---------------------------------------------------------------
  void registerScene(int number, std::string name, SceneBuilder builder);
  /// Loads scene `number` at the start of the next frame, replacing the current one.
  void loadScene(int number);
  /// Loads at once (used before the first frame and by tests). Throws SceneBuildError.
  void loadSceneNow(int number);
  /// Scenes loaded so far: tells a new scene from one that took the old one's place in memory.
  [[nodiscard]] std::uint64_t scenesLoaded() const { return scenesLoaded_; }
  [[nodiscard]] Scene* scene() const { return scene_.get(); }
  /// The scene of objects that survive loads.
  [[nodiscard]] Scene& persistentScene() const { return *persistent_; }
  /// Moves a root object into the persistent scene.
  void dontDestroyOnLoad(GameObject& object);
  /// Destroys an object at the end of the frame; it is hidden at once.
  void destroy(GameObject& object);
  /// Finds an object by name or path in the current scene, then the persistent one.
  [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
  /// Moves on whenever what find() answers may change (an object made,
  /// destroyed or moved between scenes, a scene loaded), so a caller that
  /// asks for the same names often can keep the answers while it stands.
  [[nodiscard]] std::uint64_t namesVersion() const { return namesVersion_; }

  // --- Frame ----------------------------------------------------------------
  /// Advances one frame of `realSeconds` real time.
  void step(double realSeconds);
  void stepMicros(Micros realDelta);
  /// Steps frames of `frameSeconds` until `seconds` of real time have passed.
  void run(double seconds, double frameSeconds = 1.0 / 60.0);

  [[nodiscard]] Time& time() { return time_; }
  [[nodiscard]] const Time& time() const { return time_; }
  [[nodiscard]] const Services& services() const { return services_; }
  [[nodiscard]] PhysicsWorld& physics() { return *physics_; }
  [[nodiscard]] Input& input() { return input_; }

  // --- State of one run ----------------------------------------------------
  /// One T per engine, made on first use and kept across scene loads: state
  /// that lasts as long as one run of the game, not as long as the process,
  /// so each engine (each test, each run of the app) starts afresh.
  template <class T>
  T& runState() {
    std::shared_ptr<void>& slot = runState_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *static_cast<T*>(slot.get());
  }

  // --- Delayed calls and routines -------------------------------------------
  void invoke(Behaviour& target, const Method& method, float seconds);
  void startRoutine(Behaviour& owner, Routine routine);
  /// Number of pending delayed calls and of live routines (for tests and benches).
  [[nodiscard]] std::size_t pendingInvokes() const;
  [[nodiscard]] std::size_t liveRoutines() const;

  // --- Audio, vibration -----------------------------------------------------
  void raiseAudio(const GameObject& source, std::string_view clip);
  /// Keeps raised sounds for takeAudioEvents (the window); off by default, so
  /// headless runs only count them.
  void setAudioCapture(bool on) { captureAudio_ = on; }
  /// Sounds raised since the last take.
  [[nodiscard]] std::vector<AudioEvent> takeAudioEvents();
  [[nodiscard]] std::uint64_t audioCount(std::string_view clip) const;

  /// Called by the front end when the application quits (restores screen sleep).
  void quit();
  void onQuit(std::function<void()> f) { quitHooks_.push_back(std::move(f)); }

  /// A number larger than every one handed out before in this run: orders
  /// events that may fall in one frame (the screen layers record when they show).
  std::uint64_t nextStamp() { return ++stamps_; }

  // --- Used by GameObject / Behaviour ---------------------------------------
  void registerComponent(Behaviour& c);
  void objectActivated(GameObject& root);
  void objectDeactivated(GameObject& root);
  void componentEnabledChanged(Behaviour& c);
  void scheduleResume(std::uint32_t slot, Clock clock, double seconds);

 private:
  struct Timer {
    Micros due;
    std::uint64_t seq;
    Behaviour* target;     ///< delayed call target, or routine owner
    const Method* method;  ///< null for a routine resumption
    std::uint32_t slot;    ///< routine slot
    std::uint32_t generation;
  };
  struct TimerOrder {
    bool operator()(const Timer& a, const Timer& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct RoutineSlot {
    Routine::Handle handle{};
    Behaviour* owner = nullptr;
    std::uint32_t generation = 0;
    bool running = false;
    bool stopRequested = false;
  };

  /// The live, started components whose class has one per-frame hook, in
  /// creation order. A component that stops leaves a hole at once (so a pass
  /// under way skips it); one that becomes callable waits in `joining` until
  /// the next pass begins, which is also when the holes are closed.
  struct CallRun {  ///< consecutive components of one class
    std::uint32_t first, count;
    Behaviour::Hook hook;
  };
  struct CallList {
    std::vector<Behaviour*> items;  ///< null: a hole
    std::vector<CallRun> runs;
    std::vector<Behaviour*> joining;
    std::vector<Behaviour*> scratch;
    bool holes = false;
  };
  enum : int { kFixedList = 0, kUpdateList = 1 };
  void enlist(Behaviour& c);
  void delist(Behaviour& c);
  void forgetQueued(Behaviour& c);
  void prepare(CallList& list, int which);
  static void callAll(const CallList& list);

  void runStarts();
  void runFixedSteps();
  void runUpdates();
  void runTimers();
  void runDestroys();
  void processTimerQueue(std::vector<Timer>& heap, Micros now, std::uint64_t seqLimit);
  void resumeRoutine(std::uint32_t slot);
  void finishRoutine(std::uint32_t slot);
  void stopRoutinesOf(const GameObject& object);
  void dropTimersOf(const Scene& scene);
  void dropTimersOf(const GameObject& object);
  void activate(GameObject& o);
  void deactivate(GameObject& o);
  void makeLive(Behaviour& c);
  void makeDead(Behaviour& c);
  void unloadScene(std::unique_ptr<Scene> scene);
  void makeRoomForScene(const Scene& scene);
  void doPendingLoad();

  Services services_;
  Time time_;
  Input input_;
  std::unique_ptr<PhysicsWorld> physics_;
  std::unique_ptr<Scene> persistent_;
  std::unique_ptr<Scene> scene_;
  struct SceneEntry {
    std::string name;
    SceneBuilder builder;
  };
  std::map<int, SceneEntry> builders_;
  int pendingLoad_ = -1;
  std::uint64_t scenesLoaded_ = 0;
  std::uint64_t namesVersion_ = 0;

  std::vector<Behaviour*>
      components_;                  ///< every component, in creation order (null when destroyed)
  std::vector<Behaviour*> movers_;  ///< components that move bodies, in creation order
  CallList calls_[2];               ///< FixedUpdate and Update lists
  std::vector<Behaviour*> pendingStarts_;
  std::vector<Behaviour*> startBatch_;  ///< the Starts being run (runStarts)
  std::vector<GameObject*> pendingDestroys_;
  std::vector<GameObject*> destroyBatch_;  ///< kept between frames (runDestroys)
  std::vector<GameObject*> doomed_;
  std::uint64_t stamps_ = 0;

  std::vector<Timer> gameTimers_;  ///< min-heap on (due, seq)
  std::vector<Timer> realTimers_;
  std::uint64_t nextSeq_ = 0;
  std::vector<RoutineSlot> routines_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> runState_;  ///< see runState
  std::vector<std::uint32_t> freeSlots_;
  std::size_t liveRoutines_ = 0;

  std::vector<AudioEvent> audio_;
  bool captureAudio_ = false;
  std::map<std::string, std::uint64_t, std::less<>> audioCounts_;
  std::vector<std::function<void()>> quitHooks_;
};

}  // namespace platform
