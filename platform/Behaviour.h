// Component base class.
//
// Lifecycle hooks the engine calls, in this order for one component:
//   Awake      once, the first time its object is active in the hierarchy
//   OnEnable   each time it becomes live (object active and component enabled)
//   Start      once, before its first Update
//   FixedUpdate / Update   while live
//   OnTriggerEnter/Stay/Exit   physics contacts of its object's colliders
//   OnDisable  each time it stops being live
//   OnDestroy  when its object is destroyed (scene unload), if it had Awake
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/Binding.h"
#include "platform/MethodTable.h"
#include "platform/Routine.h"

namespace platform {

class Engine;
class GameObject;
class Time;
class SettingsStore;
class Random;
class Device;
class Analytics;
class Wiring;

class Behaviour {
 public:
  virtual ~Behaviour() = default;
  Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(GameObject& /*other*/) {}
  virtual void OnTriggerStay(GameObject& /*other*/) {}
  virtual void OnTriggerExit(GameObject& /*other*/) {}
  /// Movement of bodies, after the FixedUpdates of a fixed step. Only
  /// components that called movesBodies() in their constructor get it (path
  /// followers, the movement controller, animation clips).
  virtual void MoveBody(float /*dt*/) {}

  /// The class's public methods by name (see MethodTable.h).
  [[nodiscard]] virtual const MethodTable& methods() const { return MethodTable::empty(); }
  /// Visits the bindings this component holds (buttons, sliders, animation events).
  virtual void forEachBinding(const BindingVisitor& /*visit*/) {}
  /// Lists the fields the scene sets, required or optional (see Wiring.h).
  virtual void declareWires(Wiring& /*wires*/) {}
  /// Class name, for messages.
  [[nodiscard]] virtual std::string_view typeName() const { return "Behaviour"; }

  [[nodiscard]] bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  /// Object active in the hierarchy and component enabled.
  [[nodiscard]] bool isLive() const { return live_; }

  [[nodiscard]] GameObject& gameObject() const { return *object_; }
  [[nodiscard]] Engine& engine() const { return *engine_; }
  [[nodiscard]] Time& time() const;
  [[nodiscard]] SettingsStore& prefs() const;
  [[nodiscard]] Random& random() const;
  [[nodiscard]] Device& device() const;
  [[nodiscard]] Analytics& analytics() const;

  /// Runs method `name` of this component after `seconds` of game time. The call
  /// survives the object being hidden and ends when the object is destroyed.
  /// An unknown name throws when the call is made; code that knows the method
  /// uses the member-pointer form below, and code that reads the name from a
  /// table declares it (Wiring::callsByName) so the scene's build checks it.
  void invoke(std::string_view name, float seconds);
  /// The same for a method named by member pointer
  /// (`invoke<&ManagerScript::CashFalfi>(1.1f)`): a misspelt name does not compile.
  template <auto M>
  void invoke(float seconds) {
    using C = typename MemberOf<decltype(M)>::Class;
    static const Method method{
        std::string{}, [](Behaviour& b, const std::string&) { (static_cast<C&>(b).*M)(); }, false};
    invokeMethod(method, seconds);
  }
  /// Runs method `name` now. An unknown name is a programming error (throws).
  void callMethod(std::string_view name, const std::string& arg = {});
  /// Starts a routine owned by this component; it runs at once up to its first wait.
  void startRoutine(Routine routine);

 protected:
  void movesBodies() { movesBody_ = true; }

 private:
  template <class T>
  struct MemberOf;
  template <class C>
  struct MemberOf<void (C::*)()> {
    using Class = C;
  };
  void invokeMethod(const Method& method, float seconds);

  friend class GameObject;
  friend class Engine;
  friend class PhysicsWorld;
  static constexpr std::uint32_t kNoSlot = ~std::uint32_t{0};
  GameObject* object_ = nullptr;
  Engine* engine_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool live_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool movesBody_ = false;
  std::uint32_t index_ = 0;  ///< position in the engine's component list

 public:
  /// How the engine calls FixedUpdate (0) and Update (1): a hook runs the
  /// class's own method on each component of a run of that class (null
  /// entries are skipped: they stopped during the pass). A class that keeps
  /// Behaviour's empty method has no hook, so the engine never lists it.
  using Hook = void (*)(Behaviour* const* run, std::size_t count);

 private:
  template <class T>
  friend void setHooks(T& component);
  static void virtualFixedUpdates(Behaviour* const* run, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (Behaviour* c = run[i]) c->FixedUpdate();
  }
  static void virtualUpdates(Behaviour* const* run, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      if (Behaviour* c = run[i]) c->Update();
  }
  Hook hooks_[2] = {&virtualFixedUpdates, &virtualUpdates};
  std::uint32_t callSlot_[2] = {kNoSlot, kNoSlot};  ///< place in the engine's call lists
  bool callQueued_[2] = {false, false};             ///< waiting to join a call list

 public:
  /// The trigger events a class has its own method for (OnTriggerEnter,
  /// OnTriggerStay, OnTriggerExit), one bit each. Physics tracks only the
  /// pairs whose objects hear any, and walks continuing contacts only for
  /// objects that hear stays.
  enum Hears : std::uint8_t { kHearsEnter = 1, kHearsStay = 2, kHearsExit = 4, kHearsAll = 7 };

 private:
  std::uint8_t hears_ = kHearsAll;  ///< what setHooks found; every event when unknown
  bool collider_ = false;           ///< a Collider (set when the engine enrols it)
};

/// Fills in the hooks of a component of exactly class T (GameObject::addComponent).
/// A method the class hides from view (declared private) goes through the
/// virtual call.
template <class T>
void setHooks(T& component) {
  Behaviour& b = component;
  using Event = void (Behaviour::*)(GameObject&);
  b.hears_ = 0;
  if constexpr (requires { &T::OnTriggerEnter; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), Event>)
      b.hears_ |= Behaviour::kHearsEnter;
  } else {
    b.hears_ |= Behaviour::kHearsEnter;
  }
  if constexpr (requires { &T::OnTriggerStay; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), Event>)
      b.hears_ |= Behaviour::kHearsStay;
  } else {
    b.hears_ |= Behaviour::kHearsStay;
  }
  if constexpr (requires { &T::OnTriggerExit; }) {
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), Event>)
      b.hears_ |= Behaviour::kHearsExit;
  } else {
    b.hears_ |= Behaviour::kHearsExit;
  }
  if constexpr (requires { &T::FixedUpdate; }) {
    if constexpr (std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>)
      b.hooks_[0] = nullptr;
    else
      b.hooks_[0] = [](Behaviour* const* run, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
          if (Behaviour* c = run[i]) static_cast<T*>(c)->T::FixedUpdate();
      };
  }
  if constexpr (requires { &T::Update; }) {
    if constexpr (std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>)
      b.hooks_[1] = nullptr;
    else
      b.hooks_[1] = [](Behaviour* const* run, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i)
          if (Behaviour* c = run[i]) static_cast<T*>(c)->T::Update();
      };
  }
}

/// Declares typeName() and methods() for a component class. Use it first in
/// the class body and define the table in the .cpp with MINIMART_METHODS.
/// It leaves the access as a class body begins, private, so what follows it
/// states its own `public:` as in any class.
#define MINIMART_COMPONENT(Class)                          \
 public:                                                   \
  std::string_view typeName() const override {             \
    return #Class;                                         \
  }                                                        \
  const ::platform::MethodTable& methods() const override; \
  static const ::platform::MethodTable& methodTable();     \
                                                           \
 private:

/// As MINIMART_COMPONENT for one class that serves several named components
/// (one per product kind): `nameExpr` is the name this object goes by, read
/// from its own data (the kind's catalogue row).
#define MINIMART_COMPONENT_NAMED(Class, nameExpr)          \
 public:                                                   \
  std::string_view typeName() const override {             \
    return nameExpr;                                       \
  }                                                        \
  const ::platform::MethodTable& methods() const override; \
  static const ::platform::MethodTable& methodTable();     \
                                                           \
 private:

/// As MINIMART_METHODS, then `more(table)` adds the entries made in code
/// (MethodTable::add), such as one per product kind named by the catalogue.
#define MINIMART_METHODS_AND(Class, more, ...)                    \
  const ::platform::MethodTable& Class::methods() const {         \
    return methodTable();                                         \
  }                                                               \
  const ::platform::MethodTable& Class::methodTable() {           \
    static const ::platform::MethodTable table = [] {             \
      auto t = ::platform::MethodTable::of<Class>({__VA_ARGS__}); \
      more(t);                                                    \
      return t;                                                   \
    }();                                                          \
    return table;                                                 \
  }

#define MINIMART_METHODS(Class, ...)                       \
  const ::platform::MethodTable& Class::methods() const {  \
    return methodTable();                                  \
  }                                                        \
  const ::platform::MethodTable& Class::methodTable() {    \
    static const ::platform::MethodTable table =           \
        ::platform::MethodTable::of<Class>({__VA_ARGS__}); \
    return table;                                          \
  }

}  // namespace platform
