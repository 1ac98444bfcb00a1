#pragma once
// Events with no argument or one. Persistent bindings come from scene and
// template data (target object, component, method, optional constant
// argument); listeners are added and removed by code at run time.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/reflect.hpp"

namespace eng {

struct PersistentCall {
  Ref<Object> target;
  std::string component;  // type name, or "GameObject" for the object's own methods
  std::string method;
  std::optional<Value> arg;  // constant argument; absent means "pass the event's argument"
};

// Runs one binding. Missing targets are skipped, as the game's conventions ask.
void InvokePersistent(const PersistentCall& call, const Value& dynamicArg);
// Checks a binding once its references are resolved (used by the loader).
std::string CheckPersistent(const PersistentCall& call, ValueKind eventArg);

template <class... A>
class Event {
  static_assert(sizeof...(A) <= 1, "events carry at most one argument");

 public:
  using Listener = std::function<void(A...)>;

  void Invoke(A... a) {
    // Copies so that a listener may add or remove listeners while we run.
    auto calls = persistent;
    for (auto& c : calls) InvokePersistent(c, ToValue(a...));
    auto ls = listeners_;
    for (auto& [id, fn] : ls)
      if (IsLive(id)) fn(a...);
  }
  int AddListener(Listener fn) {
    int id = ++nextId_;
    listeners_.emplace_back(id, std::move(fn));
    return id;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  // Copying an event (instantiating a template) copies its bindings, never its run-time listeners.
  Event() = default;
  Event(const Event& o) : persistent(o.persistent) {}
  Event& operator=(const Event& o) {
    persistent = o.persistent;
    return *this;
  }

  std::vector<PersistentCall> persistent;

  static constexpr ValueKind ArgKind() {
    if constexpr (sizeof...(A) == 0) return ValueKind::None;
    else return KindFor<std::remove_cvref_t<A>...>();
  }

 private:
  static Value ToValue() { return {}; }
  template <class T>
  static Value ToValue(const T& v) { return Value{v}; }
  bool IsLive(int id) const {
    for (auto& p : listeners_)
      if (p.first == id) return true;
    return false;
  }
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

using VoidEvent = Event<>;
using Vector2Event = Event<Vec2>;
using FloatEvent = Event<float>;
using BoolEvent = Event<bool>;
using ColorEvent = Event<Color>;
using IntEvent = Event<int>;
using StringEvent = Event<std::string>;

// Loads one binding: {"target": path, "component": type, "method": name, "arg": constant}.
void LoadPersistentCall(PersistentCall& call, const Json& j, ValueKind eventArg, LoadContext& ctx);
Json DumpPersistentCall(const PersistentCall& call);

template <class... A>
struct FieldTraits<Event<A...>> {
  static const char* Name() { return "event"; }
  static void Load(Event<A...>& v, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) { ctx.Error("expected a list of bindings"); return; }
    v.persistent.assign(j.size(), PersistentCall{});
    for (size_t i = 0; i < j.size(); ++i) {
      ctx.PushPath("[" + std::to_string(i) + "]");
      LoadPersistentCall(v.persistent[i], j[i], Event<A...>::ArgKind(), ctx);
      ctx.PopPath();
    }
  }
  static Json Dump(const Event<A...>& v) {
    Json a = Json::array();
    for (auto& c : v.persistent) a.push_back(DumpPersistentCall(c));
    return a;
  }
  static void Copy(Event<A...>& d, const Event<A...>& s, const CloneMap& m) {
    d.persistent = s.persistent;
    if (!m.remapGone)
      for (auto& c : d.persistent) c.target = Ref<Object>(m.Remap(c.target.get()));
  }
};

}  // namespace eng
