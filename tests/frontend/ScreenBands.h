// Checks of a layout file against the game that drew it: which band each
// element is in is known from its object, found by the path the file names.
// Nothing but the topmost modal panel's own elements and notices is drawn
// over that panel's dim, and a notice hides no other notice, no hint, no
// panel's title and no control a player could click.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Ui.h"
#include "tests/frontend/LayoutFile.h"

namespace testing_support {

/// The shown object at `path` (names from the root joined by '/'), in the
/// engine's scene or its persistent one; null when there is none.
inline platform::GameObject* objectAt(platform::Engine& e, const std::string& path) {
  std::vector<std::string> names;
  for (std::size_t at = 0;;) {
    const std::size_t slash = path.find('/', at);
    names.push_back(path.substr(at, slash == std::string::npos ? std::string::npos : slash - at));
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  for (const platform::Scene* scene : {e.scene(), &e.persistentScene()}) {
    if (!scene) continue;
    for (const auto& root : scene->objects()) {
      if (root->parent() || root->name() != names.front() || !root->activeInHierarchy()) continue;
      platform::GameObject* o = root.get();
      for (std::size_t k = 1; o && k < names.size(); ++k) {
        platform::GameObject* next = nullptr;
        for (platform::GameObject* c : o->children())
          if (c->name() == names[k] && c->activeInHierarchy()) next = c;
        o = next;
      }
      if (o) return o;
    }
  }
  return nullptr;
}

/// The band `o` is drawn in: that of its own or its nearest ancestor's ScreenLayer.
inline platform::Layer bandOf(const platform::GameObject* o) {
  for (; o; o = o->parent())
    if (const auto* l = o->getComponent<platform::ScreenLayer>(); l && l->enabled())
      return l->layer;
  return platform::Layer::Hud;
}

inline bool underPath(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

inline bool overlap(const double a[4], const double b[4]) {
  constexpr double kSlack = 0.5;
  return a[0] + kSlack < b[0] + b[2] && b[0] + kSlack < a[0] + a[2] &&
         a[1] + kSlack < b[1] + b[3] && b[1] + kSlack < a[1] + a[3];
}

inline bool endsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

/// Stacking faults on the screen `f` describes, one line each; empty when all is well.
inline std::vector<std::string> stackingProblems(const LayoutFile& f, platform::Engine& e) {
  std::vector<std::string> out;
  const LayoutElement* dim = f.find("Dim");
  const LayoutElement* topModal = nullptr;
  for (const auto& el : f.elements)
    if (el.modal && (!topModal || el.order > topModal->order)) topModal = &el;
  if (dim && topModal) {
    for (const auto& el : f.elements) {
      if (el.order <= dim->order || &el == topModal || underPath(el.path, topModal->path)) continue;
      if (bandOf(objectAt(e, el.path)) == platform::Layer::Notice) continue;
      out.push_back(el.path + ": drawn over the modal panel " + topModal->path);
    }
  }
  // The notices, each by the element that puts it in its band.
  std::vector<const LayoutElement*> notices;
  for (const auto& el : f.elements) {
    const platform::GameObject* o = objectAt(e, el.path);
    const auto* layer = o ? o->getComponent<platform::ScreenLayer>() : nullptr;
    if (layer && layer->enabled() && layer->layer == platform::Layer::Notice)
      notices.push_back(&el);
  }
  for (const LayoutElement* n : notices) {
    for (const auto& el : f.elements) {
      if (&el == n || underPath(el.path, n->path) || underPath(n->path, el.path)) continue;
      if (!overlap(n->rect, el.rect)) continue;
      const bool notice =
          std::find(notices.begin(), notices.end(), &el) != notices.end() && el.order != n->order;
      const bool hint = el.name.rfind("AllText", 0) == 0 || el.name == "GuideHint";
      const bool title = endsWith(el.name, "Title");
      if (notice && el.order < n->order) out.push_back(n->path + ": over the notice " + el.path);
      if (hint) out.push_back(n->path + ": over the hint " + el.path);
      if (title) out.push_back(n->path + ": over the title " + el.path);
      if (el.clickable && el.order < n->order)
        out.push_back(n->path + ": over the control " + el.path);
    }
  }
  return out;
}

}  // namespace testing_support
