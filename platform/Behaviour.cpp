/*
 * Links a component to its engine: service getters, enabling, delayed calls and routines are
 * passed on to engine_, while callMethod runs the method directly. Apart from setEnabled, the
 * forwarding members use engine_ unchecked, so the component must belong to an engine first.
 */
#include "platform/Behaviour.h"

#include <stdexcept>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

namespace {
// Turns a service the engine was not given into an exception naming it, instead of a null
// dereference.
template <class T>
T& service(T* p, const char* what) {
  if (!p) throw std::logic_error(std::string("engine has no ") + what + " service");
  return *p;
}
}  // namespace

Time& Behaviour::time() const {
  return engine_->time();
}
SettingsStore& Behaviour::prefs() const {
  return service(engine_->services().prefs, "settings store");
}
Random& Behaviour::random() const {
  return service(engine_->services().random, "random");
}
Device& Behaviour::device() const {
  return service(engine_->services().device, "device");
}
Analytics& Behaviour::analytics() const {
  return service(engine_->services().analytics, "analytics");
}

void Behaviour::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the component is unattached or its object inactive, only the flag changes and the engine
  // is not told.
  if (engine_ && object_ && object_->activeInHierarchy()) engine_->componentEnabledChanged(*this);
}

static const Method& lookup(const Behaviour& b, std::string_view name) {
  const Method* m = b.methods().find(name);
  if (!m)
    throw std::logic_error(std::string(b.typeName()) + " on '" + b.gameObject().path() +
                           "' has no public method '" + std::string(name) + "'");
  return *m;
}

void Behaviour::invoke(std::string_view name, float seconds) {
  engine_->invoke(*this, lookup(*this, name), seconds);
}

void Behaviour::invokeMethod(const Method& method, float seconds) {
  engine_->invoke(*this, method, seconds);
}

void Behaviour::callMethod(std::string_view name, const std::string& arg) {
  // Runs at once, whether or not the component is live.
  lookup(*this, name).call(*this, arg);
}

void Behaviour::startRoutine(Routine routine) {
  engine_->startRoutine(*this, std::move(routine));
}

}  // namespace platform
