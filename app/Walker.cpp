/*
 * Turns a walk to a named object into joystick input. begin looks up the target and lays a route
 * through the walkway points, ending at the target's own position. Each steer call then drops the
 * points already reached and aims the stick at the next, so the engine has to be stepped between
 * calls. walkTo runs that loop itself and gives up on a time limit.
 */
#include "app/Walker.h"

#include <cmath>
#include <limits>

#include "platform/GameObject.h"
#include "platform/Physics.h"

namespace app {

using platform::GameObject;

namespace {
constexpr float kArrive = 0.12f;       ///< metres: close enough to a walkway point
constexpr double kGiveUpSeconds = 60;  ///< game seconds before a walk fails

// Height is dropped, so distances are measured on the ground and world z becomes the stick's y.
glm::vec2 flat(glm::vec3 v) {
  return {v.x, v.z};
}

// A tie keeps the lower index. An empty list also gives 0, so the caller must check for that
// first.
std::size_t nearest(const std::vector<glm::vec3>& pts, glm::vec3 p) {
  std::size_t best = 0;
  float bestD = std::numeric_limits<float>::max();
  for (std::size_t i = 0; i < pts.size(); ++i) {
    const float d = glm::length(flat(pts[i] - p));
    if (d < bestD) {
      bestD = d;
      best = i;
    }
  }
  return best;
}
}  // namespace

Walker::Walker(std::vector<glm::vec3> walkway) : walkway_(std::move(walkway)) {}

GameObject* Walker::player(platform::Engine& engine) {
  // The current scene may be null and is searched before the persistent one, so its active player
  // wins.
  for (const platform::Scene* s :
       {static_cast<const platform::Scene*>(engine.scene()),
        static_cast<const platform::Scene*>(&engine.persistentScene())}) {
    if (!s) continue;
    for (const auto& o : s->objects())
      if (o->activeInHierarchy() && o->tag() == "Player") return o.get();
  }
  return nullptr;
}

bool Walker::begin(platform::Engine& engine, const std::string& target, std::string& why) {
  // Clearing first means a failed begin leaves no old route behind, and walking() is false.
  route_.clear();
  target_ = engine.find(target);
  if (!target_) {
    why = "no object named '" + target + "'";
    return false;
  }
  GameObject* me = player(engine);
  if (!me) {
    why = "no cashier to steer";
    return false;
  }
  // The position is read once, so a target that moves later is not followed.
  const glm::vec3 goal = target_->position();
  if (!walkway_.empty()) {
    // Follow the walkway from the point nearest the cashier to the point
    // nearest the goal, then straight to the goal.
    const std::size_t from = nearest(walkway_, me->position());
    const std::size_t to = nearest(walkway_, goal);
    // The walkway is followed in either direction. From 3 to 1, i starts at 4 and the test lowers
    // it before each use, giving 3, 2, 1; this also stops correctly at 0 with an unsigned index.
    if (from <= to)
      for (std::size_t i = from; i <= to; ++i) route_.push_back(walkway_[i]);
    else
      for (std::size_t i = from + 1; i-- > to;) route_.push_back(walkway_[i]);
  }
  route_.push_back(goal);
  return true;
}

bool Walker::steer(platform::Engine& engine) {
  GameObject* me = player(engine);
  if (route_.empty() || !me) {
    engine.input().stick = {0, 0};
    return true;
  }
  // Holding the till locks the cashier in place: the walk is over.
  if (auto* body = me->getComponent<platform::Rigidbody>(); body && body->isKinematic) {
    route_.clear();
    engine.input().stick = {0, 0};
    return true;
  }
  // Several close points can go in one call. What remains is at least kArrive away, so the
  // division by len below is never by zero.
  while (!route_.empty() && glm::length(flat(route_.front() - me->position())) < kArrive)
    route_.erase(route_.begin());
  if (route_.empty()) {
    engine.input().stick = {0, 0};
    return true;
  }
  glm::vec2 d = flat(route_.front() - me->position());
  const float len = glm::length(d);
  // Slow down on the last few centimetres so a 60 Hz step does not overshoot.
  const float strength = std::min(1.0f, len / 0.35f + 0.15f);
  engine.input().stick = d / len * strength;
  return false;
}

void Walker::cancel(platform::Engine& engine) {
  route_.clear();
  engine.input().stick = {0, 0};
}

bool Walker::walkTo(platform::Engine& engine, const std::string& target, double dt,
                    std::string& why) {
  if (!begin(engine, target, why)) return false;
  const platform::Micros gameStart = engine.time().gameNowMicros();
  const platform::Micros realStart = engine.time().realNowMicros();
  const platform::Micros giveUp = platform::toMicros(kGiveUpSeconds);
  while (!steer(engine)) {
    const platform::Micros game = engine.time().gameNowMicros() - gameStart;
    // Game time stands still while paused, so 120 s of real time also ends the loop.
    if (game > giveUp || engine.time().realNowMicros() - realStart > 2 * giveUp) {
      cancel(engine);
      why = "did not reach '" + target + "' within 60 s of game time" +
            (engine.time().timeScale() == 0 ? " (the game is paused)" : "");
      return false;
    }
    engine.step(dt);
  }
  engine.step(dt);  // let the arrival's trigger events land
  return true;
}

}  // namespace app
