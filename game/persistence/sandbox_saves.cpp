/*
 * Turns everything under the sandbox's spawner object into one JSON document and back, and keeps
 * such documents as files in a saves folder, with a picture beside them when a renderer is set.
 * Saving tidies the name, captures the world, tests the text against the reader's own limits and
 * writes it atomically. Loading goes the other way: a bounded read, a check of the whole document,
 * then a rebuild that clears the old items first. The check runs before the rebuild touches the
 * scene, which is why the rebuild reads most entries without testing them again. Numbers given to
 * objects at capture tie it together: parent links, reference paths and component references are
 * all written with them. The folder choice, the renderer and the list cache live in one record for
 * the whole process.
 */
#include "game/persistence/sandbox_saves.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <limits>
#include <sstream>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <unordered_map>

#include <stdlib.h>

#include "engine/camera/camera.hpp"
#include "engine/content/content.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/user_data.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/tool_modes.hpp"

namespace fs = std::filesystem;

namespace game {
namespace {

using eng::Json;

struct ServiceState {
  // While this is empty the saves go under the user data folder; otherwise under this one. Both
  // get "/saves" added.
  std::string folderOverride;
  // An empty function means saves are written without a picture.
  SandboxSaves::ThumbnailRenderer thumbnails;
  // What List read from each file, kept while the file's size and time stay:
  // reading is a whole check, and the saves screen lists on every change.
  struct Listed {
    // Both size and time must match before the entry is used again; either one differing makes
    // List read the file anew.
    uintmax_t size = 0;
    fs::file_time_type time;
    SandboxSaveInfo info;
  };
  // Keyed by the file's full path as text. Save and Delete erase by the path PathFor builds, so
  // that spelling has to stay the same as the one List gets from walking the folder.
  std::map<std::string, Listed> listed;
  std::set<std::string> swept;  // saves folders cleared of stale temporaries
};

// Built on the first call, so it does not depend on the order in which other statics are set up.
ServiceState& State() {
  static ServiceState s;
  return s;
}

// The object every sandbox item hangs under.
eng::Object* ItemsRoot(eng::World& w) {
  // Null when the scene has no SpawnObject: Capture then writes empty lists, and Restore refuses
  // before it changes anything.
  auto* spawner = w.FindFirst<SpawnObject>(true);
  return spawner ? &spawner->gameObject() : nullptr;
}

Json V2(eng::Vec2 v) { return Json::array({v.x, v.y}); }
Json V3(eng::Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Finite as the float it becomes: 1e39 reads as a double but is inf as a float.
bool Finite(const Json& j) {
  return j.is_number() && std::isfinite(j.get<double>()) &&
         std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}
// The bound is inclusive and holds both ways: with max 5, both -5 and 5 pass. A caller that wants
// no negatives tests for that itself.
bool Within(const Json& j, float max) { return Finite(j) && std::fabs(j.get<double>()) <= max; }
// The array must have exactly n entries, and n may be at most 3, the room in out. On failure out
// may be half written: [1, "x"] with n = 2 stores the 1 and then returns false.
bool ReadVec(const Json& j, size_t n, float out[3], float max = std::numeric_limits<float>::max()) {
  if (!j.is_array() || j.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!Within(j[i], max)) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

// A stream drops trailing zeros, so 1000.0 reads "1000" in a message where std::to_string would
// give "1000.000000".
std::string Number(double d) {
  std::ostringstream out;
  out << d;
  return out.str();
}

// Saved objects are named by id in reference paths: "#12".
constexpr char kIdMark = '#';

// Twelve characters are the mark and at most 11 digits, so the largest id is 99999999999 and the
// sum cannot overflow 64 bits. "#12" goes 1, then 1 * 10 + 2 = 12. A lone "#" or any other
// character fails, and id may then hold a part of the number.
bool ParseId(const std::string& segment, int64_t& id) {
  if (segment.size() < 2 || segment[0] != kIdMark || segment.size() > 12) return false;
  id = 0;
  for (size_t i = 1; i < segment.size(); ++i) {
    if (segment[i] < '0' || segment[i] > '9') return false;
    id = id * 10 + (segment[i] - '0');
  }
  return true;
}

// A reference path from a dump, split into the object part and an optional component type.
void SplitPath(const std::string& path, std::string& object, std::string& type) {
  // The last colon counts: "Items/#12:Rigidbody2D" gives "Items/#12" and "Rigidbody2D". Without a
  // colon the type comes back empty, and Resolve goes by the field's declared type.
  size_t colon = path.rfind(':');
  object = colon == std::string::npos ? path : path.substr(0, colon);
  type = colon == std::string::npos ? "" : path.substr(colon + 1);
}

// Ids are unique in a save, so the last segment is enough to find a saved object; what stands
// before it in the path does not matter.
std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads settings from a save: references name saved objects by id, or
// objects of the running scene by path. While only checking, nothing is
// built and a reference only has to name an id the file holds.
class SaveContext : public eng::LoadContext {
 public:
  // A null world means checking only: references are tested, but none is assigned.
  SaveContext(eng::World* world, const std::set<int64_t>& ids) : world_(world), ids_(ids) {}

  // Errors are gathered, not thrown, so reading goes on after one. CheckObject stops at the first
  // it finds; Restore logs them all.
  void Error(const std::string& what) override { errors.push_back(PathString() + ": " + what); }
  void ResolveObject(const std::string& path, std::function<void(eng::Object*)> assign) override {
    // Queued rather than looked up, because the object named may not be built yet. The place in
    // the document is copied now, since the path stack will have moved on by the time Resolve
    // reports an error.
    pending_.push_back({path, nullptr, std::move(assign), {}, PathString()});
  }
  void ResolveComponent(const std::string& path, const eng::TypeInfo& type,
                        std::function<void(eng::Component*)> assign) override {
    // The type pointer is what later tells a component reference from an object reference, which
    // is queued with null.
    pending_.push_back({path, &type, {}, std::move(assign), PathString()});
  }
  int LayerByName(const std::string& name) override { return eng::World::LayerByName(name); }

  // Settles every reference read so far; `built` maps ids to the new objects
  // (empty while checking).
  void Resolve(const std::unordered_map<int64_t, eng::Object*>& built) {
    for (auto& p : pending_) {
      std::string objectPath, typeName;
      SplitPath(p.path, objectPath, typeName);
      const eng::TypeInfo* named = nullptr;
      if (p.type && !typeName.empty()) {
        // A type written in the path narrows the declared one: it must be registered and be that
        // type or a kind of it.
        named = eng::TypeRegistry::Find(typeName);
        if (!named || !named->IsA(*p.type)) {
          errors.push_back(p.where + ": \"" + typeName + "\" is not a kind of " + p.type->name);
          continue;
        }
      }
      eng::Object* target = nullptr;
      int64_t id = 0;
      if (ParseId(LastSegment(objectPath), id)) {
        if (!ids_.count(id)) {
          errors.push_back(p.where + ": names no saved object (" + p.path + ")");
          continue;
        }
        // While checking, built is empty and target stays null; that the id is in the file has
        // been settled just above.
        if (auto it = built.find(id); it != built.end()) target = it->second;
      } else if (world_) {
        // A leading slash is dropped for the search: "/Ground/Left" is looked up as "Ground/Left".
        std::string scenePath = !objectPath.empty() && objectPath[0] == '/' ? objectPath.substr(1) : objectPath;
        target = world_->FindByPath(scenePath);
      }
      if (!world_ || !target) continue;  // a scene object that is gone stays unset
      if (p.type) {
        // The type named in the path is looked for if there is one, else the declared type. An
        // object without such a component leaves the setting as it was, with no error.
        if (eng::Component* c = target->GetComponentByType(named ? *named : *p.type)) p.assignComponent(c);
      } else {
        p.assignObject(target);
      }
    }
    // Emptied so the same context can go on to the next component; CheckObject settles its
    // references one component at a time.
    pending_.clear();
  }

  std::vector<std::string> errors;

 private:
  // One reference still to be settled. Only one of the two assign functions is filled:
  // assignObject when type is null, assignComponent otherwise.
  struct Pending {
    std::string path;
    const eng::TypeInfo* type;
    std::function<void(eng::Object*)> assignObject;
    std::function<void(eng::Component*)> assignComponent;
    std::string where;
  };
  eng::World* world_;
  // Held by reference: the caller's set must outlive the context and be complete before Resolve is
  // called.
  const std::set<int64_t>& ids_;
  std::vector<Pending> pending_;
};

// --- capture -------------------------------------------------------------------------

struct Captured {
  std::vector<eng::Object*> objects;  // oldest first
  // Ids start at 1. The sandbox root is not in here, which leaves 0 free to mean "directly under
  // the root".
  std::unordered_map<const eng::Object*, int64_t> ids;
};

// Depth first, a parent before its children, so a parent's id is lower than those of its
// descendants. A destroyed child is left out with its whole branch.
void Collect(eng::Object& o, Captured& c) {
  c.objects.push_back(&o);
  for (eng::Transform* child : o.transform().children())
    if (!child->gameObject().IsDestroyed()) Collect(child->gameObject(), c);
}

// The components a save lists for an object, in the object's order. The
// drag hand's spring belongs to the hand: a body carried while saving is
// saved let go.
std::vector<eng::Component*> SavedComponents(const eng::Object& o) {
  // The transform is left out because the object's own entry holds its pose. A component's place
  // in this list is the index other entries refer to, so a change to the filter or the order must
  // hold for everything that writes references.
  std::vector<eng::Component*> out;
  for (auto& c : o.components())
    if (!c->IsDestroyed() && c.get() != &o.transform() && !eng::FastCast<eng::TargetJoint2D>(c.get()))
      out.push_back(c.get());
  return out;
}

// Save-wide reference to a component: [object id, index among its saved
// components], or [object id, -1] for the object's transform.
Json ComponentRef(const Captured& cap, const eng::Component* c) {
  // The answer is JSON null for no component, a destroyed one, one on an object outside the save,
  // or one that SavedComponents leaves out.
  if (!c || c->IsDestroyed()) return nullptr;
  auto it = cap.ids.find(&c->gameObject());
  if (it == cap.ids.end()) return nullptr;
  if (c == &c->gameObject().transform()) return Json::array({it->second, -1});
  auto list = SavedComponents(c->gameObject());
  auto at = std::find(list.begin(), list.end(), c);
  if (at == list.end()) return nullptr;
  // The third saved component of object 7 is written as [7, 2]. Restore keeps its rebuilt
  // components in the same order and finds it by that index.
  return Json::array({it->second, at - list.begin()});
}

// Needs the id of every saved object and, for the references in the settings, the objects already
// renamed to those ids. The entry has no name yet: Capture adds the real one after it has put the
// names back.
Json CaptureObject(const Captured& cap, eng::Object& o, eng::Object* root) {
  Json j;
  j["id"] = cap.ids.at(&o);
  eng::Object* parent = o.parentObject();
  // Collect starts at the root's children and works down, so a parent other than the root has an
  // id and at() finds it.
  j["parent"] = parent == root ? 0 : cap.ids.at(parent);
  j["sibling"] = o.transform().GetSiblingIndex();
  j["tag"] = o.tag;
  j["layer"] = o.layer();
  j["active"] = o.activeSelf();
  const eng::Transform& t = o.transform();
  j["position"] = V3(t.localPosition());
  j["rotation"] = t.localRotation();
  j["scale"] = V3(t.localScale());
  // Written only when set; Restore takes a missing entry as false.
  if (t.localYaw180()) j["yaw180"] = true;
  Json comps = Json::array();
  ISavedState::RefWriter ref = [&cap](const eng::Component* c) { return ComponentRef(cap, c); };
  for (eng::Component* c : SavedComponents(o)) {
    Json cj;
    cj["type"] = c->Type().name;
    cj["enabled"] = c->enabled();
    Json fields = eng::DumpFields(c->Type(), c);
    // JSON has no infinity: a setting at it ("never breaks") is left out
    // and takes the class's default, which is where it comes from.
    c->Type().ForEachField([&](const eng::FieldInfo& f) {
      if (f.typeName && std::string(f.typeName()) == "float" && fields.contains(f.name) && fields[f.name].is_null())
        fields.erase(f.name);
    });
    cj["fields"] = std::move(fields);
    // Motion is kept beside the settings, not among them, because Restore has to apply it near the
    // end, after the steps that can wake a body.
    if (auto* rb = eng::FastCast<eng::Rigidbody2D>(c)) {
      cj["velocity"] = V2(rb->velocity());
      cj["angularVelocity"] = rb->angularVelocity();
      cj["awake"] = !rb->IsSleeping();
    }
    // An animator that is in no state gets no entry, and Restore then leaves the new one as it
    // starts out.
    if (auto* animator = eng::FastCast<eng::Animator>(c); animator && !animator->currentState().empty())
      cj["animation"] = {{"state", animator->currentState()},
                         {"time", animator->stateTime()},
                         {"triggers", animator->pendingTriggers()}};
    eng::Joint2D::Rest rest;
    if (auto* joint = eng::FastCast<eng::Joint2D>(c); joint && joint->BuiltRest(rest))
      cj["rest"] = Json::array({rest.localAnchorA.x, rest.localAnchorA.y, rest.localAnchorB.x, rest.localAnchorB.y,
                                rest.referenceAngle});
    if (auto* joint = eng::FastCast<eng::Joint2D>(c))
      if (std::vector<float> impulses = joint->Impulses(); !impulses.empty()) cj["impulses"] = impulses;
    // The state is whatever the class chooses to write, and null means it has nothing to add. It
    // points at other components through ref, so it stores ids and indexes that can be found again
    // after a rebuild.
    if (auto* saved = dynamic_cast<const ISavedState*>(c)) {
      Json state = saved->SaveState(ref);
      if (!state.is_null()) cj["state"] = std::move(state);
    }
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  return j;
}

// Formatted in UTC, as the closing Z says. A four-digit year makes 20 characters and the
// terminator, well inside the buffer; strftime would return 0 and leave no usable text if it did
// not fit.
std::string IsoDate(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  gmtime_r(&tt, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

// --- checking ------------------------------------------------------------------------

std::string CheckObject(const Json& o, SaveContext& ctx) {
  // Returns the first reason for refusing, or an empty string. Each test relies on those above it,
  // so a field's type is proven before its value is read. The id and the parent have already been
  // tested by Check.
  if (!o.is_object()) return "an object entry is not an object";
  float v[3];
  if (!o.contains("name") || !o["name"].is_string()) return "an object has no name";
  if (!o.contains("tag") || !o["tag"].is_string()) return "an object has no tag";
  if (!o.contains("layer") || !o["layer"].is_number_integer() || o["layer"].get<int>() < 0 || o["layer"].get<int>() > 31)
    return "an object's layer is not 0..31";
  if (!o.contains("active") || !o["active"].is_boolean()) return "an object has no active flag";
  if (!o.contains("sibling") || !o["sibling"].is_number_unsigned()) return "an object has no sibling index";
  // value() with a null default makes a missing entry fail ReadVec just as a malformed one does.
  if (!ReadVec(o.value("position", Json()), 3, v) || !ReadVec(o.value("scale", Json()), 3, v) ||
      !o.contains("rotation") || !Finite(o["rotation"]))
    return "an object's pose is not three finite numbers each";
  // The same numbers are read again with a tighter bound, only so that a value too large gets its
  // own message, apart from one that is no number.
  if (!ReadVec(o["position"], 3, v, eng::bounds::kMaxCoordinate))
    return "an object's position is past the bound of ±" + Number(eng::bounds::kMaxCoordinate);
  if (!ReadVec(o["scale"], 3, v, eng::bounds::kMaxScale))
    return "an object's scale is past the bound of ±" + Number(eng::bounds::kMaxScale);
  if (o.contains("yaw180") && !o["yaw180"].is_boolean()) return "an object's yaw180 is not true or false";
  if (!o.contains("components") || !o["components"].is_array()) return "an object has no component list";
  for (auto& c : o["components"]) {
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) return "a component has no type";
    std::string typeName = c["type"].get<std::string>();
    const eng::TypeInfo* type = eng::TypeRegistry::Find(typeName);
    // A type without a create function cannot be built. Transform is refused because an object's
    // pose stands in its own entry, not in the component list.
    if (!type || !type->create || type == &eng::Transform::StaticType())
      return "unknown component type \"" + typeName + "\"";
    if (!c.contains("enabled") || !c["enabled"].is_boolean()) return typeName + " has no enabled flag";
    if (!c.contains("fields") || !c["fields"].is_object()) return typeName + " has no settings";
    if (c.contains("velocity") && !ReadVec(c["velocity"], 2, v, eng::bounds::kMaxCoordinate))
      return typeName + ": velocity is not two numbers within ±" + Number(eng::bounds::kMaxCoordinate);
    if (c.contains("angularVelocity") && !Within(c["angularVelocity"], eng::bounds::kMaxCoordinate))
      return typeName + ": angularVelocity";
    if (c.contains("awake") && !c["awake"].is_boolean()) return typeName + ": awake is not true or false";
    if (c.contains("rest")) {
      const Json& r = c["rest"];
      if (!r.is_array() || r.size() != 5 || !std::all_of(r.begin(), r.end(), Finite))
        return typeName + ": a joint's rest is not five numbers";
    }
    if (c.contains("impulses")) {
      const Json& r = c["impulses"];
      if (!r.is_array() || r.size() > 5 || !std::all_of(r.begin(), r.end(), Finite))
        return typeName + ": a joint's impulses are not up to five numbers";
    }
    if (c.contains("animation")) {
      const Json& a = c["animation"];
      if (!a.is_object() || !a.contains("state") || !a["state"].is_string() || !a.contains("time") ||
          !Finite(a["time"]) || !a.contains("triggers") || !a["triggers"].is_array())
        return typeName + ": an animation is not a state, a time and triggers";
    }
    // Read into a component of no object: every setting must take.
    std::unique_ptr<eng::Component> scratch(type->create());
    // Error puts this path before its message, so the reason names the object and the component,
    // as in "Crate (Rigidbody2D)".
    ctx.PushPath(o["name"].get<std::string>() + " (" + typeName + ")");
    eng::LoadFields(*type, scratch.get(), c["fields"], ctx);
    ctx.PopPath();
    // Settled while scratch is still alive, since the queued assign functions may point into it.
    // With a null world and an empty map none of them is run; only the names and ids are tested.
    ctx.Resolve({});
    if (!ctx.errors.empty()) return ctx.errors.front();
  }
  return {};
}

// No more colliders than the physics can take, nor too many in one place.
// An item's colliders count where the item stands (its top object).
std::string CheckCrowding(const Json& objects, const std::map<int64_t, int64_t>& parents) {
  // Two passes: the first adds up each item's colliders on its top object, the second adds the
  // items up by the square they stand in. It runs before CheckObject, so it tests the shape of
  // entries itself and passes over malformed ones, which are refused there.
  const eng::TypeInfo* collider = eng::TypeRegistry::Find("Collider2D");
  std::map<int64_t, size_t> perItem;
  size_t total = 0;
  for (auto& o : objects) {
    size_t n = 0;
    if (o.contains("components") && o["components"].is_array())
      for (auto& c : o["components"])
        if (c.is_object() && c.contains("type") && c["type"].is_string())
          if (auto* type = eng::TypeRegistry::Find(c["type"].get<std::string>()); type && collider && type->IsA(*collider))
            ++n;
    if (n == 0) continue;
    total += n;
    if (total > eng::bounds::kMaxCollidersPerScene)
      return "more than " + std::to_string(eng::bounds::kMaxCollidersPerScene) + " colliders";
    int64_t top = o["id"].get<int64_t>();
    // Climbs to the object directly under the sandbox: with 5 under 3, 3 under 1 and 1 at the top,
    // it goes 5, 3, 1 and stops because 1's parent is 0. The guard keeps the loop finite whatever
    // the map holds.
    for (size_t guard = 0; guard <= eng::bounds::kMaxParentDepth; ++guard) {
      auto it = parents.find(top);
      if (it == parents.end() || it->second == 0) break;
      top = it->second;
    }
    perItem[top] += n;
  }
  std::map<std::pair<int64_t, int64_t>, size_t> perPlace;
  for (auto& o : objects) {
    // Only top objects have an entry in perItem, so children drop out here and their local
    // positions are never taken for places in the sandbox.
    auto it = perItem.find(o["id"].get<int64_t>());
    if (it == perItem.end() || !o.contains("position") || !o["position"].is_array() || o["position"].size() < 2 ||
        !Finite(o["position"][0]) || !Finite(o["position"][1]))
      continue;
    // One cell is one unit square. floor puts -0.5 in cell -1 and 0.5 in cell 0; cutting off the
    // fraction would put both in 0 and make that cell twice as wide.
    auto cell = std::make_pair(static_cast<int64_t>(std::floor(o["position"][0].get<double>())),
                               static_cast<int64_t>(std::floor(o["position"][1].get<double>())));
    if ((perPlace[cell] += it->second) > eng::bounds::kMaxCollidersAtOnePlace)
      return "more than " + std::to_string(eng::bounds::kMaxCollidersAtOnePlace) + " colliders stacked at (" +
             std::to_string(cell.first) + ", " + std::to_string(cell.second) + ")";
  }
  return {};
}

// Tests the shape alone; whether the object and the index exist is for the caller to find out. -1
// is allowed because it stands for the transform.
bool IsComponentRef(const Json& j) {
  return j.is_array() && j.size() == 2 && j[0].is_number_integer() && j[1].is_number_integer() &&
         j[1].get<int64_t>() >= -1;
}

// --- names and files -----------------------------------------------------------------

// Length of the valid UTF-8 sequence starting at s[i] (0 when invalid).
size_t Utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The top bits of the first byte give the length: 0xC3 >> 5 is 6, so two bytes; 0xE2 >> 4 is
  // 0xE, so three. A stray continuation byte such as 0xA9 fits no pattern and gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
  // A sequence cut short by the end of the string is invalid, and this test also keeps the loop
  // below from reading past it.
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return 0;
  if (n == 2 && c < 0xC2) return 0;  // overlong
  return n;
}

// The name itself, tidied: valid UTF-8 without control characters, no
// spaces at the ends, at most kMaxNameBytes bytes of whole characters.
std::string TidyName(const std::string& raw) {
  std::string out;
  for (size_t i = 0; i < raw.size();) {
    size_t n = Utf8Length(raw, i);
    if (n == 0) {
      // Only the one bad byte is dropped; reading starts again at the next, so valid text after it
      // is kept.
      ++i;
      continue;
    }
    unsigned char c = static_cast<unsigned char>(raw[i]);
    bool control = n == 1 && (c < 0x20 || c == 0x7F);
    if (!control) {
      // Stops before a character that does not fit whole. With one byte left, a two-byte letter
      // ends the name there, and nothing after it is taken, even if shorter.
      if (out.size() + n > SandboxSaves::kMaxNameBytes) break;
      out.append(raw, i, n);
    }
    i += n;
  }
  size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
  // Trimmed after the cut, since the cut itself can leave a space at the end. A name of spaces
  // alone becomes empty.
  return b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
}

std::string PathFor(const std::string& stem, const char* ext) { return SandboxSaves::Folder() + "/" + stem + ext; }

// A save is the game's own file, and a big construction is thousands of
// blocks of some seventy settings each: wider bounds than the ones for files
// people edit, still bounds.
eng::ReadLimits SaveLimits() {
  // ReadDocument and Save use these same limits, so what Save lets through is not too big for the
  // reader. Change them here, not at one of the two.
  eng::ReadLimits limits;
  limits.maxBytes = 32u << 20;  // some fifteen thousand blocks
  limits.maxKeys = 1500000;
  return limits;
}

// ok and reason go together: reason is empty exactly when a document was read and passed. doc can
// be filled although ok is false, when the JSON parsed but Check refused it; List still takes a
// name from such a document.
struct ReadSave {
  bool ok = false;
  Json doc;
  std::string reason;
};

bool LeadsOutOfFolder(const fs::path& file);

ReadSave ReadDocument(const std::string& path) {
  ReadSave r;
  // Asked before the file is opened, so nothing outside the folder is read through a link.
  if (LeadsOutOfFolder(path)) {
    r.reason = "a link leading out of the saves folder";
    return r;
  }
  std::string error;
  eng::ReadResult result = eng::ReadJsonFileBounded(path, r.doc, error, SaveLimits());
  if (result == eng::ReadResult::Missing) {
    r.reason = "no such save";
    return r;
  }
  // If the error begins with the path, the path and the two characters after it are cut off. The
  // min keeps substr from throwing when the message ends there.
  if (result != eng::ReadResult::Ok) {
    // The bounded reader names the file; the list already shows which one it is.
    std::string why = error.rfind(path, 0) == 0 ? error.substr(std::min(error.size(), path.size() + 2)) : error;
    // The parser's own words are long: where it stopped is what helps.
    size_t at = why.find("at line ");
    if (why.find("parse_error") != std::string::npos && at != std::string::npos)
      why = "not valid JSON (" + why.substr(at + 3, why.find(':', at) - at - 3) + ")";
    r.reason = "damaged: " + why;
    return r;
  }
  // The reason doubles as the verdict: an empty one means the document may be restored.
  r.reason = SandboxSaves::Check(r.doc);
  r.ok = r.reason.empty();
  return r;
}

// The renderer draws into a folder only this process can enter (made fresh
// by mkdtemp); the picture then goes through the atomic writer like the save
// beside it, so a link planted at "<name>.png" is replaced, never written through.
bool WriteThumbnail(eng::World& world, const SandboxSaves::ThumbnailRenderer& draw, const std::string& png) {
  // mkdtemp writes the folder's real name over the six X's, so from the next line on pattern is
  // the path of the new folder.
  std::string pattern = (fs::temp_directory_path() / "ragbox-thumbnail-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return false;
  const std::string scratch = pattern + "/thumbnail.png";
  std::string bytes, error;
  // Each step runs only if the one before it worked. When the renderer itself fails, error stays
  // empty and nothing is logged here; Save still notes that the picture is missing.
  bool ok = draw(world, scratch, SandboxSaves::kThumbnailWidth, SandboxSaves::kThumbnailHeight) &&
            eng::ReadFileBounded(scratch, bytes, error) == eng::ReadResult::Ok &&
            eng::WriteFileAtomically(png, bytes, error);
  if (!ok && !error.empty()) eng::Log::Warning("Sandbox thumbnail: " + error);
  std::error_code ec;
  // Done after success and failure alike. An error in the cleanup is dropped and does not change
  // the result.
  fs::remove_all(pattern, ec);
  return ok;
}

// The file a save's id names: its own id first, exactly as listed (a row of
// "my.save.json" is that file, not "my_save.json"), then the name as typed.
// An id never names anything but a plain file name in the saves folder.
std::string StemFor(const std::string& name) {
  // The length 3 is given so that the zero byte counts as one of the characters looked for;
  // without it the string would end before that byte.
  bool plain = !name.empty() && name != "." && name != ".." && name.size() <= 255 &&
               name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
  std::error_code ec;
  // symlink_status does not follow links, so a link is not taken as a regular file here and the
  // name goes on to FileStem. With "my.save.json" in the folder, "my.save" is returned as it is;
  // without it the stem becomes "my_save".
  if (plain && fs::is_regular_file(fs::symlink_status(PathFor(name, ".json"), ec))) return name;
  // May be empty, and Load and Delete take that as "no such save".
  return SandboxSaves::FileStem(name);
}

// Saves follow the mods' rule: a file that is a link leading out of the
// saves folder is not the player's save and is never read.
bool LeadsOutOfFolder(const fs::path& file) {
  std::error_code ec;
  // A missing file is no link and gives false, which leaves it to the reader to report it as
  // missing.
  if (!fs::is_symlink(fs::symlink_status(file, ec))) return false;
  return !eng::ResolvesWithin(file.string(), SandboxSaves::Folder());
}

}  // namespace

// --- the service ---------------------------------------------------------------------

std::string SandboxSaves::Folder() {
  auto& s = State();
  std::string base = s.folderOverride.empty() ? eng::UserData::Folder() : s.folderOverride;
  std::string dir = base + "/saves";
  std::error_code ec;
  // A failure is logged but the path is returned all the same; the caller then fails at its own
  // file operation and reports that.
  fs::create_directories(dir, ec);
  if (ec) eng::Log::Error("cannot create the saves folder " + dir + ": " + ec.message());
  // What a run killed mid-save left, once per folder and run, before this run writes there.
  if (s.swept.insert(dir).second) eng::RemoveStaleTemporaries(dir);
  return dir;
}

// Turns a name into a file name without its extension. Names that differ only in replaced
// characters share one file: "a.b" and "a/b" both become "a_b". An empty result means the name
// cannot be used.
std::string SandboxSaves::FileStem(const std::string& name) {
  std::string tidy = TidyName(name), out;
  for (size_t i = 0; i < tidy.size();) {
    size_t n = Utf8Length(tidy, i);
    unsigned char c = static_cast<unsigned char>(tidy[i]);
    // Characters of more than one byte are kept whole, so names in other scripts survive; of the
    // single bytes only letters, digits, space, hyphen and underscore do.
    bool keep = n > 1 || std::isalnum(c) || c == ' ' || c == '-' || c == '_';
    if (keep) out.append(tidy, i, n);
    else out.push_back('_');
    i += n;
  }
  // Spaces at the ends make names that look alike; a name of only marks is no name.
  size_t b = out.find_first_not_of(' '), e = out.find_last_not_of(' ');
  out = b == std::string::npos ? std::string() : out.substr(b, e - b + 1);
  // "!!!" has become "___" by now and is refused. An empty string is caught by the same test, as
  // nothing is found in it either.
  if (out.find_first_not_of('_') == std::string::npos) return {};
  return out;
}

std::string SandboxSaves::DefaultName(const std::string& prefix) {
  std::set<std::string> taken;
  // Both are needed: a file's id need not match the name stored inside it, for example after the
  // file was renamed by hand.
  for (auto& s : List()) taken.insert(FileStem(s.name)), taken.insert(s.id);
  for (int n = 1;; ++n) {
    std::string name = prefix + " " + std::to_string(n);
    // Stems are compared because they decide which file is written. With "Sandbox 1" and "Sandbox
    // 2" taken, the loop returns "Sandbox 3".
    if (!taken.count(FileStem(name))) return name;
  }
}

// Builds the whole document in memory and writes no file. The world is changed only for a moment:
// the saved objects carry their ids as names while their settings are read, so nothing between the
// renaming and the restoring of names may leave early.
eng::Json SandboxSaves::Capture(eng::World& world, const std::string& name) {
  Json doc;
  doc["format"] = kFormat;
  doc["version"] = kFormatVersion;
  doc["name"] = name;
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  doc["savedAt"] = IsoDate(now);
  doc["savedAtSeconds"] = now;
  doc["scene"] = world.sceneName();
  doc["gravity"] = V2(eng::Physics2D::gravity());
  doc["timeScale"] = world.time.timeScale;
  doc["rate"] = world.timeClaims().rate();
  // Without a main camera the entry is left out; Check and Restore both treat it as optional.
  if (eng::Camera* cam = eng::Camera::main()) {
    doc["camera"] = {{"position", V3(cam->transform().position())}, {"orthographicSize", cam->orthographicSize}};
  }
  Json items = Json::array(), objects = Json::array(), ignored = Json::array(), contacts = Json::array();
  eng::Object* root = ItemsRoot(world);
  // Without a sandbox the four lists are still written, empty.
  if (root) {
    Captured cap;
    for (eng::Transform* child : root->transform().children())
      if (!child->gameObject().IsDestroyed()) Collect(child->gameObject(), cap);
    for (size_t i = 0; i < cap.objects.size(); ++i) cap.ids[cap.objects[i]] = static_cast<int64_t>(i + 1);
    // References are written as scene paths: while the settings are read,
    // every saved object goes by its id, so each path names exactly one.
    std::vector<std::string> names;
    // Names are kept in the order of cap.objects and put back by the same index, so that list must
    // not be reordered in between; the sort below works on a copy.
    names.reserve(cap.objects.size());
    for (eng::Object* o : cap.objects) {
      names.push_back(o->name);
      o->name = std::string(1, kIdMark) + std::to_string(cap.ids[o]);
    }
    std::vector<eng::Object*> bySerial = cap.objects;
    // Objects are written in the order they were made, because Restore creates them in the order
    // of the file. Their ids still follow the walk down the tree, so ids in the file need not
    // rise.
    std::stable_sort(bySerial.begin(), bySerial.end(),
                     [](const eng::Object* a, const eng::Object* b) { return a->serial() < b->serial(); });
    for (eng::Object* o : bySerial) objects.push_back(CaptureObject(cap, *o, root));
    for (size_t i = 0; i < cap.objects.size(); ++i) cap.objects[i]->name = names[i];
    // Has to come after the real names are back, or each entry would be called by its id, such as
    // "#12". It goes by bySerial because objects was filled in that order.
    for (size_t i = 0; i < objects.size(); ++i) objects[i]["name"] = bySerial[i]->name;

    for (eng::Transform* child : root->transform().children()) {
      eng::Object& item = child->gameObject();
      if (item.IsDestroyed()) continue;
      // Spawned items keep their template's root name; a construction holder has none.
      bool fromTemplate = !eng::content::TemplateFile(item.name).empty();
      items.push_back({{"id", cap.ids[&item]}, {"template", fromTemplate ? Json(item.name) : Json(nullptr)}});
    }
    // Pairs of colliders kept from touching (a held item and its holder, a
    // stuck blade and its limb): a rebuilt item would touch again.
    auto& physics = eng::PhysicsSystem::Of(world);
    std::vector<eng::Collider2D*> colliders;
    for (eng::Object* o : cap.objects) o->GetComponents(colliders);
    // Starting at a + 1 takes each pair once and no collider with itself. The work grows with the
    // square: 1000 colliders make 499500 questions.
    for (size_t a = 0; a < colliders.size(); ++a)
      for (size_t b = a + 1; b < colliders.size(); ++b)
        if (physics.IsIgnored(colliders[a], colliders[b]))
          ignored.push_back(Json::array({ComponentRef(cap, colliders[a]), ComponentRef(cap, colliders[b])}));
    // What the solver carried out of the last step for each touching contact:
    // without it the first step after a load starts cold and a balancing
    // ragdoll grows the difference. A collider outside the sandbox (the
    // ground) is named by its object's path.
    for (const auto& ci : physics.TouchingContactImpulses()) {
      // A collider in the save becomes [id, index]. Any other becomes its object's path and its
      // place among that object's colliders alone, not among all its components; Restore counts in
      // the same way.
      auto name = [&](const eng::Collider2D* c) -> Json {
        Json r = ComponentRef(cap, c);
        if (!r.is_null()) return r;
        std::vector<eng::Collider2D*> own;
        c->gameObject().GetComponents(own);
        auto at = std::find(own.begin(), own.end(), c);
        return Json{{"scene", eng::PathOf(&c->gameObject())}, {"collider", at - own.begin()}};
      };
      Json points = Json::array();
      for (const auto& p : ci.points) points.push_back(Json::array({p.key, p.normal, p.tangent}));
      contacts.push_back({{"a", name(ci.a)},
                          {"b", name(ci.b)},
                          {"fixtures", Json::array({ci.fixtureA, ci.fixtureB, ci.childA, ci.childB})},
                          {"points", std::move(points)}});
    }
  }
  doc["contacts"] = std::move(contacts);
  doc["items"] = std::move(items);
  doc["objects"] = std::move(objects);
  doc["ignoredPairs"] = std::move(ignored);
  return doc;
}

// Returns an empty string for a document that can be restored, else the reason to show. All ids
// and parents are gathered before any object is looked at closely, because a reference may name an
// object that comes later in the file.
std::string SandboxSaves::Check(const eng::Json& doc) {
  if (!doc.is_object()) return "damaged: not a JSON object";
  if (!doc.contains("format") || doc["format"] != kFormat) return "not a sandbox save";
  if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int64_t>() < 1)
    return "damaged: no format version";
  int64_t version = doc["version"].get<int64_t>();
  if (version > kFormatVersion)
    return "made by a newer version of the game (save format " + std::to_string(version) + ", this one reads up to " +
           std::to_string(kFormatVersion) + ")";
  if (!doc.contains("name") || !doc["name"].is_string()) return "damaged: no name";
  float v[3];
  if (!ReadVec(doc.value("gravity", Json()), 2, v)) return "damaged: gravity is not two numbers";
  if (!ReadVec(doc["gravity"], 2, v, eng::bounds::kMaxGravity))
    return "damaged: gravity is past the bound of ±" + Number(eng::bounds::kMaxGravity);
  // Within lets the bound through on both sides, so negative values need the second test. Zero is
  // allowed here, while the rate below must be above 0 and at most 1.
  if (!doc.contains("timeScale") || !Within(doc["timeScale"], eng::bounds::kMaxTimeScale) ||
      doc["timeScale"].get<float>() < 0)
    return "damaged: time scale (0 to " + Number(eng::bounds::kMaxTimeScale) + ")";
  if (!doc.contains("rate") || !Finite(doc["rate"]) || doc["rate"].get<float>() <= 0 || doc["rate"].get<float>() > 1)
    return "damaged: slow-motion rate";
  if (doc.contains("camera")) {
    const Json& c = doc["camera"];
    if (!c.is_object() || !ReadVec(c.value("position", Json()), 3, v, eng::bounds::kMaxCoordinate) ||
        !c.contains("orthographicSize") || !Within(c["orthographicSize"], eng::bounds::kMaxCoordinate) ||
        c["orthographicSize"].get<float>() <= 0)
      return "damaged: camera";
  }
  if (!doc.contains("objects") || !doc["objects"].is_array()) return "damaged: no object list";
  if (!doc.contains("items") || !doc["items"].is_array()) return "damaged: no item list";
  const Json& objects = doc["objects"];
  std::set<int64_t> ids;
  std::map<int64_t, int64_t> parents;
  std::map<int64_t, size_t> componentCount;
  for (auto& o : objects) {
    // Ids must be positive because a parent of 0 stands for the sandbox itself.
    if (!o.is_object() || !o.contains("id") || !o["id"].is_number_integer() || o["id"].get<int64_t>() <= 0)
      return "damaged: an object without an id";
    int64_t id = o["id"].get<int64_t>();
    if (!ids.insert(id).second) return "damaged: object id " + std::to_string(id) + " twice";
    if (!o.contains("parent") || !o["parent"].is_number_integer()) return "damaged: an object without a parent";
    parents[id] = o["parent"].get<int64_t>();
    // A missing or malformed list counts as 0 for now; CheckObject refuses it further on.
    componentCount[id] = o.contains("components") && o["components"].is_array() ? o["components"].size() : 0;
  }
  // Every chain of parents ends at the sandbox, with no loop, and no deeper
  // than the bound. Each object's depth is worked out once (an object
  // climbs only until it meets one already known), so a long chain costs
  // its length, not its length squared.
  std::map<int64_t, size_t> depth;  // from the sandbox, 1 for a top object
  std::vector<int64_t> climb;
  // Take 1 under 3, 3 under 5 and 5 at the top. Starting at 1 the climb is 1, 3, 5, and the way
  // back gives 5 depth 1, 3 depth 2 and 1 depth 3. When 3 has its turn its depth is already known
  // and the climb is empty.
  for (auto& [id, parent] : parents) {
    climb.clear();
    int64_t at = id;
    size_t known = 0;
    while (true) {
      if (at == 0) break;
      if (auto d = depth.find(at); d != depth.end()) {
        known = d->second;
        break;
      }
      auto it = parents.find(at);
      // Two failures meet here: a parent the file does not hold, and a climb past the bound. The
      // second is also what ends a loop, which never reaches 0 or a known depth.
      if (it == parents.end() || climb.size() > eng::bounds::kMaxParentDepth)
        return "damaged: object " + std::to_string(id) + "'s parent" +
               (it == parents.end() ? "" : " chain is deeper than " + std::to_string(eng::bounds::kMaxParentDepth));
      climb.push_back(at);
      at = it->second;
    }
    for (size_t i = climb.size(); i-- > 0;) depth[climb[i]] = ++known;
    // Needed beside the test during the climb: a short climb can end at an object that already
    // lies deep, and only the sum shows it.
    if (known > eng::bounds::kMaxParentDepth)
      return "damaged: object " + std::to_string(id) + "'s parent chain is deeper than " +
             std::to_string(eng::bounds::kMaxParentDepth);
  }
  if (std::string why = CheckCrowding(objects, parents); !why.empty()) return "damaged: " + why;
  // No world, so the references are tested and nothing in a scene is looked up or assigned.
  SaveContext ctx(nullptr, ids);
  for (auto& o : objects) {
    std::string why = CheckObject(o, ctx);
    if (!why.empty()) return "damaged: " + why;
  }
  for (auto& item : doc["items"]) {
    // The count comes before the [] lookup, which would otherwise add a missing id to parents.
    if (!item.is_object() || !item.contains("id") || !item["id"].is_number_integer() ||
        parents.count(item["id"].get<int64_t>()) == 0 || parents[item["id"].get<int64_t>()] != 0)
      return "damaged: an item that is not a saved top object";
  }
  // Index 2 passes for an object with three components and 3 does not. -1 passes even for an
  // object with none. The count is cast to signed for that: compared as unsigned, -1 would be a
  // huge number.
  auto refOk = [&](const Json& r) {
    return IsComponentRef(r) && componentCount.count(r[0].get<int64_t>()) &&
           r[1].get<int64_t>() < static_cast<int64_t>(componentCount[r[0].get<int64_t>()]);
  };
  if (doc.contains("ignoredPairs")) {
    if (!doc["ignoredPairs"].is_array()) return "damaged: ignored pairs";
    for (auto& pair : doc["ignoredPairs"])
      if (!pair.is_array() || pair.size() != 2 || !refOk(pair[0]) || !refOk(pair[1])) return "damaged: ignored pairs";
  }
  if (doc.contains("contacts")) {
    const Json& all = doc["contacts"];
    if (!all.is_array()) return "damaged: contacts";
    auto sideOk = [&](const Json& r) {
      if (r.is_object())
        return r.size() == 2 && r.contains("scene") && r["scene"].is_string() && r.contains("collider") &&
               r["collider"].is_number_integer() && r["collider"].get<int64_t>() >= 0;
      return refOk(r);
    };
    // The limit is 1048576, so the value fits the int that Restore reads it into.
    auto index = [](const Json& n) { return n.is_number_integer() && n.get<int64_t>() >= 0 && n.get<int64_t>() < 1 << 20; };
    for (auto& c : all) {
      if (!c.is_object() || !c.contains("a") || !c.contains("b") || !sideOk(c["a"]) || !sideOk(c["b"]))
        return "damaged: a contact's colliders";
      const Json& f = c.value("fixtures", Json());
      if (!f.is_array() || f.size() != 4 || !std::all_of(f.begin(), f.end(), index))
        return "damaged: a contact's fixtures";
      const Json& pts = c.value("points", Json());
      if (!pts.is_array() || pts.size() > 2) return "damaged: a contact's points";
      for (auto& p : pts)
        if (!p.is_array() || p.size() != 3 || !p[0].is_number_unsigned() || p[0].get<uint64_t>() > UINT32_MAX ||
            !Finite(p[1]) || !Finite(p[2]))
          return "damaged: a contact's points";
    }
  }
  return {};
}

// When this returns false the scene is as it was: both refusals come before the first item is
// removed. From there on, a reference that cannot be settled is logged and the load goes on.
bool SandboxSaves::Restore(eng::World& world, const eng::Json& doc, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::string why = Check(doc);
  if (!why.empty()) return fail(why);
  eng::Object* root = ItemsRoot(world);
  if (!root) return fail("this scene has no sandbox");

  // Out with the old: gone from physics and searches at once, freed at the end of the frame.
  // The blood on the ground went with the old items, as the bin clears it.
  std::vector<eng::Object*> old;
  std::vector<eng::Transform*> containers{&root->transform()};
  if (auto* bin = world.FindFirst<DeleteEverything>(true); bin && bin->splats) containers.push_back(bin->splats.get());
  for (eng::Transform* container : containers)
    for (eng::Transform* child : container->children())
      if (!child->gameObject().IsDestroyed()) old.push_back(&child->gameObject());
  // The old objects were listed first because destroying them can change the very child lists they
  // were found in.
  for (eng::Object* o : old) {
    if (world.InFrame()) {
      o->SetActive(false);
      world.Destroy(o);
    } else {
      world.DestroyImmediate(o);
    }
  }

  const Json& objects = doc["objects"];
  std::set<int64_t> ids;
  for (auto& o : objects) ids.insert(o["id"].get<int64_t>());
  std::unordered_map<int64_t, eng::Object*> built;
  // Each object's components in the order of the file; an index in a component reference counts in
  // this list.
  std::unordered_map<int64_t, std::vector<eng::Component*>> components;
  // The pointers lead into doc, so it must not change while this list is in use.
  std::vector<std::pair<eng::Component*, const Json*>> made;
  SaveContext ctx(&world, ids);
  {
    // Objects, settings, references, joint rests and active flags are all set by the time this
    // scope closes. The steps after it work on the finished tree.
    eng::World::BuildScope scope(world);
    // Made in the order the originals were, so everything that walks the
    // scene oldest first (updates, searches) meets them in the same order.
    for (auto& o : objects) built[o["id"].get<int64_t>()] = world.CreateObject(o["name"].get<std::string>(), nullptr);
    // Then hung in place, children in their sibling order.
    std::vector<const Json*> order;
    for (auto& o : objects) order.push_back(&o);
    // Sorting across all parents at once is enough, since only the order among children of the
    // same parent matters and that comes out ascending.
    std::stable_sort(order.begin(), order.end(), [](const Json* a, const Json* b) {
      return (*a)["sibling"].get<size_t>() < (*b)["sibling"].get<size_t>();
    });
    for (const Json* o : order) {
      int64_t parent = (*o)["parent"].get<int64_t>();
      eng::Transform* p = parent == 0 ? &root->transform() : &built[parent]->transform();
      // Whatever this does to the pose does not matter: the next loop sets position, rotation,
      // scale and yaw anew.
      built[(*o)["id"].get<int64_t>()]->transform().SetParent(p, false);
    }
    for (auto& o : objects) {
      eng::Object* obj = built[o["id"].get<int64_t>()];
      obj->tag = o["tag"].get<std::string>();
      obj->SetLayer(o["layer"].get<int>());
      float p[3], s[3];
      // The result needs no look, as Check has read the same arrays with tighter bounds.
      ReadVec(o["position"], 3, p);
      ReadVec(o["scale"], 3, s);
      eng::Transform& t = obj->transform();
      t.SetLocalPosition({p[0], p[1], p[2]});
      t.SetLocalRotation(o["rotation"].get<float>());
      t.SetLocalScale({s[0], s[1], s[2]});
      t.SetLocalYaw180(o.value("yaw180", false));
      auto& list = components[o["id"].get<int64_t>()];
      for (auto& c : o["components"]) {
        const eng::TypeInfo* type = eng::TypeRegistry::Find(c["type"].get<std::string>());
        eng::Component* comp = obj->AddComponent(*type);
        // Added even when it is null, so that the components after it keep the index they have in
        // the file.
        list.push_back(comp);
        if (!comp) continue;
        comp->SetEnabled(c["enabled"].get<bool>());
        ctx.PushPath(o["name"].get<std::string>() + " (" + type->name + ")");
        eng::LoadFields(*type, comp, c["fields"], ctx);
        ctx.PopPath();
        made.emplace_back(comp, &c);
      }
    }
    // Waits until every object and component exists, so a setting may refer to an object that
    // stands later in the file.
    ctx.Resolve(built);
    // Joints keep their rest for the body they were connected to, known only now.
    for (auto& [comp, c] : made)
      if (auto* joint = eng::FastCast<eng::Joint2D>(comp); joint && c->contains("rest")) {
        // The order is the one CaptureObject writes: anchor A's x and y, anchor B's x and y, then
        // the angle.
        const Json& r = (*c)["rest"];
        eng::Joint2D::Rest rest;
        rest.localAnchorA = {r[0].get<float>(), r[1].get<float>()};
        rest.localAnchorB = {r[2].get<float>(), r[3].get<float>()};
        rest.referenceAngle = r[4].get<float>();
        joint->KeepRest(rest);
      }
    for (auto& [comp, c] : made)
      if (auto* joint = eng::FastCast<eng::Joint2D>(comp); joint && c->contains("impulses"))
        joint->KeepImpulses((*c)["impulses"].get<std::vector<float>>());
    for (auto& o : objects)
      if (!o["active"].get<bool>()) built[o["id"].get<int64_t>()]->SetActive(false);
  }
  // The old items are gone by now, so these are warnings and not a reason to fail.
  for (auto& e : ctx.errors) eng::Log::Warning("Sandbox load: " + e);

  // Turns [id, index] back into a component, and [id, -1] into the object's transform. Saved
  // states hand their own JSON to this, so it tests the shape, the id and the index itself and
  // answers null when one does not fit.
  ISavedState::RefReader find = [&](const Json& r) -> eng::Component* {
    if (!IsComponentRef(r)) return nullptr;
    int64_t id = r[0].get<int64_t>(), i = r[1].get<int64_t>();
    if (i < 0) return built.count(id) ? &built[id]->transform() : nullptr;
    auto it = components.find(id);
    return it != components.end() && static_cast<size_t>(i) < it->second.size() ? it->second[i] : nullptr;
  };
  for (auto& [comp, c] : made)
    if (auto* animator = eng::FastCast<eng::Animator>(comp); animator && c->contains("animation")) {
      const Json& a = (*c)["animation"];
      std::vector<std::string> triggers;
      if (a.contains("triggers") && a["triggers"].is_array())
        for (auto& t : a["triggers"])
          if (t.is_string()) triggers.push_back(t.get<std::string>());
      animator->Resume(a.value("state", ""), a.contains("time") && Finite(a["time"]) ? a["time"].get<float>() : 0.0f,
                       std::move(triggers));
    }
  // A pass of its own, after all components are made and their references set, so a state may
  // refer to any of them.
  for (auto& [comp, c] : made)
    if (c->contains("state"))
      if (auto* saved = dynamic_cast<ISavedState*>(comp)) saved->LoadState((*c)["state"], find);
  if (doc.contains("ignoredPairs")) {
    auto& physics = eng::PhysicsSystem::Of(world);
    for (auto& pair : doc["ignoredPairs"]) {
      // The cast gives null both for a reference that was not found and for a component that is no
      // collider; such a pair is skipped.
      auto* a = dynamic_cast<eng::Collider2D*>(find(pair[0]));
      auto* b = dynamic_cast<eng::Collider2D*>(find(pair[1]));
      if (a && b) physics.IgnoreCollision(a, b, true);
    }
  }

  if (doc.contains("contacts")) {
    std::vector<eng::PhysicsSystem::ContactImpulses> seeds;
    auto side = [&](const Json& r) -> eng::Collider2D* {
      if (!r.is_object()) return dynamic_cast<eng::Collider2D*>(find(r));
      // The path was taken from the scene at saving time. If the object is gone, or has fewer
      // colliders now, the side comes out null.
      eng::Object* o = world.FindByPath(r["scene"].get<std::string>());
      if (!o) return nullptr;
      std::vector<eng::Collider2D*> own;
      o->GetComponents(own);
      size_t i = r["collider"].get<size_t>();
      return i < own.size() ? own[i] : nullptr;
    };
    for (auto& c : doc["contacts"]) {
      eng::PhysicsSystem::ContactImpulses seed;
      seed.a = side(c["a"]);
      seed.b = side(c["b"]);
      // A contact needs both of its sides; one that lost a side is dropped and the others are
      // still used.
      if (!seed.a || !seed.b) continue;
      const Json& f = c["fixtures"];
      // The four numbers stand in the order Capture writes them: both fixtures first, then both
      // children.
      seed.fixtureA = f[0].get<int>();
      seed.fixtureB = f[1].get<int>();
      seed.childA = f[2].get<int>();
      seed.childB = f[3].get<int>();
      for (auto& p : c["points"]) seed.points.push_back({p[0].get<uint32_t>(), p[1].get<float>(), p[2].get<float>()});
      seeds.push_back(std::move(seed));
    }
    eng::PhysicsSystem::Of(world).SeedContactImpulses(std::move(seeds));
  }

  float g[3];
  // Two numbers are read, but the array has three places because ReadVec takes a float[3].
  ReadVec(doc["gravity"], 2, g);
  eng::Physics2D::SetGravity({g[0], g[1]});
  world.time.timeScale = doc["timeScale"].get<float>();
  world.timeClaims().SetRate(doc["rate"].get<float>());
  if (doc.contains("camera"))
    if (eng::Camera* cam = eng::Camera::main()) {
      float p[3];
      ReadVec(doc["camera"]["position"], 3, p);
      cam->transform().SetPosition(eng::Vec3{p[0], p[1], p[2]});
      cam->orthographicSize = doc["camera"]["orthographicSize"].get<float>();
    }
  // Settings reach the bodies first: applying them wakes a body up.
  eng::Physics2D::SyncTransforms();
  // Velocities and sleep come after the saved states, the contacts and the sync, so none of those
  // can undo them.
  for (auto& [comp, c] : made) {
    if (auto* rb = eng::FastCast<eng::Rigidbody2D>(comp)) {
      float v[3];
      if (c->contains("velocity") && ReadVec((*c)["velocity"], 2, v)) rb->SetVelocity({v[0], v[1]});
      if (c->contains("angularVelocity")) rb->SetAngularVelocity((*c)["angularVelocity"].get<float>());
      // After the velocities, as setting one can wake a body that was already put to sleep.
      if (c->contains("awake") && !(*c)["awake"].get<bool>()) rb->Sleep();
    }
  }
  // Sent last, so a listener finds the new items, the camera and the time settings in place.
  world.bus().Publish(SandboxLoaded{doc["name"].get<std::string>()});
  return true;
}

// Gives up before writing if the name leaves no stem, if an unreadable file already has that stem,
// or if the text is past the reader's limits. A readable save with the same stem is replaced.
bool SandboxSaves::Save(eng::World& world, const std::string& rawName, std::string* error) {
  auto fail = [&](const std::string& why) {
    eng::Log::Error("Sandbox not saved: " + why);
    if (error) *error = why;
    return false;
  };
  std::string name = TidyName(rawName);
  std::string stem = FileStem(name);
  if (stem.empty()) return fail("a save needs a name with a letter or a digit");
  std::string path = PathFor(stem, ".json");
  if (fs::exists(path)) {
    ReadSave existing = ReadDocument(path);
    // Whatever the game cannot read may still be the player's: it is never written over.
    if (!existing.ok) return fail("\"" + stem + ".json\" cannot be read (" + existing.reason + "); choose another name");
  }
  Json doc = Capture(world, name);
  // One space of indent, and characters outside ASCII stay as they are. Invalid UTF-8, which an
  // object's name may hold, is replaced; by default dump would throw on it.
  std::string text = doc.dump(1, ' ', false, Json::error_handler_t::replace) + "\n", why;
  // Never a file the game could not read back.
  if (text.size() > SaveLimits().maxBytes)
    return fail("the sandbox is too big to save (" + eng::ByteSize(text.size()) + ", at most " +
                eng::ByteSize(SaveLimits().maxBytes) + ")");
  if (!eng::CheckJsonBounds(text, "the sandbox", why, SaveLimits())) return fail(why);
  // Erased outright and not left to the size and time test: a rewrite of equal length within one
  // tick of the file clock would look unchanged.
  State().listed.erase(path);
  if (!eng::WriteFileAtomically(path, text, why)) return fail(why);
  // The save is already on disk here, so a missing picture is only a warning and the result stays
  // true.
  if (auto& draw = State().thumbnails) {
    if (!WriteThumbnail(world, draw, PathFor(stem, ".png"))) eng::Log::Warning("Sandbox save without a thumbnail");
  }
  eng::Log::Info("Sandbox saved: " + name + " (" + std::to_string(doc["items"].size()) + " items)");
  return true;
}

std::vector<SandboxSaveInfo> SandboxSaves::List() {
  std::vector<SandboxSaveInfo> out;
  std::error_code ec;
  std::string dir = Folder();
  // The body uses ec again for its own questions. That does no harm, because increment sets it
  // anew before the condition reads it.
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".json") continue;
    std::error_code statError;
    uintmax_t size = fs::file_size(p, statError);
    fs::file_time_type time = fs::last_write_time(p, statError);
    auto& cache = State().listed;
    if (auto hit = cache.find(p.string()); !statError && hit != cache.end() && hit->second.size == size &&
                                           hit->second.time == time) {
      // The picture is looked up on every listing, since it can appear or vanish while the save
      // beside it stays the same.
      SandboxSaveInfo info = hit->second.info;
      std::string png = PathFor(info.id, ".png");
      info.thumbnail = fs::is_regular_file(png, ec) && !LeadsOutOfFolder(png) ? png : std::string();
      out.push_back(std::move(info));
      continue;
    }
    // A file that cannot be read is listed as well, with the reason, and goes by its file name
    // unless the document gives another.
    SandboxSaveInfo info;
    info.id = p.stem().string();
    info.name = info.id;
    ReadSave r = ReadDocument(p.string());
    info.readable = r.ok;
    info.reason = r.reason;
    // Looked at even when Check refused the document, so a damaged save can still show its name
    // and date. That is why each entry's type is tested here.
    if (r.doc.is_object()) {
      if (r.doc.contains("name") && r.doc["name"].is_string()) info.name = r.doc["name"].get<std::string>();
      if (r.doc.contains("savedAtSeconds") && r.doc["savedAtSeconds"].is_number_integer())
        info.savedAt = r.doc["savedAtSeconds"].get<int64_t>();
      if (r.doc.contains("items") && r.doc["items"].is_array()) info.items = r.doc["items"].size();
    }
    if (info.savedAt > 0) {
      std::time_t tt = static_cast<std::time_t>(info.savedAt);
      std::tm tm{};
      gmtime_r(&tt, &tm);
      char buf[32];
      std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M", &tm);
      info.date = buf;
    }
    std::string png = PathFor(info.id, ".png");
    if (fs::is_regular_file(png, ec) && !LeadsOutOfFolder(png)) info.thumbnail = png;
    // Size and time were taken before the file was read. If it changes after that, the next
    // listing sees other values and reads it again.
    if (!statError) cache[p.string()] = {size, time, info};
    out.push_back(std::move(info));
  }
  // Newest first. Equal times go by id, so the order does not hang on how the folder happens to be
  // walked.
  std::sort(out.begin(), out.end(), [](const SandboxSaveInfo& a, const SandboxSaveInfo& b) {
    return a.savedAt != b.savedAt ? a.savedAt > b.savedAt : a.id < b.id;
  });
  return out;
}

// The error text comes from the step that failed: no usable name, the read, or Restore. It is
// written only on failure.
bool SandboxSaves::Load(eng::World& world, const std::string& name, std::string* error) {
  std::string stem = StemFor(name);
  std::string why;
  if (stem.empty()) {
    why = "no such save";
  } else {
    ReadSave r = ReadDocument(PathFor(stem, ".json"));
    if (r.ok && Restore(world, r.doc, &why)) {
      eng::Log::Info("Sandbox loaded: " + r.doc["name"].get<std::string>());
      return true;
    }
    if (!r.ok) why = r.reason;
  }
  eng::Log::Warning("Sandbox not loaded: " + name + ": " + why);
  if (error) *error = why;
  return false;
}

// Only a save that reads and passes Check is removed; for any other file the reason is returned
// and the file stays.
bool SandboxSaves::Delete(const std::string& name, std::string* error) {
  std::string stem = StemFor(name);
  std::string path = stem.empty() ? std::string() : PathFor(stem, ".json");
  ReadSave r = path.empty() ? ReadSave{false, {}, "no such save"} : ReadDocument(path);
  if (!r.ok) {
    if (error) *error = r.reason;
    return false;
  }
  std::error_code ec;
  State().listed.erase(path);
  fs::remove(path, ec);
  if (ec) {
    if (error) *error = ec.message();
    return false;
  }
  // Its error is ignored, since a save without a picture is nothing unusual.
  fs::remove(PathFor(stem, ".png"), ec);
  eng::Log::Info("Sandbox save deleted: " + stem);
  return true;
}

// Passing an empty function turns pictures off for later saves.
void SandboxSaves::SetThumbnailRenderer(ThumbnailRenderer renderer) { State().thumbnails = std::move(renderer); }

// The cache and the set of swept folders belong to the folder used so far, so they go with it; the
// next call to Folder sweeps the new one.
void SandboxSaves::ResetForTests(const std::string& folder) {
  State().folderOverride = folder;
  State().thumbnails = nullptr;
  State().listed.clear();
  State().swept.clear();
}

}  // namespace game
