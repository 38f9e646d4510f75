/*
 * Keeps named parameters as floats and plays one clip on the fixed step. MoveBody advances time_,
 * apply() poses the target from the keys at that time, and then the events the step crossed fire
 * through their bindings. forEachBinding points those bindings at the animator's own object, and
 * OnEnable rewinds the clip when the object's activation count has changed.
 */
#include "platform/Animator.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace platform {

MINIMART_METHODS(Animator)

Animator::Param* Animator::param(std::string_view name) {
  for (auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}
const Animator::Param* Animator::param(std::string_view name) const {
  for (const auto& p : params_)
    if (p.name == name) return &p;
  return nullptr;
}

// Bools share storage with floats: true is stored as 1, and any non-zero float reads back as true.
void Animator::SetBool(std::string_view name, bool value) {
  SetFloat(name, value ? 1.0f : 0.0f);
}
bool Animator::GetBool(std::string_view name) const {
  return GetFloat(name) != 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (Param* p = param(name))
    p->value = value;
  else
    params_.push_back(Param{std::string(name), value});
}

float Animator::GetFloat(std::string_view name) const {
  const Param* p = param(name);
  return p ? p->value : 0.0f;
}

void Animator::setClip(Clip clip) {
  clip_ = std::move(clip);
  hasClip_ = true;
  keyTarget_ = nullptr;
  // The keys must already be in time order: the last one sets the least length here, and apply()
  // searches them by bisection.
  if (!clip_.keys.empty()) clip_.length = std::max(clip_.length, clip_.keys.back().time);
  for (auto& e : clip_.events) {
    clip_.length = std::max(clip_.length, e.time);
    e.binding.method = e.method;
  }
  time_ = 0.0f;
}

void Animator::addEvent(float time, std::string method) {
  ClipEvent e;
  e.time = time;
  e.method = method;
  e.binding.method = std::move(method);
  clip_.events.push_back(std::move(e));
  std::stable_sort(clip_.events.begin(), clip_.events.end(),
                   [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  clip_.length = std::max(clip_.length, time);
  hasClip_ = true;
}

void Animator::forEachBinding(const BindingVisitor& visit) {
  for (auto& e : clip_.events) {
    e.binding.target = &gameObject();
    visit(e.binding);
  }
}

void Animator::OnEnable() {
  // Shown again since it last ran: the clip starts over. Only switched off
  // and on: it resumes where it froze.
  const std::uint32_t shown = gameObject().activations();
  if (shown != shownSeen_ && hasClip_) {
    time_ = 0.0f;
    apply();
  }
  shownSeen_ = shown;
}

GameObject* Animator::keyTarget() {
  if (clip_.target.empty()) return &gameObject();
  // A path that finds nothing leaves the pointer null, so the search repeats at the next apply().
  if (!keyTarget_) keyTarget_ = gameObject().findChild(clip_.target);
  return keyTarget_;
}

void Animator::apply() {
  if (clip_.keys.empty()) return;
  GameObject* o = keyTarget();
  if (!o) return;
  const auto& k = clip_.keys;
  if (time_ <= k.front().time) {
    o->setLocalPosition(k.front().position);
    o->setLocalRotation(k.front().rotation);
    return;
  }
  if (time_ >= k.back().time) {
    o->setLocalPosition(k.back().position);
    o->setLocalRotation(k.back().rotation);
    return;
  }
  // Times at or beyond either end returned above, so there is a key on both sides. With keys at 0,
  // 1 and 3 and time_ 1.5, a is the key at 1, b the one at 3, and u is 0.25.
  auto it = std::upper_bound(k.begin(), k.end(), time_,
                             [](float t, const Keyframe& f) { return t < f.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  const float u = span > 0 ? (time_ - a.time) / span : 1.0f;
  o->setLocalPosition(glm::mix(a.position, b.position, u));
  o->setLocalRotation(glm::slerp(a.rotation, b.rotation, u));
}

void Animator::MoveBody(float dt) {
  if (!hasClip_ || clip_.length <= 0.0f) return;
  if (!clip_.loop && time_ >= clip_.length) return;
  const float from = time_;
  float to = time_ + dt;
  const bool wraps = clip_.loop && to >= clip_.length;
  const float end = wraps ? clip_.length : std::min(to, clip_.length);
  // The pose is set before events fire, so their methods find the object where this step puts it.
  time_ = end;
  apply();
  // Events in (from, end]; an event at 0 fires on the first advance.
  for (const auto& e : clip_.events) {
    if (!isLive()) return;  // an event switched the animator off or hid the object
    if ((e.time > from || (from == 0.0f && e.time == 0.0f)) && e.time <= end) e.binding.fire();
  }
  if (wraps && isLive()) {
    time_ = to - clip_.length;
    // A leftover longer than the clip restarts it: length 0.5 and to 1.2 leave 0.7, which is past
    // the end, so time_ becomes 0.
    if (time_ > clip_.length) time_ = 0.0f;
    apply();
  }
}

}  // namespace platform
