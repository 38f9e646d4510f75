#include "platform/Engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "platform/AdSdk.h"
#include "platform/AudioSource.h"
#include "platform/Physics.h"
#include "platform/SettingsStore.h"

namespace platform {

namespace detail {
void scheduleResume(Routine::promise_type& p, Clock clock, double seconds) {
  p.engine->scheduleResume(p.slot, clock, seconds);
}

namespace {
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolFrames = false;  // let the address checker see every frame
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolFrames = false;
#else
constexpr bool kPoolFrames = true;
#endif
#else
constexpr bool kPoolFrames = true;
#endif
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledClasses = 64;  ///< frames up to 4 KiB are kept

/// Freed frames of each size class, linked through their first bytes.
struct FramePool {
  void* heads[kPooledClasses] = {};
  ~FramePool() {
    for (void*& head : heads)
      while (head) {
        void* next = *static_cast<void**>(head);
        ::operator delete(head);
        head = next;
      }
  }
};
thread_local FramePool framePool;

std::size_t frameClass(std::size_t size) {
  return (size + kFrameGrain - 1) / kFrameGrain;
}
}  // namespace

void* takeFrame(std::size_t size) {
  const std::size_t k = frameClass(size);
  if (!kPoolFrames || k >= kPooledClasses) return ::operator new(size);
  if (void* f = framePool.heads[k]) {
    framePool.heads[k] = *static_cast<void**>(f);
    return f;
  }
  return ::operator new(k* kFrameGrain);
}

void giveFrame(void* frame, std::size_t size) noexcept {
  const std::size_t k = frameClass(size);
  if (!kPoolFrames || k >= kPooledClasses) {
    ::operator delete(frame);
    return;
  }
  *static_cast<void**>(frame) = framePool.heads[k];
  framePool.heads[k] = frame;
}
}  // namespace detail

Engine::Engine(Services services)
    : services_(services),
      physics_(std::make_unique<PhysicsWorld>()),
      persistent_(std::make_unique<Scene>(*this, -1, "persistent")) {
  persistent_->built_ = true;
}

Engine::~Engine() {
  if (scene_) unloadScene(std::move(scene_));
  unloadScene(std::move(persistent_));
  for (auto& s : routines_)
    if (s.handle) s.handle.destroy();
}

// ---------------------------------------------------------------------------
// The frame. Every step of a frame runs here, in this order.
// ---------------------------------------------------------------------------
void Engine::stepMicros(Micros realDelta) {
  if (realDelta < 0) realDelta = 0;
  // 1. A scene load asked for during the last frame replaces the scene before
  //    anything else runs, so no component of the old scene sees this frame.
  doPendingLoad();

  // 2. Clocks: game time follows real time through the time scale.
  time_.frame_++;
  time_.realDelta_ = realDelta;
  time_.realNow_ += realDelta;
  time_.gameDelta_ =
      static_cast<Micros>(std::llround(static_cast<double>(realDelta) * time_.timeScale_));
  time_.gameNow_ += time_.gameDelta_;

  // 2b. Ad SDK events (loads finished, ads closed, rewards earned) queued
  //     since the last frame are delivered now, on this thread, before any
  //     component's step, so an ad callback never runs inside another call.
  if (services_.ads) services_.ads->pump(*this);

  // 3. Starts: every component made live since the last frame gets Start
  //    before its first fixed step or Update.
  runStarts();

  // 4. Fixed steps for the game time accumulated (none at time scale 0):
  //    FixedUpdates, then movement of bodies, then trigger events, so that
  //    triggers see the positions of this step.
  runFixedSteps();

  // 5. Updates, in object order; objects shown during the pass join the next frame.
  runUpdates();

  // 6. Delayed calls and routine resumptions that are due, in order of due
  //    time (ties: order scheduled); ones scheduled during this pass wait for
  //    the next frame, so a zero wait never loops within a frame.
  runTimers();

  // 7. End of frame: objects destroyed during the frame go now.
  runDestroys();

  // 8. The frame's writes to the settings store are kept together, so that a
  //    crash loses no finished frame and never leaves half of one.
  if (services_.prefs) services_.prefs->commit();
}

void Engine::step(double realSeconds) {
  stepMicros(toMicros(realSeconds));
}

void Engine::run(double seconds, double frameSeconds) {
  const Micros end = time_.realNow_ + toMicros(seconds);
  const Micros frame = std::max<Micros>(1, toMicros(frameSeconds));
  while (time_.realNow_ < end) stepMicros(std::min(frame, end - time_.realNow_));
}

void Engine::runStarts() {
  // Starts may show objects whose components queue Starts of their own: take
  // batches until none is left. Both lists keep their capacity.
  while (!pendingStarts_.empty()) {
    startBatch_.swap(pendingStarts_);
    for (Behaviour* c : startBatch_) {
      c->startQueued_ = false;
      if (c->live_ && !c->started_) {
        c->started_ = true;
        c->Start();
        if (c->live_) enlist(*c);
      }
    }
    startBatch_.clear();
  }
}

void Engine::runFixedSteps() {
  time_.fixedAccumulator_ += time_.gameDelta_;
  int steps = 0;
  while (time_.fixedAccumulator_ >= kFixedStepMicros) {
    if (steps == kMaxFixedStepsPerFrame) {  // a long frame: drop the backlog instead of spiralling
      time_.fixedAccumulator_ = 0;
      break;
    }
    ++steps;
    time_.fixedAccumulator_ -= kFixedStepMicros;
    time_.fixedNow_ += kFixedStepMicros;
    time_.inFixedStep_ = true;

    CallList& fixed = calls_[kFixedList];
    prepare(fixed, kFixedList);
    // Reads the slot afresh each time: a call may leave a hole behind it.
    callAll(fixed);
    const float dt = toSeconds(kFixedStepMicros);
    const std::size_t m = movers_.size();
    for (std::size_t i = 0; i < m; ++i) {
      Behaviour* c = movers_[i];
      if (c && c->live_) c->MoveBody(dt);
    }
    physics_->detect();
    time_.inFixedStep_ = false;
  }
}

void Engine::runUpdates() {
  CallList& updates = calls_[kUpdateList];
  prepare(updates, kUpdateList);
  callAll(updates);
}

// ---------------------------------------------------------------------------
// Call lists
// ---------------------------------------------------------------------------
void Engine::enlist(Behaviour& c) {
  for (int k = 0; k < 2; ++k) {
    if (!c.hooks_[k] || c.callSlot_[k] != Behaviour::kNoSlot || c.callQueued_[k]) continue;
    c.callQueued_[k] = true;
    calls_[k].joining.push_back(&c);
  }
}

void Engine::delist(Behaviour& c) {
  for (int k = 0; k < 2; ++k) {
    if (c.callSlot_[k] == Behaviour::kNoSlot) continue;
    calls_[k].items[c.callSlot_[k]] = nullptr;
    c.callSlot_[k] = Behaviour::kNoSlot;
    calls_[k].holes = true;
  }
}

void Engine::forgetQueued(Behaviour& c) {
  for (int k = 0; k < 2; ++k) {
    if (!c.callQueued_[k]) continue;
    auto& j = calls_[k].joining;
    j.erase(std::remove(j.begin(), j.end(), &c), j.end());
    c.callQueued_[k] = false;
  }
}

void Engine::callAll(const CallList& list) {
  // Neither vector changes during the pass (joiners wait for prepare), so the
  // runs may point into the list; a hook reads each entry as it reaches it.
  Behaviour* const* items = list.items.data();
  for (const CallRun& r : list.runs) r.hook(items + r.first, r.count);
}

void Engine::prepare(CallList& list, int which) {
  if (!list.holes && list.joining.empty()) return;
  // Those still callable join in creation order; the lists keep their capacity.
  std::size_t kept = 0;
  for (Behaviour* c : list.joining) {
    c->callQueued_[which] = false;
    if (c->live_ && c->started_ && c->callSlot_[which] == Behaviour::kNoSlot) {
      c->callSlot_[which] = 0;  // taken: a second entry for it is dropped
      list.joining[kept++] = c;
    }
  }
  list.joining.resize(kept);
  std::sort(list.joining.begin(), list.joining.end(),
            [](const Behaviour* a, const Behaviour* b) { return a->index_ < b->index_; });
  list.scratch.clear();
  auto in = list.items.begin();
  const auto end = list.items.end();
  for (Behaviour* j : list.joining) {
    for (; in != end && (!*in || (*in)->index_ < j->index_); ++in)
      if (*in) list.scratch.push_back(*in);
    list.scratch.push_back(j);
  }
  for (; in != end; ++in)
    if (*in) list.scratch.push_back(*in);
  list.items.swap(list.scratch);
  list.runs.clear();
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    Behaviour* c = list.items[i];
    c->callSlot_[which] = static_cast<std::uint32_t>(i);
    if (list.runs.empty() || list.runs.back().hook != c->hooks_[which])
      list.runs.push_back(CallRun{static_cast<std::uint32_t>(i), 0, c->hooks_[which]});
    ++list.runs.back().count;
  }
  list.joining.clear();
  list.holes = false;
}

void Engine::runTimers() {
  const std::uint64_t limit = nextSeq_;
  // Game-time entries first, then real-time ones (the two clocks do not compare).
  processTimerQueue(gameTimers_, time_.gameNow_, limit);
  processTimerQueue(realTimers_, time_.realNow_, limit);
}

void Engine::processTimerQueue(std::vector<Timer>& heap, Micros now, std::uint64_t limit) {
  while (!heap.empty()) {
    const Timer& top = heap.front();
    // Entries scheduled during this pass have seq >= limit and due == now at
    // the earliest, so nothing due and older can sit behind them.
    if (top.due > now || top.seq >= limit) break;
    std::pop_heap(heap.begin(), heap.end(), TimerOrder{});
    const Timer t = heap.back();
    heap.pop_back();
    if (t.method) {
      if (t.target) t.method->call(*t.target, std::string{});
    } else if (t.slot < routines_.size() && routines_[t.slot].handle &&
               routines_[t.slot].generation == t.generation) {
      resumeRoutine(t.slot);
    }
  }
}

void Engine::runDestroys() {
  if (pendingDestroys_.empty()) return;
  std::vector<GameObject*>& batch = destroyBatch_;
  batch.clear();
  batch.swap(pendingDestroys_);
  for (GameObject* o : batch) {
    // Collect the object and its descendants.
    std::vector<GameObject*>& doomed = doomed_;
    doomed.assign(1, o);
    for (std::size_t i = 0; i < doomed.size(); ++i)
      for (GameObject* ch : doomed[i]->children_) doomed.push_back(ch);
    for (GameObject* d : doomed) {
      dropTimersOf(*d);
      for (auto& c : d->components_) {
        if (c->awoken_) c->OnDestroy();
        delist(*c);
        forgetQueued(*c);
        components_[c->index_] = nullptr;
        pendingStarts_.erase(std::remove(pendingStarts_.begin(), pendingStarts_.end(), c.get()),
                             pendingStarts_.end());
        std::replace(movers_.begin(), movers_.end(), c.get(), static_cast<Behaviour*>(nullptr));
      }
    }
    if (o->parent_) o->setParent(nullptr);
    Scene& sc = *o->scene_;
    sc.byNameDirty_ = true;
    ++namesVersion_;
    for (GameObject* d : doomed) {
      auto& objs = sc.objects_;
      objs.erase(
          std::remove_if(objs.begin(), objs.end(), [d](const auto& p) { return p.get() == d; }),
          objs.end());
    }
  }
}

// ---------------------------------------------------------------------------
// Scenes
// ---------------------------------------------------------------------------
void Engine::registerScene(int number, std::string name, SceneBuilder builder) {
  builders_[number] = SceneEntry{std::move(name), std::move(builder)};
}

void Engine::loadScene(int number) {
  pendingLoad_ = number;
}

void Engine::doPendingLoad() {
  if (pendingLoad_ < 0) return;
  const int n = pendingLoad_;
  pendingLoad_ = -1;
  loadSceneNow(n);
}

void Engine::loadSceneNow(int number) {
  auto it = builders_.find(number);
  if (it == builders_.end()) throw SceneBuildError("no scene number " + std::to_string(number));
  if (scene_) unloadScene(std::move(scene_));
  // Between scenes nothing is drawn: a good moment for the store to tidy its file.
  if (services_.prefs) {
    services_.prefs->commit();
    services_.prefs->checkpoint();
  }
  auto sc = std::make_unique<Scene>(*this, number, it->second.name);
  scene_ = std::move(sc);
  ++scenesLoaded_;
  ++namesVersion_;
  it->second.builder(*scene_);
  scene_->resolveBindings();
  scene_->checkWires();
  scene_->built_ = true;
  makeRoomForScene(*scene_);
  // Awake and OnEnable of every object active at load, in build order, before any Start.
  // Objects the builder moved into the persistent scene start with it. The
  // lists are walked as they stood before the first Awake: an Awake that moves
  // its object into the persistent scene (the ad facade) must not make the
  // walk skip the object after it.
  std::vector<GameObject*> atLoad;
  for (Scene* sc : {scene_.get(), persistent_.get()})
    for (auto& o : sc->objects_) atLoad.push_back(o.get());
  for (GameObject* o : atLoad) {
    if (o->activeInHierarchy_ || o->destroyed_ || !o->activeSelf_) continue;
    if (o->parent_ && !o->parent_->activeInHierarchy_) continue;
    objectActivated(*o);
  }
}

void Engine::makeRoomForScene(const Scene& sc) {
  // The frame's lists get room for every component at once, so a busy frame
  // later on never grows them; every sound of the scene has its counter.
  const std::size_t n = components_.size();
  for (CallList& list : calls_) {
    list.items.reserve(n);
    list.joining.reserve(n);
    list.scratch.reserve(n);
    list.runs.reserve(n);
  }
  pendingStarts_.reserve(n);
  startBatch_.reserve(n);
  gameTimers_.reserve(n);
  realTimers_.reserve(n);
  routines_.reserve(n);
  freeSlots_.reserve(n);
  std::vector<Collider*> colliders;
  for (const auto& o : sc.objects_)
    for (const auto& c : o->components_) {
      if (const auto* a = dynamic_cast<const AudioSource*>(c.get()))
        audioCounts_.try_emplace(a->clip, 0);
      if (auto* col = dynamic_cast<Collider*>(c.get())) colliders.push_back(col);
    }
  physics_->makeRoom(colliders);
}

void Engine::unloadScene(std::unique_ptr<Scene> sc) {
  if (!sc) return;
  for (auto& o : sc->objects_)
    if (!o->parent_ && o->activeInHierarchy_) deactivate(*o);
  dropTimersOf(*sc);
  for (auto& o : sc->objects_)
    for (auto& c : o->components_)
      if (c->awoken_) c->OnDestroy();
  for (auto& o : sc->objects_)
    for (auto& c : o->components_) {
      delist(*c);
      forgetQueued(*c);
      components_[c->index_] = nullptr;
      std::replace(movers_.begin(), movers_.end(), c.get(), static_cast<Behaviour*>(nullptr));
    }
  pendingStarts_.erase(
      std::remove_if(pendingStarts_.begin(), pendingStarts_.end(),
                     [&](Behaviour* c) { return &c->gameObject().scene() == sc.get(); }),
      pendingStarts_.end());
  pendingDestroys_.erase(std::remove_if(pendingDestroys_.begin(), pendingDestroys_.end(),
                                        [&](GameObject* o) { return o->scene_ == sc.get(); }),
                         pendingDestroys_.end());
  sc.reset();
  ++namesVersion_;
  // Compact the component lists so they do not grow with every load.
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr),
                    components_.end());
  for (std::size_t i = 0; i < components_.size(); ++i)
    components_[i]->index_ = static_cast<std::uint32_t>(i);
  movers_.erase(std::remove(movers_.begin(), movers_.end(), nullptr), movers_.end());
  audio_.clear();
}

void Engine::dontDestroyOnLoad(GameObject& object) {
  GameObject* root = &object;
  while (root->parent_) root = root->parent_;
  Scene& from = *root->scene_;
  if (&from == persistent_.get()) return;
  std::vector<GameObject*> moving{root};
  for (std::size_t i = 0; i < moving.size(); ++i)
    for (GameObject* ch : moving[i]->children_) moving.push_back(ch);
  from.byNameDirty_ = true;
  persistent_->byNameDirty_ = true;
  ++namesVersion_;
  for (GameObject* m : moving) {
    auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                           [m](const auto& p) { return p.get() == m; });
    if (it == from.objects_.end()) continue;
    persistent_->objects_.push_back(std::move(*it));
    from.objects_.erase(it);
    m->scene_ = persistent_.get();
  }
}

void Engine::destroy(GameObject& object) {
  if (object.destroyed_) return;
  object.scene_->byNameDirty_ = true;
  ++namesVersion_;
  if (object.activeInHierarchy_) deactivate(object);
  std::vector<GameObject*> marking{&object};
  for (std::size_t i = 0; i < marking.size(); ++i) {
    marking[i]->destroyed_ = true;
    for (GameObject* ch : marking[i]->children_) marking.push_back(ch);
  }
  pendingDestroys_.push_back(&object);
}

GameObject* Engine::find(std::string_view nameOrPath) const {
  if (scene_)
    if (GameObject* o = scene_->find(nameOrPath)) return o;
  return persistent_->find(nameOrPath);
}

// ---------------------------------------------------------------------------
// Lifecycle
// ---------------------------------------------------------------------------
void Engine::registerComponent(Behaviour& c) {
  c.index_ = static_cast<std::uint32_t>(components_.size());
  components_.push_back(&c);
  if (c.movesBody_) movers_.push_back(&c);
  if (auto* collider = dynamic_cast<Collider*>(&c)) physics_->enroll(*collider);
  (void)c.methods();  // a class's method table is built now, not in the middle of a frame
  GameObject& o = c.gameObject();
  if (o.scene_->built_ && o.activeInHierarchy_) {
    // Added at run time to a shown object.
    c.awoken_ = true;
    c.Awake();
    if (c.enabled_ && o.activeInHierarchy_ && !c.live_) makeLive(c);
  }
}

void Engine::objectActivated(GameObject& root) {
  activate(root);
}
void Engine::objectDeactivated(GameObject& root) {
  deactivate(root);
}

void Engine::activate(GameObject& o) {
  o.activeInHierarchy_ = true;
  ++o.activations_;
  for (std::size_t i = 0; i < o.components_.size(); ++i) {
    Behaviour& c = *o.components_[i];
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    if (!o.activeInHierarchy_) return;  // Awake hid its own object
    if (c.enabled_ && !c.live_) makeLive(c);
    if (!o.activeInHierarchy_) return;
  }
  for (std::size_t i = 0; i < o.children_.size(); ++i) {
    GameObject& ch = *o.children_[i];
    if (ch.activeSelf_ && !ch.activeInHierarchy_ && !ch.destroyed_ && o.activeInHierarchy_)
      activate(ch);
  }
}

void Engine::deactivate(GameObject& o) {
  o.activeInHierarchy_ = false;
  for (auto& c : o.components_)
    if (c->live_) makeDead(*c);
  stopRoutinesOf(o);
  for (std::size_t i = 0; i < o.children_.size(); ++i) {
    GameObject& ch = *o.children_[i];
    if (ch.activeInHierarchy_) deactivate(ch);
  }
}

void Engine::makeLive(Behaviour& c) {
  c.live_ = true;
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
  }
  if (c.started_) enlist(c);
  c.OnEnable();
}

void Engine::makeDead(Behaviour& c) {
  c.live_ = false;
  delist(c);
  c.OnDisable();
}

void Engine::componentEnabledChanged(Behaviour& c) {
  if (!c.gameObject().activeInHierarchy_) return;
  if (c.enabled_ && !c.live_) {
    if (!c.awoken_) {
      c.awoken_ = true;
      c.Awake();
    }
    makeLive(c);
  } else if (!c.enabled_ && c.live_) {
    makeDead(c);
  }
}

// ---------------------------------------------------------------------------
// Delayed calls and routines
// ---------------------------------------------------------------------------
void Engine::invoke(Behaviour& target, const Method& method, float seconds) {
  const Micros delay = std::max<Micros>(0, toMicros(seconds));
  gameTimers_.push_back(Timer{time_.gameNow_ + delay, nextSeq_++, &target, &method, 0, 0});
  std::push_heap(gameTimers_.begin(), gameTimers_.end(), TimerOrder{});
}

void Engine::startRoutine(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.release();
  if (!h) return;
  if (!owner.gameObject().activeInHierarchy_) {  // a hidden object runs no routine
    h.destroy();
    return;
  }
  std::uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(routines_.size());
    routines_.emplace_back();
  }
  RoutineSlot& s = routines_[slot];
  s.handle = h;
  s.owner = &owner;
  s.running = false;
  s.stopRequested = false;
  h.promise().engine = this;
  h.promise().slot = slot;
  ++liveRoutines_;
  resumeRoutine(slot);
}

void Engine::resumeRoutine(std::uint32_t slot) {
  routines_[slot].running = true;
  Routine::Handle h = routines_[slot].handle;
  try {
    h.resume();  // may start other routines: re-index afterwards
  } catch (...) {
    // The routine threw: it is over; its error goes on to the frame's caller.
    routines_[slot].running = false;
    finishRoutine(slot);
    throw;
  }
  RoutineSlot& s = routines_[slot];
  s.running = false;
  if (h.done() || s.stopRequested) finishRoutine(slot);
}

void Engine::finishRoutine(std::uint32_t slot) {
  RoutineSlot& s = routines_[slot];
  if (!s.handle) return;
  s.handle.destroy();
  s.handle = {};
  s.owner = nullptr;
  s.stopRequested = false;
  ++s.generation;
  freeSlots_.push_back(slot);
  --liveRoutines_;
}

void Engine::scheduleResume(std::uint32_t slot, Clock clock, double seconds) {
  RoutineSlot& s = routines_[slot];
  if (s.stopRequested) return;
  const Micros delay = std::max<Micros>(0, toMicros(seconds));
  auto& heap = clock == Clock::Game ? gameTimers_ : realTimers_;
  const Micros now = clock == Clock::Game ? time_.gameNow_ : time_.realNow_;
  heap.push_back(Timer{now + delay, nextSeq_++, s.owner, nullptr, slot, s.generation});
  std::push_heap(heap.begin(), heap.end(), TimerOrder{});
}

void Engine::stopRoutinesOf(const GameObject& object) {
  if (liveRoutines_ == 0) return;
  for (std::uint32_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (!s.handle || !s.owner || &s.owner->gameObject() != &object) continue;
    if (s.running)
      s.stopRequested = true;  // it ends when it next waits
    else
      finishRoutine(i);
  }
}

void Engine::dropTimersOf(const Scene& scene) {
  for (auto* heap : {&gameTimers_, &realTimers_})
    for (Timer& t : *heap)
      if (t.target && &t.target->gameObject().scene() == &scene) t.target = nullptr;
  for (std::uint32_t i = 0; i < routines_.size(); ++i) {
    RoutineSlot& s = routines_[i];
    if (s.handle && s.owner && &s.owner->gameObject().scene() == &scene && !s.running)
      finishRoutine(i);
  }
}

void Engine::dropTimersOf(const GameObject& object) {
  for (auto* heap : {&gameTimers_, &realTimers_})
    for (Timer& t : *heap)
      if (t.target && &t.target->gameObject() == &object) t.target = nullptr;
  stopRoutinesOf(object);
}

std::size_t Engine::pendingInvokes() const {
  std::size_t n = 0;
  for (const Timer& t : gameTimers_)
    if (t.method && t.target) ++n;
  return n;
}

std::size_t Engine::liveRoutines() const {
  return liveRoutines_;
}

// ---------------------------------------------------------------------------
// Audio and quit
// ---------------------------------------------------------------------------
void Engine::raiseAudio(const GameObject& source, std::string_view clip) {
  auto it = audioCounts_.find(clip);
  if (it == audioCounts_.end())
    audioCounts_.emplace(std::string(clip), 1);
  else
    ++it->second;
  if (captureAudio_) audio_.push_back(AudioEvent{&source, clip});
}

std::vector<AudioEvent> Engine::takeAudioEvents() {
  std::vector<AudioEvent> out;
  out.swap(audio_);
  return out;
}

std::uint64_t Engine::audioCount(std::string_view clip) const {
  auto it = audioCounts_.find(clip);
  return it == audioCounts_.end() ? 0 : it->second;
}

void Engine::quit() {
  for (auto& f : quitHooks_) f();
  quitHooks_.clear();
}

}  // namespace platform
