#include "app/HintFollower.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/GameHost.h"
#include "frontend/Snapshot.h"
#include "platform/Engine.h"
#include "progress/Keys.h"
#include "progress/ObjectNames.h"
#include "scenes/Scenes.h"

namespace app {

namespace names = progress::names;

namespace {

using frontend::LayoutEntry;
using frontend::LayoutReport;

glm::vec2 centre(const LayoutEntry& e) {
  return {e.rect.x + 0.5f * e.rect.z, e.rect.y + 0.5f * e.rect.w};
}

bool under(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

/// The drawing order of the dim under the topmost modal panel; -1 for none.
int dimOrder(const LayoutReport& screen) {
  for (const LayoutEntry& e : screen.elements)
    if (e.name == "Dim") return e.order;
  return -1;
}

/// The topmost entry named `name` that is not beneath the dim.
const LayoutEntry* findOnTop(const LayoutReport& screen, const std::string& name) {
  const int dim = dimOrder(screen);
  const LayoutEntry* found = nullptr;
  for (const LayoutEntry& e : screen.elements)
    if (e.name == name && e.order > dim && (!found || e.order > found->order)) found = &e;
  return found;
}

}  // namespace

void HintFollower::render(platform::Engine& e) {
  frontend::Snapshot::Pointer p{pointer_, true};
  shot_.render(e, dragging_ ? &p : nullptr);
  stick_ = shot_.stick();
}

void HintFollower::release(platform::Engine& e) {
  if (!dragging_) return;
  frontend::Snapshot::Pointer up{pointer_, false};
  shot_.render(e, &up);
  dragging_ = false;
  stick_ = glm::vec2(0.0f);
}

void HintFollower::press(platform::Engine& e, const LayoutEntry& control) {
  release(e);
  frontend::Snapshot::Pointer p{centre(control), true};
  shot_.render(e, &p);
  p.down = false;
  shot_.render(e, &p);
  stick_ = glm::vec2(0.0f);
  pressed_.push_back(control.name);
}

void HintFollower::steer(platform::Engine& e, const LayoutReport& screen,
                         const LayoutEntry& towards) {
  const LayoutEntry* stick = nullptr;
  const LayoutEntry* figure = nullptr;
  for (const LayoutEntry& el : screen.elements) {
    if (el.control && el.clickable && (el.name == "jystick" || el.name == "Stick")) stick = &el;
    if (el.name == "Cashier" && !el.control) figure = &el;
  }
  if (!stick || !figure) return release(e);
  // From the figure's feet to the sign, as the screen shows it: screen up is
  // forward for the stick.
  const glm::vec2 feet(figure->rect.x + 0.5f * figure->rect.z, figure->rect.y + figure->rect.w);
  glm::vec2 d = centre(towards) - feet;
  if (glm::length(d) < 1.0f) return release(e);
  d = glm::normalize(d);
  const glm::vec2 middle = centre(*stick);
  const float radius = 0.5f * std::min(stick->rect.z, stick->rect.w);
  if (!dragging_) {  // take the stick where it stands
    dragging_ = true;
    pointer_ = middle;
    render(e);
  }
  pointer_ = middle + d * (0.9f * radius);
  render(e);
}

void HintFollower::look(platform::Engine& e) {
  render(e);
  const LayoutReport& screen = shot_.layout();
  const int dim = dimOrder(screen);
  // The hint: a text that leads somewhere, not beneath a dim.
  const LayoutEntry* hint = nullptr;
  for (const LayoutEntry& el : screen.elements)
    if (!el.pointsAt.empty() && el.order > dim && (!hint || el.order > hint->order)) hint = &el;
  hint_ = hint ? hint->text : std::string();
  target_ = hint ? hint->pointsAt : std::string();
  if (hint) {
    asking_.clear();
    const LayoutEntry* target = findOnTop(screen, hint->pointsAt);
    if (!target) return release(e);  // not in sight: wait for it
    if (target->control) {
      if (target->clickable) press(e, *target);
      return;
    }
    return steer(e, screen, *target);
  }
  release(e);
  // No hint: a panel that asks something is read, then answered with its first control.
  const LayoutEntry* modal = nullptr;
  for (const LayoutEntry& el : screen.elements)
    if (el.modal && (!modal || el.order > modal->order)) modal = &el;
  if (!modal) return asking_.clear();
  const double now = e.time().realtime();
  if (asking_ != modal->path) {
    asking_ = modal->path;
    askedAt_ = now;
    return;
  }
  if (now - askedAt_ < kReadSeconds) return;
  for (const LayoutEntry& el : screen.elements)
    if (el.control && el.clickable && under(el.path, modal->path)) {
      asking_.clear();
      return press(e, el);
    }
}

const std::vector<std::string>& firstShiftMilestones() {
  static const std::vector<std::string> names{
      "consent answered", "first order placed", "first delivery shelved", "till taken",
      "first sale",       "task complete",      "first taxed summary"};
  return names;
}

FollowResult followHints(GameHost& host, frontend::Snapshot& shot, const FollowOptions& o) {
  namespace keys = progress::keys;
  platform::Engine& e = host.engine();
  constexpr double kFrame = 1.0 / 60.0;
  const int steps[] = {0,
                       keys::kTutorialStock,
                       keys::kTutorialShelved,
                       keys::kTutorialTill,
                       keys::kTutorialCash,
                       keys::kTutorialTask,
                       keys::kTutorialSummary};
  const auto& names = firstShiftMilestones();
  HintFollower player(shot);
  FollowResult r;
  std::vector<bool> seen(names.size(), false);
  double playAt = -1.0, nextLook = 0.0, lastProgress = 0.0;
  std::size_t pressedSeen = 0;
  std::string traced;
  std::vector<std::string> hintsShot;
  const auto shoot = [&](const std::string& name) {
    if (o.shotsDir.empty()) return std::string();
    std::filesystem::create_directories(o.shotsDir);
    std::string file = o.shotsDir + "/" + o.shotsPrefix + name + ".png";
    std::replace(file.begin() + static_cast<std::ptrdiff_t>(o.shotsDir.size()), file.end(), ' ',
                 '-');
    player.render(e);
    std::string error;
    return shot.savePng(file, &error) ? file : std::string();
  };

  e.loadSceneNow(scenes::kSplash);
  while (e.time().realtime() < o.limitSeconds) {
    const double now = e.time().realtime();
    if (now >= nextLook) {
      nextLook = now + HintFollower::kLookSeconds;
      player.look(e);
      if (player.hint() != traced) {
        traced = player.hint();
        if (std::getenv("MINIMART_FOLLOW_TRACE"))
          std::fprintf(stderr, "%.2f hint \"%s\" -> %s\n", e.time().time(), traced.c_str(),
                       player.target().c_str());
        if (o.shotPerHint && !traced.empty() &&
            std::find(hintsShot.begin(), hintsShot.end(), traced) == hintsShot.end()) {
          hintsShot.push_back(traced);
          char n[8];
          std::snprintf(n, sizeof n, "h%02zu-", hintsShot.size());
          shoot(n + player.target());
        }
      }
      for (; pressedSeen < player.pressed().size(); ++pressedSeen)
        if (playAt < 0 && player.pressed()[pressedSeen] == names::kPlayBtn)
          playAt = e.time().time();
    }
    e.input().stick = player.stick();
    e.step(kFrame);

    const int learnt = host.prefs().getInt(keys::kTutorial);
    const auto consent = host.ads().consentStatus();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (seen[i]) continue;
      const bool done = i == 0 ? consent == platform::ConsentStatus::Obtained ||
                                     consent == platform::ConsentStatus::NotRequired
                               : playAt >= 0 && (learnt & steps[i]) == steps[i];
      if (!done) continue;
      seen[i] = true;
      r.reached.push_back(
          {names[i], e.time().time(), playAt < 0 ? -1.0 : e.time().time() - playAt});
      lastProgress = e.time().realtime();
      shoot(std::to_string(i + 1) + "-" + names[i]);
    }
    if (r.reached.size() == names.size()) break;
    if (e.time().realtime() - lastProgress > o.stuckSeconds) break;
  }
  r.pressed = player.pressed();
  bool inOrder = r.reached.size() == names.size();
  for (std::size_t i = 0; inOrder && i < names.size(); ++i) inOrder = r.reached[i].name == names[i];
  r.ok = inOrder;
  if (!r.ok) {
    std::ostringstream why;
    const std::string next =
        r.reached.size() < names.size() ? names[r.reached.size()] : "the milestones in order";
    why << "stuck before " << next << " at " << e.time().realtime() << " s, reading \""
        << player.hint() << "\" (leads to \"" << player.target() << "\")";
    r.stuck = why.str();
    r.stuckShot = shoot("stuck");
  }
  return r;
}

}  // namespace app
