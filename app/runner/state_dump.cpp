/*
 * Turns a live world into one JSON tree and writes it out as indented text. DumpState walks the
 * world's objects, takes each component's fields from the reflection code, then lets registered
 * sections add top-level keys, and reads the log last. The sections sit in one process-wide map,
 * so a section has to be registered before the dump that should hold it. WriteStateDump serialises
 * that tree and passes any write failure back to its caller.
 */
#include "app/runner/state_dump.hpp"

#include <fstream>
#include <map>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"

#include "engine/ui/rect_transform.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace eng {

namespace {

// The map is a function-local static, built on first use, so a static initialiser in another
// source file can register a section whatever the initialisation order.
std::map<std::string, std::function<Json(World&)>>& Sections() {
  static std::map<std::string, std::function<Json(World&)>> s;
  return s;
}

Json Vec3Json(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

Json TransformJson(const Transform& t) {
  Json j;
  j["position"] = Vec3Json(t.position());
  j["rotation"] = t.rotation();
  j["scale"] = Vec3Json(t.lossyScale());
  j["localPosition"] = Vec3Json(t.localPosition());
  j["localRotation"] = t.localRotation();
  j["localScale"] = Vec3Json(t.localScale());
  // Written only when set: a missing key means false.
  if (t.yaw180()) j["yaw180"] = true;
  return j;
}

Json BodyJson(const Rigidbody2D& rb) {
  Json j;
  j["type"] = FieldTraits<RigidbodyType2D>::Dump(rb.bodyType);
  Vec2 v = rb.velocity();
  j["velocity"] = Json::array({v.x, v.y});
  j["angularVelocity"] = rb.angularVelocity();
  j["constraints"] = rb.constraints();
  j["simulated"] = rb.simulated;
  j["sleeping"] = rb.IsSleeping();
  return j;
}

}  // namespace

Json DumpState(World& world) {
  Json root;
  root["scene"] = world.sceneName();
  root["frame"] = world.time.frameCount;
  root["time"] = world.time.time;
  root["timeScale"] = world.time.timeScale;
  root["effectiveTimeScale"] = world.time.effectiveTimeScale;
  root["timeClaims"] = world.timeClaims().Owners();
  root["screen"] = Json::array({world.screen.width, world.screen.height});
  Json objects = Json::array();
  for (Object* o : world.Objects()) {
    Json j;
    j["path"] = PathOf(o);
    j["name"] = o->name;
    j["active"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    j["tag"] = o->tag;
    // A layer without a name is written as its number, so a reader must accept both forms.
    j["layer"] = World::LayerName(o->layer()).empty() ? Json(o->layer()) : Json(World::LayerName(o->layer()));
    j["transform"] = TransformJson(o->transform());
    if (auto* rb = o->GetComponent<Rigidbody2D>()) j["body"] = BodyJson(*rb);
    // Where an interface element sits on the screen, in pixels from the
    // lower-left corner: [x, y, width, height].
    if (auto* rt = o->GetComponent<RectTransform>(); rt && rt->canvas()) {
      Rect r = rt->screenRect();
      j["screenRect"] = Json::array({r.x, r.y, r.w, r.h});
    }
    Json comps = Json::array();
    for (auto& c : o->components()) {
      // The transform already has its own entry above, and a destroyed component can still be in
      // the list.
      if (c->IsDestroyed() || c.get() == &o->transform()) continue;
      Json cj;
      cj["type"] = c->Type().name;
      cj["enabled"] = c->enabled();
      cj["fields"] = DumpFields(c->Type(), c.get());
      comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    objects.push_back(std::move(j));
  }
  root["objects"] = std::move(objects);
  // With exceptions turned off, text that does not parse gives a discarded value instead of ending
  // the dump.
  root["prefs"] = Json::parse(PlayerPrefs::ToJsonText(), nullptr, false);
  // A section keyed like an earlier entry, say "prefs", replaces it, while "log" is set afterwards
  // and wins. Reading the log last also catches lines the sections write.
  for (auto& [key, section] : Sections())
    if (section) root[key] = section(world);
  Json log = Json::array();
  for (auto& line : Log::Lines()) log.push_back(std::string(LogLevelName(line.level)) + ": " + line.text);
  root["log"] = std::move(log);
  return root;
}

// Registering a key again replaces its section; an empty function silences it.
void RegisterDumpSection(const std::string& key, std::function<Json(World&)> section) {
  Sections()[key] = std::move(section);
}

bool WriteStateDump(World& world, const std::string& path, std::string* error) {
  // Log lines may carry any bytes; replace what is not UTF-8 rather than fail.
  std::string text = DumpState(world).dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
  if (!UserData::WriteFileAtomic(path, text, error)) return false;
  return true;
}

}  // namespace eng
