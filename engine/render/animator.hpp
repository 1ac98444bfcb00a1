#pragma once
// A small animation state machine driven by named triggers.
//
// A controller is data, content/animations/<name>.json:
//   {
//     "defaultState": "Idle",
//     "states": {
//       "Idle": {"length": 1, "loop": true, "tracks": [...]},
//       "Open": {"length": 0.5, "tracks": [
//         {"path": "Lid", "property": "rotation", "keys": [[0, 0], [0.5, 90]]},
//         {"path": "", "property": "color", "keys": [[0, "#ffffff"], [0.5, [1, 0, 0, 1]]]},
//         {"path": "Lamp", "property": "active", "keys": [[0, false], [0.25, true]]},
//         {"path": "", "property": "sprite", "keys": [[0, "crate"], [0.25, "barrel"]]}]}
//     },
//     "transitions": [
//       {"from": "Idle", "to": "Open", "trigger": "Open"},
//       {"from": "Any", "to": "Idle", "trigger": "Reset"},
//       {"from": "Open", "to": "Idle", "exitTime": 1}
//     ]
//   }
// Properties: "position" ([x, y] or [x, y, z], local), "rotation" (degrees,
// local), "scale", "color" (the first component of the target with a colour
// field named "color": sprite renderers and UI graphics), "sprite" (the
// target's SpriteRenderer), "active" (the target object), or "Type.field": a
// number field of the target's first component of that type (for example
// "Balance.restingAngle", so a pose can steer what physics drives instead of
// overwriting the transform physics owns). Numbers and vectors
// are interpolated linearly; sprites and active states step. "path" is a
// child path from the animator's object; "" is the object itself.
// "exitTime" is in multiples of the state's length. A transition from "Any"
// into the state already playing only uses up its trigger.
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

struct Sprite;

enum class AnimProperty { Position, Rotation, Scale, Color, Sprite, Active, Field };

struct AnimKey {
  float time = 0;
  Vec3 vec;                  // position, scale; rotation and field numbers in x
  Color color;
  std::shared_ptr<Sprite> sprite;
  bool active = true;
};

struct AnimTrack {
  std::string path;
  AnimProperty property = AnimProperty::Position;
  std::string component, field;  // for AnimProperty::Field
  std::vector<AnimKey> keys;  // sorted by time
};

struct AnimState {
  std::string name;
  float length = 1;
  bool loop = false;
  float speed = 1;
  std::vector<AnimTrack> tracks;
};

struct AnimTransition {
  std::string from;     // a state name or "Any"
  std::string to;
  std::string trigger;  // empty: taken on exitTime
  float exitTime = -1;  // in state lengths; below 0: none
};

struct AnimatorController {
  std::string name;
  std::string defaultState;
  std::vector<AnimState> states;
  std::vector<AnimTransition> transitions;

  const AnimState* FindState(const std::string& n) const;
  // content/animations/<name>.json, loaded once; null with an error line naming file and field.
  static std::shared_ptr<AnimatorController> Find(const std::string& name);
  // Parses a controller; errors name `file` and the field.
  static std::shared_ptr<AnimatorController> Parse(const std::string& name, const Json& j, const std::string& file,
                                                   std::string* error);
  static const char* AssetKind() { return "animator controller"; }
  static void ClearCache();
};

class Animator : public Behaviour {
  RB_COMPONENT(Animator, Behaviour)
 public:
  static void Describe(TypeInfo& t);

  std::shared_ptr<AnimatorController> runtimeAnimatorController;
  float speed = 1;
  // Scaled time (false) or real time (true), as menus that animate while paused need.
  bool unscaledTime = false;

  // Triggers are kept until a transition uses them; without a controller they are ignored.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);
  // Jumps to a state and starts it from the beginning.
  void Play(const std::string& stateName);
  const std::string& currentState() const { return state_; }
  bool IsInState(const std::string& n) const { return state_ == n; }
  // Seconds into the current state / its length.
  float normalizedTime() const;
  float stateTime() const { return stateTime_; }
  const std::vector<std::string>& pendingTriggers() const { return triggers_; }
  // Goes on from part-way through a state with triggers still waiting (a
  // saved scene loaded); an unknown state is left for the default one.
  void Resume(const std::string& stateName, float stateTime, std::vector<std::string> triggers);

  // Advances by dt and writes the tracks (called by the AnimatorSystem).
  void Advance(float dt);
  void Awake() override;

 private:
  void Enter(const std::string& name);
  void Apply();
  // What each track of the current state writes to, found by name once
  // instead of every frame; found again when the target is gone or no longer
  // where the path put it.
  struct Bound {
    Ref<Component> target;  // the transform, or for a field track its component
    const FieldInfo* field = nullptr;
    int depth = 0;  // levels from this animator's transform down to the target
  };
  Component* Target(Bound& b, const AnimTrack& tr);
  std::vector<Bound> bound_;
  const AnimState* boundState_ = nullptr;
  // Held so that a replaced controller's states cannot be mistaken for the new one's.
  std::shared_ptr<AnimatorController> boundController_;
  std::vector<std::string> triggers_;
  std::string state_;
  float stateTime_ = 0;
  bool entered_ = false;
};

// Runs animators in LateFrame (after LateUpdate), before drawing.
class AnimatorSystem : public System {
 public:
  void LateFrame(World& w) override;
  static AnimatorSystem& Ensure(World& w);
};

}  // namespace eng
