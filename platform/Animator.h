// Animation controllers: named bool/float parameters (what the window uses to
// pose figures), an enable switch, a root-motion switch and an optional clip.
//
// A clip is a transform track (key positions/rotations over time, local to
// the parent) plus events at times that call a method by name on the
// animator's own object. The track moves the animator's own object, or the
// descendant named by the clip's `target` (a door whose leaf swings while the
// door's volume stays put). Clips advance on the fixed step with the bodies, so
// trigger volumes see the movement. A clip restarts when its object is shown;
// disabling the animator freezes it where it is and enabling resumes it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Behaviour.h"

namespace platform {

struct Keyframe {
  float time = 0.0f;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct ClipEvent {
  float time = 0.0f;
  std::string method;
  Binding binding;  ///< resolved against the animator's own object at scene build
};

struct Clip {
  std::vector<Keyframe> keys;  ///< empty: no transform track
  std::vector<ClipEvent> events;
  float length = 0.0f;  ///< end of the clip; at least the last key's time
  bool loop = false;    ///< wrap to the start after the end (events fire each cycle)
  /// Path below the animator's object ("DoorLeaf", "Arm/Hand") of the object
  /// the keys move; empty: the animator's own object. A path that names no
  /// descendant moves nothing.
  std::string target;
};

class Animator final : public Behaviour {
  MINIMART_COMPONENT(Animator)
 public:
  void SetBool(std::string_view name, bool value);
  [[nodiscard]] bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;

  bool applyRootMotion = true;

  void setClip(Clip clip);
  [[nodiscard]] bool hasClip() const { return hasClip_; }
  [[nodiscard]] const Clip& clip() const { return clip_; }
  [[nodiscard]] float clipTime() const { return time_; }
  [[nodiscard]] bool clipFinished() const {
    return hasClip_ && !clip_.loop && time_ >= clip_.length;
  }
  /// Adds an event at `time` calling `method` on this object's components.
  void addEvent(float time, std::string method);

  void OnEnable() override;
  void forEachBinding(const BindingVisitor& visit) override;
  void MoveBody(float dt) override;
  Animator() {
    movesBodies();
    params_.reserve(8);  // the game's figures use a few; set ones need no memory mid-frame
  }

  struct Param {
    std::string name;
    float value;
  };
  [[nodiscard]] const std::vector<Param>& params() const { return params_; }

 private:
  void apply();
  GameObject* keyTarget();
  Param* param(std::string_view name);
  [[nodiscard]] const Param* param(std::string_view name) const;

  std::vector<Param> params_;
  Clip clip_;
  bool hasClip_ = false;
  GameObject* keyTarget_ = nullptr;  ///< resolved from clip_.target on first use
  float time_ = 0.0f;
  std::uint32_t shownSeen_ = 0;  ///< the object's activation count at the last OnEnable
};

}  // namespace platform
