/*
 * Loads animator controllers from JSON and plays them on scene objects. Parse turns the data into
 * states, sorted key tracks and transitions, and Find puts a cache guarded by a mutex in front of
 * it. In LateFrame the system calls Advance on the enabled animators, which moves the state time,
 * takes at most one transition and ends in Apply. Apply samples the tracks at that time and writes
 * the values to targets that are bound by name once and checked again before use.
 */
#include "engine/render/animator.hpp"

#include <cmath>
#include <fstream>
#include <map>
#include <mutex>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

namespace {

// Thrown by the parsing helpers and turned into one error line in Parse. `where` is the place in
// the data, such as "states.Open.tracks[0].keys[1]", and is empty for the root.
struct ParseError {
  std::string where, what;
};

bool Num(const Json& j) { return j.is_number() && std::isfinite(j.get<double>()); }

AnimKey ParseKey(AnimProperty prop, const Json& k, const std::string& where) {
  if (!k.is_array() || k.size() != 2 || !Num(k[0])) throw ParseError{where, "expected [time, value]"};
  AnimKey key;
  key.time = k[0].get<float>();
  const Json& v = k[1];
  switch (prop) {
    case AnimProperty::Rotation:
    case AnimProperty::Field:
      if (!Num(v)) throw ParseError{where, prop == AnimProperty::Field ? "expected a number" : "expected a number of degrees"};
      key.vec = {v.get<float>(), 0, 0};
      break;
    case AnimProperty::Position:
    case AnimProperty::Scale:
      if (!v.is_array() || v.size() < 2 || v.size() > 3) throw ParseError{where, "expected [x, y] or [x, y, z]"};
      for (auto& e : v)
        if (!Num(e)) throw ParseError{where, "expected numbers"};
      // A missing z becomes 1 for scale and 0 for position: [2, 3] gives (2, 3, 1) or (2, 3, 0),
      // so two-number scales do not flatten the object.
      key.vec = {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : (prop == AnimProperty::Scale ? 1.0f : 0.0f)};
      break;
    case AnimProperty::Color: {
      std::string err;
      if (!ParseColor(v, key.color, err)) throw ParseError{where, err};
      break;
    }
    case AnimProperty::Sprite:
      // Null is a valid key: the sprite pointer stays empty, and Apply then clears the renderer's
      // sprite.
      if (v.is_null()) break;
      if (!v.is_string()) throw ParseError{where, "expected a sprite name"};
      // Looked up while parsing, so the key holds the sprite itself and one unknown name fails the
      // whole controller.
      key.sprite = Sprite::Find(v.get<std::string>());
      if (!key.sprite) throw ParseError{where, "no sprite named \"" + v.get<std::string>() + "\""};
      break;
    case AnimProperty::Active:
      if (!v.is_boolean()) throw ParseError{where, "expected true or false"};
      key.active = v.get<bool>();
      break;
  }
  return key;
}

AnimProperty ParseProperty(const Json& j, const std::string& where) {
  static const std::map<std::string, AnimProperty> names{
      {"position", AnimProperty::Position}, {"rotation", AnimProperty::Rotation}, {"scale", AnimProperty::Scale},
      {"color", AnimProperty::Color},       {"sprite", AnimProperty::Sprite},     {"active", AnimProperty::Active}};
  if (j.is_string()) {
    // get returns a temporary; binding it to a const reference keeps it alive to the end of the
    // block.
    const std::string& n = j.get<std::string>();
    if (auto it = names.find(n); it != names.end()) return it->second;
    // There must be text on both sides of the first dot: "Balance.restingAngle" is a field, ".x"
    // and "x." are errors. Only the form is tested here; Parse looks up the type and the field.
    if (auto dot = n.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < n.size()) return AnimProperty::Field;
  }
  throw ParseError{where, "expected one of position, rotation, scale, color, sprite, active or Type.field"};
}

// Feeds a colour to a reflected field: the field's own loader does the conversion.
class SilentContext : public LoadContext {
 public:
  // Apply uses this context while playing, where a message would repeat every frame. The colours
  // and numbers loaded through it hold no references, so both resolvers are empty.
  void Error(const std::string&) override {}
  void ResolveObject(const std::string&, std::function<void(Object*)>) override {}
  void ResolveComponent(const std::string&, const TypeInfo&, std::function<void(Component*)>) override {}
  int LayerByName(const std::string& n) override { return World::LayerByName(n); }
};

// Statics inside functions are built on first use, so a lookup made during static initialisation
// of another source still finds them ready.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<AnimatorController>>& Cache() {
  static std::map<std::string, std::shared_ptr<AnimatorController>> c;
  return c;
}

}  // namespace

// The result points into `states` and is valid only while that vector is unchanged; Animator keeps
// such a pointer in boundState_.
const AnimState* AnimatorController::FindState(const std::string& n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const std::string& name, const Json& j,
                                                              const std::string& file, std::string* error) {
  auto c = std::make_shared<AnimatorController>();
  c->name = name;
  // States are read first, because defaultState and the transitions are checked against their
  // names. The first error gives up the whole controller, so a caller gets a complete one or null.
  try {
    if (!j.is_object()) throw ParseError{"", "expected an object"};
    if (!j.contains("states") || !j["states"].is_object() || j["states"].empty())
      throw ParseError{"states", "expected an object of states"};
    for (auto& [sname, sj] : j["states"].items()) {
      std::string at = "states." + sname;
      if (!sj.is_object()) throw ParseError{at, "expected an object"};
      AnimState st;
      st.name = sname;
      if (sj.contains("length")) {
        // Must be above zero, since normalizedTime divides by it and looping wraps at it. The test
        // is on the float: 1e-60 becomes 0 and is refused.
        if (!Num(sj["length"]) || sj["length"].get<float>() <= 0) throw ParseError{at + ".length", "expected a positive number"};
        st.length = sj["length"].get<float>();
      }
      if (sj.contains("loop")) {
        if (!sj["loop"].is_boolean()) throw ParseError{at + ".loop", "expected true or false"};
        st.loop = sj["loop"].get<bool>();
      }
      if (sj.contains("speed")) {
        if (!Num(sj["speed"])) throw ParseError{at + ".speed", "expected a number"};
        st.speed = sj["speed"].get<float>();
      }
      if (sj.contains("tracks")) {
        if (!sj["tracks"].is_array()) throw ParseError{at + ".tracks", "expected an array"};
        for (size_t i = 0; i < sj["tracks"].size(); ++i) {
          auto& tj = sj["tracks"][i];
          std::string tat = at + ".tracks[" + std::to_string(i) + "]";
          if (!tj.is_object()) throw ParseError{tat, "expected an object"};
          AnimTrack tr;
          if (tj.contains("path")) {
            if (!tj["path"].is_string()) throw ParseError{tat + ".path", "expected a string"};
            tr.path = tj["path"].get<std::string>();
          }
          // A missing property is passed on as null and fails with the same message as a wrong
          // one.
          tr.property = ParseProperty(tj.value("property", Json()), tat + ".property");
          if (tr.property == AnimProperty::Field) {
            const std::string n = tj["property"].get<std::string>();
            // Split at the first dot, so "A.b.c" means the field "b.c" of A.
            tr.component = n.substr(0, n.find('.'));
            tr.field = n.substr(n.find('.') + 1);
            // Needs the component type to be registered already, so types must be registered
            // before controllers with field tracks are parsed.
            const TypeInfo* type = TypeRegistry::Find(tr.component);
            if (!type) throw ParseError{tat + ".property", "no component type named \"" + tr.component + "\""};
            const FieldInfo* fi = type->FindField(tr.field);
            if (!fi || !fi->typeName || (fi->typeName() != "float" && fi->typeName() != "int"))
              throw ParseError{tat + ".property", tr.component + " has no number field named \"" + tr.field + "\""};
          }
          if (!tj.contains("keys") || !tj["keys"].is_array() || tj["keys"].empty())
            throw ParseError{tat + ".keys", "expected a non-empty array of [time, value]"};
          for (size_t k = 0; k < tj["keys"].size(); ++k)
            tr.keys.push_back(ParseKey(tr.property, tj["keys"][k], tat + ".keys[" + std::to_string(k) + "]"));
          // Apply relies on this order. Keys with equal times keep their order in the file, which
          // allows a jump: with [0, 0], [1, 5], [1, 9] the value climbs towards 5 and is 9 from
          // time 1 on.
          std::stable_sort(tr.keys.begin(), tr.keys.end(), [](auto& a, auto& b) { return a.time < b.time; });
          st.tracks.push_back(std::move(tr));
        }
      }
      c->states.push_back(std::move(st));
    }
    if (j.contains("defaultState")) {
      if (!j["defaultState"].is_string() || !c->FindState(j["defaultState"].get<std::string>()))
        throw ParseError{"defaultState", "expected the name of a state"};
      c->defaultState = j["defaultState"].get<std::string>();
    } else {
      // There is a first state, because an empty "states" object was refused above.
      c->defaultState = c->states.front().name;
    }
    if (j.contains("transitions")) {
      if (!j["transitions"].is_array()) throw ParseError{"transitions", "expected an array"};
      for (size_t i = 0; i < j["transitions"].size(); ++i) {
        auto& tj = j["transitions"][i];
        std::string at = "transitions[" + std::to_string(i) + "]";
        if (!tj.is_object()) throw ParseError{at, "expected an object"};
        AnimTransition tr;
        if (!tj.contains("from") || !tj["from"].is_string()) throw ParseError{at + ".from", "expected a state name or \"Any\""};
        tr.from = tj["from"].get<std::string>();
        if (tr.from != "Any" && !c->FindState(tr.from)) throw ParseError{at + ".from", "no state named \"" + tr.from + "\""};
        if (!tj.contains("to") || !tj["to"].is_string() || !c->FindState(tj["to"].get<std::string>()))
          throw ParseError{at + ".to", "expected the name of a state"};
        tr.to = tj["to"].get<std::string>();
        if (tj.contains("trigger")) {
          if (!tj["trigger"].is_string()) throw ParseError{at + ".trigger", "expected a string"};
          tr.trigger = tj["trigger"].get<std::string>();
        }
        if (tj.contains("exitTime")) {
          if (!Num(tj["exitTime"])) throw ParseError{at + ".exitTime", "expected a number"};
          tr.exitTime = tj["exitTime"].get<float>();
        }
        // With neither, Advance could never take the transition. A negative exitTime counts as
        // none, like the default of -1.
        if (tr.trigger.empty() && tr.exitTime < 0) throw ParseError{at, "needs a trigger or an exitTime"};
        c->transitions.push_back(tr);
      }
    }
  } catch (const ParseError& e) {
    if (error) *error = file + ": " + (e.where.empty() ? "" : e.where + ": ") + e.what;
    return nullptr;
  } catch (const std::exception& e) {
    // Catches what the JSON library or the standard library throws, so the caller still gets null
    // and a message.
    if (error) *error = file + ": " + e.what();
    return nullptr;
  }
  return c;
}

std::shared_ptr<AnimatorController> AnimatorController::Find(const std::string& name) {
  {
    // The lock covers only the lookup, not the reading and parsing below. Two threads may
    // therefore load the same name at once; the later one replaces the cache entry and both
    // results stay usable. Failures are not cached, so the next call tries the file again.
    std::lock_guard lock(CacheMutex());
    if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  }
  std::string path = ContentDir() + "/animations/" + name + ".json";
  std::string text, error;
  ReadResult read = ReadFileBounded(path, text, error);
  if (read == ReadResult::Missing) return nullptr;
  if (read == ReadResult::Failed || !CheckJsonBounds(text, path, error)) {
    Log::Error(error);
    return nullptr;
  }
  // With exceptions off, bad text comes back as a discarded value, tested next. Comments in the
  // file are accepted.
  Json j = Json::parse(text, nullptr, /*allow_exceptions=*/false, /*ignore_comments=*/true);
  if (j.is_discarded()) {
    Log::Error(path + ": not valid JSON");
    return nullptr;
  }
  std::string err;
  auto c = Parse(name, j, path, &err);
  if (!c) {
    Log::Error(err);
    return nullptr;
  }
  std::lock_guard lock(CacheMutex());
  Cache()[name] = c;
  return c;
}

void AnimatorController::ClearCache() {
  std::lock_guard lock(CacheMutex());
  // Animators that hold a controller keep it through their shared pointer; only later calls to
  // Find read the files again.
  Cache().clear();
}

void Animator::Describe(TypeInfo& t) {
  t.field("runtimeAnimatorController", &Animator::runtimeAnimatorController);
  t.field("speed", &Animator::speed);
  t.field("unscaledTime", &Animator::unscaledTime);
  t.method("SetTrigger", &Animator::SetTrigger);
  t.method("ResetTrigger", &Animator::ResetTrigger);
  t.method("Play", &Animator::Play);
}

// The system is what calls Advance, so the first animator in a world makes sure there is one.
void Animator::Awake() { AnimatorSystem::Ensure(world()); }

void Animator::SetTrigger(const std::string& name) {
  if (!runtimeAnimatorController) return;
  // A name waits at most once: setting "Open" twice before a transition uses it opens once.
  for (auto& t : triggers_)
    if (t == name) return;
  triggers_.push_back(name);
}

void Animator::ResetTrigger(const std::string& name) { std::erase(triggers_, name); }

void Animator::Play(const std::string& stateName) {
  if (!runtimeAnimatorController || !runtimeAnimatorController->FindState(stateName)) return;
  Enter(stateName);
  // Shows the pose at time 0 at once, without waiting for the next LateFrame. An unknown state
  // returns earlier and leaves the current one playing.
  Apply();
}

void Animator::Resume(const std::string& stateName, float stateTime, std::vector<std::string> triggers) {
  // Replaced even if the state turns out to be unknown, so the default state can still react to
  // them.
  triggers_ = std::move(triggers);
  if (!runtimeAnimatorController || !runtimeAnimatorController->FindState(stateName)) return;
  Enter(stateName);
  // Comes after Enter, which sets the time to 0. Negative and non-finite times start at 0; times
  // beyond the length are kept, and Apply wraps or clamps them.
  stateTime_ = std::isfinite(stateTime) ? std::max(0.0f, stateTime) : 0.0f;
  Apply();
}

float Animator::normalizedTime() const {
  if (!runtimeAnimatorController) return 0;
  auto* s = runtimeAnimatorController->FindState(state_);
  // Not wrapped for looping states: 2.5 seconds into a state of length 1 gives 2.5.
  return s ? stateTime_ / s->length : 0;
}

void Animator::Enter(const std::string& name) {
  state_ = name;
  stateTime_ = 0;
  entered_ = true;
}

void Animator::Advance(float dt) {
  auto* c = runtimeAnimatorController.get();
  if (!c) return;
  // Covers the first frame and a newly assigned controller that lacks the current state. Parse
  // returns only controllers whose defaultState exists, which is why st is used below without a
  // null check.
  if (!entered_ || !c->FindState(state_)) Enter(c->defaultState);
  auto* st = c->FindState(state_);
  stateTime_ += dt * speed * st->speed;

  // At most one transition a frame keeps chains of triggers readable.
  for (auto& tr : c->transitions) {
    // The order in the file is the priority: the first transition that can be taken wins.
    if (tr.from != "Any" && tr.from != state_) continue;
    if (!tr.trigger.empty()) {
      auto it = std::find(triggers_.begin(), triggers_.end(), tr.trigger);
      if (it == triggers_.end()) continue;
      // The trigger stays pending until the time is reached: with exitTime 0.5 and length 2 it
      // waits until 1 second into the state.
      if (tr.exitTime >= 0 && stateTime_ < tr.exitTime * st->length) continue;
      // Used up before the test below, so a trigger aimed at the state already playing is spent
      // too. The loop then goes on, and a later transition may still be taken in this frame.
      triggers_.erase(it);
      // A trigger repeated every step must not restart a looping state it already shows.
      if (tr.from == "Any" && tr.to == state_) continue;
      Enter(tr.to);
      break;
    }
    // Reached only without a trigger. stateTime_ keeps growing while a state loops, so exitTime 3
    // lets it play three times. Enter sets the time to 0, so what ran over the limit is not
    // carried into the next state.
    if (tr.exitTime >= 0 && stateTime_ >= tr.exitTime * st->length) {
      Enter(tr.to);
      break;
    }
  }
  // Runs after the transitions, so a state entered in this frame shows its first pose in the same
  // frame.
  Apply();
}

Component* Animator::Target(Bound& b, const AnimTrack& tr) {
  // A kept target counts only if it is alive and b.depth steps up its parents end at this
  // animator. A target two levels down that is moved to another object fails the walk and is
  // looked up again.
  if (Component* c = b.target.get(); c && !c->IsDestroyed() && !c->gameObject().IsDestroyed()) {
    const Transform* t = &c->transform();
    for (int i = 0; i < b.depth && t; ++i) t = t->parent();
    if (t == &transform()) return c;
  }
  // Cleared before the lookup, so a failure leaves an empty binding and the next Apply searches
  // again. A child created later is found that way.
  b = Bound{};
  Transform* t = tr.path.empty() ? &transform() : transform().Find(tr.path);
  if (!t) return nullptr;
  for (const Transform* up = t; up && up != &transform(); up = up->parent()) ++b.depth;
  Component* target = t;
  if (tr.property == AnimProperty::Field) {
    target = nullptr;
    for (auto& comp : t->gameObject().components()) {
      // The type name must match exactly, so a component of a derived type is not taken for its
      // base.
      if (comp->IsDestroyed() || comp->Type().name != tr.component) continue;
      target = comp.get();
      b.field = comp->Type().FindField(tr.field);
      break;
    }
    if (!target || !b.field) return nullptr;
  }
  b.target = target;
  return target;
}

void Animator::Apply() {
  auto* c = runtimeAnimatorController.get();
  if (!c) return;
  auto* st = c->FindState(state_);
  if (!st) return;
  if (st != boundState_ || runtimeAnimatorController != boundController_) {
    // States of one controller mostly drive the same limbs: a track that
    // writes what a track of the last state wrote keeps its target.
    std::vector<Bound> next(st->tracks.size());
    // bound_ holds one entry for each track of boundState_, in the same order, so j indexes both.
    // Bindings, state and controller must change together to keep that true. Tracks without a
    // match start empty and are looked up by Target.
    if (boundState_ && runtimeAnimatorController == boundController_)
      for (size_t i = 0; i < next.size(); ++i)
        for (size_t j = 0; j < bound_.size(); ++j) {
          const AnimTrack& a = st->tracks[i];
          const AnimTrack& b = boundState_->tracks[j];
          if (a.path == b.path && a.property == b.property && a.component == b.component && a.field == b.field) {
            next[i] = bound_[j];
            break;
          }
        }
    bound_ = std::move(next);
    boundState_ = st;
    boundController_ = runtimeAnimatorController;
  }
  // A looping state wraps, so 2.3 seconds at length 1 samples 0.3; the others stay at their end
  // pose. Keys later than the length are never reached but still pull the value towards them.
  float t = st->loop ? mathf::Repeat(stateTime_, st->length) : std::min(stateTime_, st->length);
  for (size_t ti = 0; ti < st->tracks.size(); ++ti) {
    const AnimTrack& tr = st->tracks[ti];
    if (tr.keys.empty()) continue;
    Component* bound = Target(bound_[ti], tr);
    if (!bound) continue;
    Transform* target = &bound->transform();
    // The last key at or before t, the next one, and the fraction between them.
    size_t n = tr.keys.size(), i = 0;
    while (i + 1 < n && tr.keys[i + 1].time <= t) ++i;
    const AnimKey& a = tr.keys[i];
    const AnimKey& b = tr.keys[std::min(i + 1, n - 1)];
    // The fraction is 0 on the last key, before the first key and between keys of equal time,
    // which also avoids dividing by zero. For keys [0, 0] and [0.5, 90] at t = 0.25 it is 0.5,
    // giving 45.
    float f = (i + 1 >= n || b.time <= a.time || t <= a.time) ? 0.0f : mathf::Clamp01((t - a.time) / (b.time - a.time));
    const AnimKey& stepKey = a;
    switch (tr.property) {
      case AnimProperty::Position: target->SetLocalPosition(Vec3::Lerp(a.vec, b.vec, f)); break;
      // Blended as plain numbers, not the short way round: from 350 to 10 the rotation passes
      // through 180.
      case AnimProperty::Rotation: target->SetLocalRotation(a.vec.x + (b.vec.x - a.vec.x) * f); break;
      case AnimProperty::Scale: target->SetLocalScale(Vec3::Lerp(a.vec, b.vec, f)); break;
      case AnimProperty::Color: {
        Color col = Color::Lerp(a.color, b.color, f);
        Json cj = Json::array({col.r, col.g, col.b, col.a});
        SilentContext ctx;
        for (auto& comp : target->gameObject().components()) {
          if (comp->IsDestroyed()) continue;
          auto* fi = comp->Type().FindField("color");
          // A component whose "color" field has another type is passed over, and the search goes
          // on to the next one. Loading through reflection needs no knowledge of the component's
          // class.
          if (fi && fi->typeName && fi->typeName() == "Color") {
            fi->load(comp.get(), cj, ctx);
            break;
          }
        }
        break;
      }
      case AnimProperty::Sprite:
        if (auto* sr = target->gameObject().GetComponent<SpriteRenderer>()) sr->sprite = stepKey.sprite;
        break;
      case AnimProperty::Active:
        // Called only on a change, not on every frame the key holds.
        if (target->gameObject().activeSelf() != stepKey.active) target->gameObject().SetActive(stepKey.active);
        break;
      case AnimProperty::Field: {
        // Not null here: for a field track, Target returns a component only together with its
        // field, and bindings are copied whole between states.
        const FieldInfo* fi = bound_[ti].field;
        float value = a.vec.x + (b.vec.x - a.vec.x) * f;
        // The direct setter saves building a JSON value each frame; fields without one take the
        // loader instead.
        if (fi->setFloat && std::isfinite(value)) {
          fi->setFloat(bound, value);
        } else {
          SilentContext ctx;
          fi->load(bound, Json(value), ctx);
        }
        break;
      }
    }
  }
}

AnimatorSystem& AnimatorSystem::Ensure(World& w) {
  // Reuses the world's system if it has one, so several animators share it and are not advanced
  // twice in a frame.
  if (auto* s = w.GetSystem<AnimatorSystem>()) return *s;
  return *w.EmplaceSystem<AnimatorSystem>();
}

void AnimatorSystem::LateFrame(World& w) {
  // The animators are collected before the loop, and an Advance can change what is enabled, so the
  // flag is read again for each one.
  for (auto* a : w.FindEnabled<Animator>())
    if (a->enabled()) a->Advance(a->unscaledTime ? w.time.unscaledDeltaTime : w.time.deltaTime);
}

RB_TYPE(Animator)

}  // namespace eng
