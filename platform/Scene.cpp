/*
 * Creates a scene's objects, finds them by name or path, and links bindings to the methods they
 * name. create and find share a name index that is filled lazily, so a stale index costs one
 * rebuild at the next plain-name lookup. resolveBindings has to run before a Binding can do
 * anything, because fire silently skips one whose component and method resolve has not filled in.
 */
#include "platform/Scene.h"

#include "platform/Engine.h"
#include "platform/Wiring.h"

namespace platform {

void Binding::fire() const {
  if (resolved && component) resolved->call(*component, argument);
}

Scene::Scene(Engine& engine, int number, std::string name)
    : engine_(&engine), number_(number), name_(std::move(name)) {}

Scene::~Scene() = default;

GameObject& Scene::create(std::string name, GameObject* parent, bool active) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  // A stale index is left alone, since find rebuilds it from objects_. try_emplace keeps an
  // existing entry, so of two objects with one name the earlier stays the answer.
  if (!byNameDirty_) byName_.try_emplace(o.name(), &o);
  ++engine_->namesVersion_;
  o.activeSelf_ = active;
  if (parent) o.setParent(parent);
  // Tested last, once the flag and parent are set. While built_ is false nothing is activated
  // here.
  if (built_ && active && (!parent || parent->activeInHierarchy_)) engine_->objectActivated(o);
  return o;
}

GameObject* Scene::find(std::string_view nameOrPath) const {
  const auto slash = nameOrPath.find('/');
  if (slash == std::string_view::npos) {
    if (byNameDirty_) {
      byName_.clear();
      for (const auto& o : objects_)
        if (!o->destroyed_) byName_.try_emplace(o->name(), o.get());
      byNameDirty_ = false;
    }
    auto it = byName_.find(nameOrPath);
    return it == byName_.end() ? nullptr : it->second;
  }
  // "A/B/C": the first object named A that has a child B with a child C.
  const std::string_view head = nameOrPath.substr(0, slash);
  const std::string_view rest = nameOrPath.substr(slash + 1);
  // For "A/B/C" head is "A" and rest is "B/C". Objects at any depth can match the head, and one
  // without the rest is passed over for a later namesake.
  for (const auto& o : objects_) {
    if (o->destroyed_ || o->name() != head) continue;
    if (GameObject* found = o->findChild(rest)) return found;
  }
  return nullptr;
}

GameObject& Scene::get(std::string_view nameOrPath) const {
  if (GameObject* o = find(nameOrPath)) return *o;
  throw SceneBuildError("scene '" + name_ + "': no object named '" + std::string(nameOrPath) + "'");
}

void Scene::resolve(Binding& b, const GameObject& owner) {
  if (!b.target)
    throw SceneBuildError(owner.path() + ": binding of method '" + b.method +
                          "' has no target object");
  // The first component that publishes the method wins; a later one with the same method name is
  // not bound.
  for (const auto& c : b.target->components()) {
    if (const Method* m = c->methods().find(b.method)) {
      b.component = c.get();
      b.resolved = m;
      return;
    }
  }
  throw SceneBuildError(owner.path() + ": no component on '" + b.target->path() +
                        "' has a public method '" + b.method + "'");
}

void Scene::resolveBindings() {
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    GameObject& o = *objects_[i];
    for (const auto& c : o.components()) c->forEachBinding([&](Binding& b) { resolve(b, o); });
  }
}

void Scene::checkWires() const {
  std::string problems;
  std::size_t count = 0;
  for (const auto& o : objects_) {
    if (o->destroyed_) continue;
    for (const auto& c : o->components()) {
      Wiring w(*c);
      c->declareWires(w);
      for (const std::string& field : w.missing()) {
        problems +=
            "\n  " + o->path() + ": " + std::string(c->typeName()) + "." + field + " is not wired";
        ++count;
      }
      for (const std::string& method : w.unknownMethods()) {
        problems += "\n  " + o->path() + ": " + std::string(c->typeName()) + " calls a method '" +
                    method + "' that it does not publish";
        ++count;
      }
    }
  }
  // Both kinds of fault share one total: two empty wires and one unpublished method give "3 wiring
  // fault(s)".
  if (count)
    throw SceneBuildError("scene '" + name_ + "': " + std::to_string(count) +
                          " wiring fault(s):" + problems);
}

}  // namespace platform
