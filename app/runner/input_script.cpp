#include "app/runner/input_script.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "engine/camera/camera.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"

namespace eng {

namespace {

struct TypeName {
  ScriptEventType type;
  const char* name;
};
constexpr TypeName kTypes[] = {
    {ScriptEventType::PointerDown, "pointer_down"}, {ScriptEventType::PointerMove, "pointer_move"},
    {ScriptEventType::PointerUp, "pointer_up"},     {ScriptEventType::KeyDown, "key_down"},
    {ScriptEventType::KeyUp, "key_up"},             {ScriptEventType::Wheel, "wheel"},
    {ScriptEventType::TouchBegin, "touch_begin"},   {ScriptEventType::TouchMove, "touch_move"},
    {ScriptEventType::TouchEnd, "touch_end"},       {ScriptEventType::Click, "click"},
    {ScriptEventType::Signal, "signal"},
};

bool NeedsPoint(ScriptEventType t) {
  switch (t) {
    case ScriptEventType::PointerDown:
    case ScriptEventType::PointerMove:
    case ScriptEventType::PointerUp:
    case ScriptEventType::TouchBegin:
    case ScriptEventType::TouchMove:
    case ScriptEventType::TouchEnd: return true;
    default: return false;
  }
}

bool ReadVec2(const Json& j, Vec2& out) {
  if (!j.is_array() || j.size() != 2) return false;
  for (auto& e : j)
    if (!e.is_number() || !std::isfinite(e.get<double>())) return false;
  out = {j[0].get<float>(), j[1].get<float>()};
  return true;
}

std::vector<std::pair<int, ClickHandler>>& Handlers() {
  static std::vector<std::pair<int, ClickHandler>> h;
  return h;
}


}  // namespace

const char* ScriptEventTypeName(ScriptEventType t) {
  for (auto& e : kTypes)
    if (e.type == t) return e.name;
  return "?";
}

bool InputScript::Parse(const Json& j, InputScript& out, std::string& error) {
  out.events.clear();
  if (!j.is_array()) {
    error = "expected a list of events";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = "event " + std::to_string(i);
    auto bad = [&](const std::string& field, const std::string& what) {
      error = at + ": \"" + field + "\": " + what;
      return false;
    };
    if (!e.is_object()) {
      error = at + ": expected an object";
      return false;
    }
    ScriptEvent ev;
    for (const auto& item : e.items()) {
      const std::string& key = item.key();  // not a structured binding: clang 14 cannot capture one
      static const char* known[] = {"t", "frame", "type", "screen", "world", "key", "delta", "finger", "button", "path", "name"};
      if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; }))
        return bad(key, "unknown field");
    }
    if (e.contains("t")) {
      if (!e["t"].is_number() || !std::isfinite(e["t"].get<double>()) || e["t"].get<double>() < 0)
        return bad("t", "expected a number of seconds, 0 or more");
      ev.t = e["t"].get<double>();
    }
    if (e.contains("frame")) {
      if (!e["frame"].is_number_integer() || e["frame"].get<long long>() < 0 || e["frame"].get<long long>() > INT32_MAX)
        return bad("frame", "expected a whole frame number, 0 or more");
      ev.frame = e["frame"].get<int>();
    }
    if (ev.t && ev.frame) return bad("frame", "give either \"t\" or \"frame\", not both");
    if (!ev.t && !ev.frame) return bad("t", "missing; every event needs \"t\" (seconds) or \"frame\"");
    if (!e.contains("type")) return bad("type", "missing");
    if (!e["type"].is_string()) return bad("type", "expected a string");
    {
      std::string name = e["type"].get<std::string>();
      auto it = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const TypeName& t) { return name == t.name; });
      if (it == std::end(kTypes)) {
        std::string all;
        for (auto& t : kTypes) all += (all.empty() ? "" : ", ") + std::string(t.name);
        return bad("type", "unknown type \"" + name + "\"; expected one of: " + all);
      }
      ev.type = it->type;
    }
    if (e.contains("screen")) {
      Vec2 p;
      if (!ReadVec2(e["screen"], p)) return bad("screen", "expected [x, y] in pixels");
      ev.screen = p;
    }
    if (e.contains("world")) {
      Vec2 p;
      if (!ReadVec2(e["world"], p)) return bad("world", "expected [x, y] in world units");
      ev.world = p;
    }
    if (ev.screen && ev.world) return bad("world", "give either \"screen\" or \"world\", not both");
    if (NeedsPoint(ev.type) && !ev.screen && !ev.world) return bad("screen", "missing; this event needs \"screen\" or \"world\"");
    if (e.contains("finger")) {
      if (!e["finger"].is_number_integer() || e["finger"].get<long long>() < 0 || e["finger"].get<long long>() > 63)
        return bad("finger", "expected a whole number from 0 to 63");
      ev.finger = e["finger"].get<int>();
    }
    if (e.contains("button")) {
      if (!e["button"].is_number_integer() || e["button"].get<int>() < 0 || e["button"].get<int>() >= InputSystem::kMouseButtons)
        return bad("button", "expected 0, 1 or 2");
      ev.button = e["button"].get<int>();
    }
    if (ev.type == ScriptEventType::KeyDown || ev.type == ScriptEventType::KeyUp) {
      if (!e.contains("key")) return bad("key", "missing");
      if (!e["key"].is_string()) return bad("key", "expected a key name such as \"Q\" or \"Space\"");
      auto k = KeyCodeFromName(e["key"].get<std::string>());
      if (!k) return bad("key", "unknown key \"" + e["key"].get<std::string>() + "\"");
      ev.key = static_cast<int>(*k);
    }
    if (ev.type == ScriptEventType::Wheel) {
      if (!e.contains("delta")) return bad("delta", "missing");
      if (!ReadVec2(e["delta"], ev.delta)) return bad("delta", "expected [dx, dy]");
    }
    if (ev.type == ScriptEventType::Click) {
      if (!e.contains("path")) return bad("path", "missing");
      if (!e["path"].is_string() || e["path"].get<std::string>().empty())
        return bad("path", "expected the scene path of an object, such as \"Canvas/Button\"");
      ev.path = e["path"].get<std::string>();
    }
    if (ev.type == ScriptEventType::Signal) {
      if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
        return bad("name", "expected the name of a game action, such as \"advert_skip\"");
      ev.name = e["name"].get<std::string>();
    }
    out.events.push_back(std::move(ev));
  }
  return true;
}

bool InputScript::ParseText(const std::string& text, InputScript& out, std::string& error) {
  Json j;
  if (!ParseJsonBounded(text, "the script", j, error)) return false;
  return Parse(j, out, error);
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::string text;
  switch (ReadFileBounded(path, text, error)) {
    case ReadResult::Missing: error = path + ": no such file"; return false;
    case ReadResult::Failed: return false;
    case ReadResult::Ok: break;
  }
  if (!ParseText(text, out, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

ScriptPlayer::ScriptPlayer(InputScript script) : script_(std::move(script)) {
  const double step = 0.02;
  for (auto& e : script_.events) dueTime_.push_back(e.frame ? *e.frame * step : *e.t);
  order_.resize(script_.events.size());
  std::iota(order_.begin(), order_.end(), 0);
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return dueTime_[a] < dueTime_[b]; });
}

void ScriptPlayer::Feed(World& world, int frame, double time) {
  InputSystem& in = InputSystem::Install(world);
  // Half a microsecond of slack so "t": 0.1 lands on frame 5 despite rounding.
  while (next_ < order_.size()) {
    const ScriptEvent& e = script_.events[order_[next_]];
    bool due = e.frame ? *e.frame <= frame : *e.t <= time + 5e-7;
    if (!due) break;
    ++next_;
    Vec2 p;
    if (e.screen) {
      p = *e.screen;
    } else if (e.world) {
      if (Camera* cam = Camera::main()) {
        p = cam->WorldToScreenPoint(Vec3(*e.world, 0)).xy();
      } else {
        Log::Warning("input script: no main camera for a \"world\" point; using it as a screen point");
        p = *e.world;
      }
    }
    switch (e.type) {
      case ScriptEventType::PointerDown: in.PointerDown(p, e.button); break;
      case ScriptEventType::PointerMove: in.PointerMove(p); break;
      case ScriptEventType::PointerUp: in.PointerUp(p, e.button); break;
      case ScriptEventType::KeyDown: in.KeyDown(static_cast<KeyCode>(e.key)); break;
      case ScriptEventType::KeyUp: in.KeyUp(static_cast<KeyCode>(e.key)); break;
      case ScriptEventType::Wheel: in.Wheel(e.delta); break;
      case ScriptEventType::TouchBegin: in.TouchBegin(e.finger, p); break;
      case ScriptEventType::TouchMove: in.TouchMove(e.finger, p); break;
      case ScriptEventType::TouchEnd: in.TouchEnd(e.finger, p); break;
      case ScriptEventType::Click: DispatchClick(world, e.path); break;
      case ScriptEventType::Signal: ServiceSignals::Dispatch(world, e.name); break;
    }
  }
}

int RegisterClickHandler(ClickHandler handler) {
  static int next = 0;
  Handlers().emplace_back(++next, std::move(handler));
  return next;
}
void UnregisterClickHandler(int id) {
  std::erase_if(Handlers(), [id](auto& p) { return p.first == id; });
}

bool DispatchClick(World& world, const std::string& path) {
  Object* o = world.FindByPath(path);
  if (!o) {
    Log::Warning("input script: click: no object at \"" + path + "\"");
    return false;
  }
  auto handlers = Handlers();  // a handler may register or unregister others
  for (auto& [id, h] : handlers)
    if (h && h(*o)) return true;
  if (PressButtonAt(*o)) return true;
  Log::Warning("input script: click: nothing clickable at \"" + path + "\"");
  return false;
}

}  // namespace eng
