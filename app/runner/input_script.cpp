/*
 * Reads an input script or a recording from JSON and plays its events into a world. Load reads the
 * file, ParseText parses it and adds a line number to errors, and Parse checks header and events
 * into an InputScript. A ScriptPlayer then takes that script over and sorts the events by time;
 * its Feed, called with rising frame numbers, sends those that are due to the input system, the
 * click handlers, the service signals, the clock or the screen size. Ranges and field types are
 * checked in Parse, and Feed relies on that. Click handlers sit in one list for the whole process.
 */
#include "app/runner/input_script.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <numeric>

#include "engine/camera/camera.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"
#include "app/runner/options.hpp"

namespace eng {

namespace {

// One table serves both directions: Parse looks up a type by name, and ScriptEventTypeName a name
// by type. The list in the "unknown type" error follows its order. A type left out here cannot be
// used in a script.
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
    {ScriptEventType::Signal, "signal"},           {ScriptEventType::Resize, "resize"},
    {ScriptEventType::Clock, "clock"},
};

// Types answered with true must carry "screen" or "world"; Parse refuses them otherwise, so Feed
// has a real point to pass on. For the other types a point is allowed but not required.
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

// The line each event's object starts on, in order: the objects of the top
// list, or of the "events" list of a recording. Only brackets, strings and
// keys are followed; the text has already parsed as JSON.
std::vector<int> EventLines(std::string_view text) {
  // In a plain list the events open at depth 1. In {"events": [{...}]} the outer brace makes depth
  // 1, the list depth 2, and each event opens there while key is still "events". Objects inside an
  // event lie deeper and add no line.
  std::vector<int> lines;
  int line = 1, depth = 0;
  bool inString = false, escaped = false, topObject = false;
  std::string current, key;  // the last string at depth 1, the key it names
  for (char c : text) {
    if (c == '\n') ++line;
    // Brackets and colons within a string are text, so only its end matters here. An escaped quote
    // does not end it: the character after a backslash is skipped.
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
      else if (depth == 1 && current.size() < 64) current += c;
      continue;
    }
    switch (c) {
      case '"': inString = true; current.clear(); break;
      // A colon at depth 1 means the string just read was a key of the top object. Colons deeper
      // down must not replace it, or "events" would be forgotten inside the list.
      case ':': if (depth == 1) key = current; break;
      case '{':
      case '[':
        if (depth == 0) topObject = c == '{';
        else if (c == '{' && (topObject ? depth == 2 && key == "events" : depth == 1)) lines.push_back(line);
        ++depth;
        break;
      case '}':
      case ']': --depth; break;
      default: break;
    }
  }
  return lines;
}

bool RecordedFileName(const std::string& name) {
  return std::any_of(std::begin(kRecordedFiles), std::end(kRecordedFiles), [&](const char* n) { return name == n; });
}

}  // namespace

// A save lies directly in its folder, so a slash is refused first. Putting "saves/" in front then
// borrows the path rule, which asks for at least two parts. That rule also takes .svg, so .json is
// tested again, and the length test refuses a bare ".json".
bool RecordableSaveName(const std::string& name) {
  return name.find('/') == std::string::npos && RecordableModPath("saves/" + name) && name.size() > 5 &&
         name.compare(name.size() - 5, 5, ".json") == 0;
}

// Takes a relative path of two to five plain parts ending in .json or .svg: "farm/cow.svg" passes,
// "cow.svg" has one part and fails, "farm/../cow.svg" fails on the middle part. An empty part also
// fails, which rules out a doubled slash and a leading one, and so an absolute path.
bool RecordableModPath(const std::string& path) {
  auto ends = [&](const char* x) { return path.size() > std::strlen(x) && path.compare(path.size() - std::strlen(x), std::string::npos, x) == 0; };
  if (path.size() > 512 || !(ends(".json") || ends(".svg"))) return false;
  int parts = 0;
  size_t at = 0;
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    std::string part = path.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
    if (part.empty() || part == "." || part == "..") return false;
    for (char c : part)
      // Bytes past ASCII are the letters of other scripts in UTF-8: never a '/' or a '.'.
      if (!std::isalnum(static_cast<unsigned char>(c)) && static_cast<unsigned char>(c) < 0x80 && !std::strchr(" ._-", c))
        return false;
    ++parts;
    if (slash == std::string::npos) break;
    at = slash + 1;
  }
  return parts >= 2 && parts <= 5;
}

namespace {

// The start of a recording: everything but "events".
bool ParseHeader(const Json& j, InputScript& out, std::string& error) {
  auto bad = [&](const std::string& field, const std::string& what) {
    error = "\"" + field + "\": " + what;
    return false;
  };
  // Unknown keys are refused before anything is read, so a misspelt field is reported and not
  // silently ignored.
  for (const auto& item : j.items()) {
    const std::string& key = item.key();
    static const char* known[] = {"scene",    "seed",     "screen", "frames", "language",
                                  "startTime", "services", "files",  "mods",   "saves", "events"};
    if (std::none_of(std::begin(known), std::end(known), [&](const char* k) { return key == k; }))
      return bad(key, "unknown field");
  }
  if (j.contains("scene")) {
    if (!j["scene"].is_string() || j["scene"].get<std::string>().empty()) return bad("scene", "expected a scene name");
    out.scene = j["scene"].get<std::string>();
  }
  if (j.contains("seed")) {
    // Unsigned numbers are taken over the whole 64-bit range; the second test covers a document
    // built in code, which may hold a non-negative number as a signed one.
    if (!j["seed"].is_number_unsigned() && !(j["seed"].is_number_integer() && j["seed"].get<long long>() >= 0))
      return bad("seed", "expected a whole number, 0 or more");
    out.seed = j["seed"].get<uint64_t>();
  }
  if (j.contains("screen")) {
    const Json& s = j["screen"];
    auto side = [](const Json& v) {
      return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= platform::kMaxScreenSide;
    };
    if (!s.is_array() || s.size() != 2 || !side(s[0]) || !side(s[1]))
      return bad("screen", "expected [width, height] in pixels, sides from 1 to " + std::to_string(platform::kMaxScreenSide));
    out.width = s[0].get<int>();
    out.height = s[1].get<int>();
  }
  if (j.contains("frames")) {
    if (!j["frames"].is_number_integer() || j["frames"].get<long long>() < 0 || j["frames"].get<long long>() > kMaxFrames)
      return bad("frames", "expected a whole number of frames from 0 to " + std::to_string(kMaxFrames));
    out.frames = j["frames"].get<int>();
  }
  if (j.contains("language")) {
    // The labels' texts, and the interface laid out around them, follow it.
    for (int l = 0; l <= static_cast<int>(SystemLanguage::Czech) && !out.language; ++l)
      if (j["language"].is_string() && j["language"] == SystemLanguageName(static_cast<SystemLanguage>(l)))
        out.language = static_cast<SystemLanguage>(l);
    // Still empty when no name matched. The loop above ends at Czech, so a language placed after
    // it in the enum would not be found.
    if (!out.language) return bad("language", "expected a language name such as \"English\" or \"Russian\"");
  }
  if (j.contains("startTime")) {
    if (!j["startTime"].is_number_integer() || j["startTime"].get<long long>() < 0)
      return bad("startTime", "expected Unix milliseconds, 0 or more");
    out.startTime = j["startTime"].get<int64_t>();
  }
  if (j.contains("services")) {
    if (!j["services"].is_object()) return bad("services", "expected an object of service name to mode");
    for (const auto& item : j["services"].items()) {
      if (!item.value().is_string()) return bad("services", "\"" + item.key() + "\": expected a mode such as \"nofill\"");
      out.services.emplace_back(item.key(), item.value().get<std::string>());
    }
  }
  // Files of a folder by their path below it: paths that stay below it, for a
  // recording must not write anywhere else.
  struct Tree {
    const char* key;
    bool (*ok)(const std::string&);
    const char* what;
    std::vector<std::pair<std::string, std::string>>& into;
  };
  for (const Tree& t : {Tree{"mods", RecordableModPath, "a mod's template or sprite (<mod>/<name>.json or .svg, plain names)", out.mods},
                        Tree{"saves", RecordableSaveName, "a save's file name (<name>.json, a plain name)", out.saves}}) {
    if (!j.contains(t.key)) continue;
    if (!j[t.key].is_object()) return bad(t.key, "expected an object of a file's path to its text");
    for (const auto& item : j[t.key].items()) {
      // The path is checked before it is stored, so each entry in mods and saves has passed its
      // rule by the time headless.cpp hands the lists to PrepareReplayFolder.
      if (!t.ok(item.key())) return bad(t.key, "\"" + item.key() + "\" is not " + t.what);
      if (!item.value().is_string()) return bad(t.key, "\"" + item.key() + "\": expected the file's text");
      t.into.emplace_back(item.key(), item.value().get<std::string>());
    }
  }
  if (j.contains("files")) {
    // Set by the key's presence, even for an empty object: it is what makes ApplyScriptStart
    // prepare a separate folder for the replay.
    out.hasFiles = true;
    if (!j["files"].is_object()) return bad("files", "expected an object of file name to contents");
    for (const auto& item : j["files"].items()) {
      // Names only, never paths: a recording must not write outside its copy of the data folder.
      if (!RecordedFileName(item.key())) {
        std::string all;
        for (auto* n : kRecordedFiles) all += (all.empty() ? "" : ", ") + std::string(n);
        return bad("files", "\"" + item.key() + "\" is not a file a recording carries; expected one of: " + all);
      }
      out.files.emplace_back(item.key(), item.value());
    }
  }
  return true;
}

// A local static is built on first use, so a handler can be registered during the start-up of
// another source file without depending on the order in which files are initialised.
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

// Stops at the first fault. out is reset at the start and may be half filled on failure, so it may
// be used only after true. badEvent, if given, ends as the index of the event at fault, or -1 when
// the fault lies outside the events.
bool InputScript::Parse(const Json& doc, InputScript& out, std::string& error, int* badEvent) {
  out = InputScript{};
  if (badEvent) *badEvent = -1;
  // Also protects doc["events"] below: on a const document, reading a missing key with [] is
  // undefined behaviour.
  if (doc.is_object() && !doc.contains("events")) {
    error = "expected a list of events, or a recording (an object with \"events\")";
    return false;
  }
  if (doc.is_object() && !ParseHeader(doc, out, error)) return false;
  const Json& j = doc.is_object() ? doc["events"] : doc;
  if (!j.is_array()) {
    error = doc.is_object() ? "\"events\": expected a list of events" : "expected a list of events, or a recording";
    return false;
  }
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    std::string at = "event " + std::to_string(i);
    if (badEvent) *badEvent = static_cast<int>(i);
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
      static const char* known[] = {"t",      "frame", "type", "screen", "world", "key",     "delta",
                                    "finger", "button", "path", "name",   "size",  "canceled", "advance"};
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
    // Exactly one of the two has to be there: ScriptPlayer reads *e.t without a test whenever
    // frame is empty.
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
    // The two sides differ in both wrong cases, a clock event without "advance" and another type
    // with it, so one test covers both and the message picks its text by type.
    if (e.contains("advance") != (ev.type == ScriptEventType::Clock))
      return bad("advance", ev.type == ScriptEventType::Clock ? "missing; expected seconds to move the clock"
                                                              : "only a clock event takes it");
    if (ev.type == ScriptEventType::Clock) {
      if (!e["advance"].is_number() || !std::isfinite(e["advance"].get<double>()) ||
          std::abs(e["advance"].get<double>()) > 1e10)
        return bad("advance", "expected seconds to move the wall clock, within 10000000000 either way");
      ev.advance = e["advance"].get<double>();
    }
    if (e.contains("canceled")) {
      if (ev.type != ScriptEventType::TouchEnd || !e["canceled"].is_boolean())
        return bad("canceled", "only touch_end takes it, as true or false");
      ev.canceled = e["canceled"].get<bool>();
    }
    if (ev.type == ScriptEventType::Resize) {
      // The pointer stays null when the field is missing, since a const object must not be asked
      // for an absent key; !z then stops the tests that follow it.
      const Json* z = e.contains("size") ? &e["size"] : nullptr;
      auto side = [](const Json& v) {
        return v.is_number_integer() && v.get<long long>() >= 1 && v.get<long long>() <= platform::kMaxScreenSide;
      };
      if (!z || !z->is_array() || z->size() != 2 || !side((*z)[0]) || !side((*z)[1]))
        return bad("size", "expected [width, height] in pixels, sides from 1 to " + std::to_string(platform::kMaxScreenSide));
      ev.width = (*z)[0].get<int>();
      ev.height = (*z)[1].get<int>();
    }
    out.events.push_back(std::move(ev));
  }
  if (badEvent) *badEvent = -1;
  return true;
}

bool InputScript::ParseText(const std::string& text, InputScript& out, std::string& error) {
  Json j;
  if (!ParseJsonBounded(text, "the script", j, error)) return false;
  int badEvent = -1;
  if (Parse(j, out, error, &badEvent)) return true;
  // The text is scanned for lines only after a failure. The list may be shorter than the index
  // asks for, as with [5], which has no object at all; the message then goes out without a line.
  if (badEvent >= 0) {
    std::vector<int> lines = EventLines(text);
    if (badEvent < static_cast<int>(lines.size())) error += " (line " + std::to_string(lines[badEvent]) + ")";
  }
  return false;
}

bool InputScript::Load(const std::string& path, InputScript& out, std::string& error) {
  std::string text;
  // A missing file gets its own message; for other read failures the text from ReadFileBounded is
  // passed on as it is.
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
  // Puts both ways of timing on one scale in seconds: "frame": 40 becomes 0.8, so it sorts after
  // "t": 0.5.
  for (auto& e : script_.events) dueTime_.push_back(e.frame ? *e.frame * step : *e.t);
  order_.resize(script_.events.size());
  std::iota(order_.begin(), order_.end(), 0);
  // Sorts indices and leaves the events in place. The sort has to be stable, so that events of the
  // same time, such as a press and its release, play in the order written.
  std::stable_sort(order_.begin(), order_.end(), [&](size_t a, size_t b) { return dueTime_[a] < dueTime_[b]; });
}

// Plays every event due by this frame, so a frame that several events fall on gets them all.
// Frames must be fed in rising order, as next_ only moves forward.
void ScriptPlayer::Feed(World& world, int frame, double time) {
  InputSystem& in = InputSystem::Install(world);
  // Half a microsecond of slack so "t": 0.1 lands on frame 5 despite rounding.
  while (next_ < order_.size()) {
    const ScriptEvent& e = script_.events[order_[next_]];
    // Events with "frame" compare whole numbers and events with "t" compare seconds: "t": 0.05 is
    // not due on frame 2 (0.04) and plays on frame 3 (0.06). The sorted order lets the first event
    // not yet due end the loop.
    bool due = e.frame ? *e.frame <= frame : *e.t <= time + 5e-7;
    if (!due) break;
    // Moved on before the event is played, so it counts as played even if what it sets off calls
    // Feed again.
    ++next_;
    Vec2 p;
    if (e.screen) {
      p = *e.screen;
    } else if (e.world) {
      // Converted at the moment of play, so the same world point can give different pixels if the
      // camera has moved since the script began.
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
      case ScriptEventType::TouchEnd: in.TouchEnd(e.finger, p, e.canceled); break;
      case ScriptEventType::Click: DispatchClick(world, e.path); break;
      case ScriptEventType::Signal: ServiceSignals::Dispatch(world, e.name); break;
      case ScriptEventType::Clock: Device::AdvanceClock(e.advance); break;
      case ScriptEventType::Resize:
        world.screen.width = e.width;
        world.screen.height = e.height;
        break;
    }
  }
}

int RegisterClickHandler(ClickHandler handler) {
  // Ids start at 1 and are not handed out again after a handler is removed, so an old id does not
  // remove a newer handler.
  static int next = 0;
  Handlers().emplace_back(++next, std::move(handler));
  return next;
}
void UnregisterClickHandler(int id) {
  std::erase_if(Handlers(), [id](auto& p) { return p.first == id; });
}

// Handlers are asked in the order they were registered and the first to return true ends the
// click; only if none takes it is the object tried as a button. False, with a warning, means that
// nothing took it or that the path leads to no object.
bool DispatchClick(World& world, const std::string& path) {
  Object* o = world.FindByPath(path);
  if (!o) {
    Log::Warning("input script: click: no object at \"" + path + "\"");
    return false;
  }
  // Because this is a copy, a handler removed by an earlier one in the same click is still called.
  auto handlers = Handlers();  // a handler may register or unregister others
  for (auto& [id, h] : handlers)
    if (h && h(*o)) return true;
  if (PressButtonAt(*o)) return true;
  Log::Warning("input script: click: nothing clickable at \"" + path + "\"");
  return false;
}

}  // namespace eng
