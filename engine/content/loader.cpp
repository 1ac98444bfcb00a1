/*
 * Builds a World's objects and components from template and scene JSON, collecting problems in
 * errors instead of stopping at the first. BuildTemplate and BuildSceneObjects each open a scope
 * and walk down through BuildObject, which picks BuildPlain or BuildInstance; an instance leads
 * back into BuildTemplate, so templates nest. References between objects are queued on the way and
 * settled by ResolveFrom once the whole scope stands. The current file, path, scope and asset map
 * are shared state that messages and lookups depend on, so each PushPath needs its PopPath before
 * a return, and BuildTemplate restores all four.
 */
#include "engine/content/loader.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/bounded_read.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/log.hpp"

namespace eng::content_detail {

namespace {

const std::set<std::string> kObjectKeys = {"name",  "tag",    "layer",  "active",     "position",
                                           "rotation", "scale", "yaw180", "components", "children"};
// An instance takes "overrides" where a plain object takes "components": its components come from
// the template and can be adjusted here, not added.
const std::set<std::string> kInstanceKeys = {"template", "name",   "tag",    "layer",     "active",  "position",
                                             "rotation", "scale", "yaw180", "overrides", "children"};

std::string Join(const std::vector<std::string>& v, const char* sep) {
  std::string s;
  for (auto& e : v) s += (s.empty() ? "" : sep) + e;
  return s;
}

}  // namespace

// On failure the leading "path: " is cut from the message, so "a.json: bad value" becomes "bad
// value" and the caller's own prefix does not name the file twice.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error) {
  // Callers name the file themselves; the bound and the parser's message follow.
  ReadResult r = ReadJsonFileBounded(path, out, error);
  if (r == ReadResult::Ok) return true;
  if (r == ReadResult::Missing) error = "cannot be read";
  else if (error.rfind(path + ": ", 0) == 0) error.erase(0, path.size() + 2);
  return false;
}

// The prefix of each message: the current file, then the path inside it unless that is empty.
std::string Builder::Where() const {
  std::string p = PathString();
  return file + ": " + (p.empty() ? "" : p + ": ");
}

void Builder::Error(const std::string& what) { errors.push_back(Where() + what); }

int Builder::LayerByName(const std::string& name) { return World::LayerByName(name); }

// May rewrite name in place. With no asset map in force each name is accepted unchanged; false
// means the name must not be used.
bool Builder::MapAssetName(const char* kind, std::string& name) {
  return assets_ ? assets_->Map(kind, name, *this) : true;
}

// Queues the lookup, since the target may not be built yet. The scope and the message prefix are
// captured now because both will have moved on by the time ResolveFrom runs. On failure assign is
// not called.
void Builder::ResolveObject(const std::string& path, std::function<void(Object*)> assign) {
  Pending p;
  p.scope = scope_;
  p.path = path;
  p.where = Where();
  p.assignObject = std::move(assign);
  pending_.push_back(std::move(p));
}

// As ResolveObject, but p.type is set, which is how ResolveFrom knows to look for a component.
// Only the address of type is kept, so it must outlive the queued request.
void Builder::ResolveComponent(const std::string& path, const TypeInfo& type, std::function<void(Component*)> assign) {
  Pending p;
  p.scope = scope_;
  p.path = path;
  p.where = Where();
  p.type = &type;
  p.assignComponent = std::move(assign);
  pending_.push_back(std::move(p));
}

// Finds path within one scope; a leading '/' searches the running world instead. Null with skip
// false is a real miss, while null with skip true means the path cannot be judged now and must not
// be reported.
Object* Builder::FindInScope(const Scope& s, const std::string& path, bool& skip) const {
  skip = false;
  if (path.empty()) return nullptr;
  if (path[0] == '/') {
    // A path into the running scene: there is none to check against while validating.
    if (validating_) {
      skip = true;
      return nullptr;
    }
    return world_.FindByPath(path.substr(1));
  }
  std::string p = path.rfind("./", 0) == 0 ? path.substr(2) : path;
  // Inside a template, paths start below its root, so they leave out the root's own name.
  if (!s.scene) {
    if (!s.root) return nullptr;
    Transform* t = s.root->transform().Find(p);
    return t ? &t->gameObject() : nullptr;
  }
  // A scene has many top objects, so the first segment picks the root: "Door/Handle" looks for
  // "Handle" under roots named "Door". If the first such root lacks it, later roots of the same
  // name are tried; a bare "Door" takes the first match.
  size_t slash = p.find('/');
  std::string head = p.substr(0, slash);
  for (Object* r : s.roots) {
    if (r->name != head) continue;
    if (slash == std::string::npos) return r;
    if (Transform* t = r->transform().Find(p.substr(slash + 1))) return &t->gameObject();
  }
  return nullptr;
}

// Settles only the requests queued from index first on. Earlier ones belong to an enclosing
// template or scene that is still being built, and stay queued.
void Builder::ResolveFrom(size_t first) {
  // Taken out first: an assignment never adds requests, but keep the loop safe if one did.
  std::vector<Pending> batch(std::make_move_iterator(pending_.begin() + static_cast<std::ptrdiff_t>(first)),
                             std::make_move_iterator(pending_.end()));
  pending_.resize(first);
  for (auto& p : batch) {
    std::string objPath = p.path;
    const TypeInfo* pick = nullptr;
    if (p.type) {
      // A component reference may name its type after the last colon: "Arm/Hand:Collider2D" gives
      // the object path "Arm/Hand" and the type "Collider2D". That type must be the field's type
      // or derive from it, or the assignment would hand over a component of the wrong kind.
      size_t colon = p.path.rfind(':');
      if (colon != std::string::npos) {
        objPath = p.path.substr(0, colon);
        std::string typeName = p.path.substr(colon + 1);
        pick = TypeRegistry::Find(typeName);
        if (!pick) {
          errors.push_back(p.where + "unknown component type \"" + typeName + "\" in reference \"" + p.path + "\"");
          continue;
        }
        if (!pick->IsA(*p.type)) {
          errors.push_back(p.where + typeName + " is not a " + p.type->name + " (reference \"" + p.path + "\")");
          continue;
        }
      }
    }
    bool skip = false;
    Object* o = FindInScope(*p.scope, objPath, skip);
    if (skip) continue;
    if (!o) {
      errors.push_back(p.where + "no object at path \"" + objPath + "\"");
      continue;
    }
    if (!p.type) {
      p.assignObject(o);
      continue;
    }
    // Without a named type, the field's declared type decides which component is taken.
    const TypeInfo& want = pick ? *pick : *p.type;
    Component* c = o->GetComponentByType(want);
    if (!c) {
      errors.push_back(p.where + "no " + want.name + " on \"" + objPath + "\"");
      continue;
    }
    p.assignComponent(c);
  }
}

// Colliders are the physics' own kind, known here by name only: content
// does not depend on the physics.
static bool IsCollider(const TypeInfo& type) {
  // When no type of that name is registered, nothing counts as a collider and the collider bounds
  // never apply.
  const TypeInfo* collider = TypeRegistry::Find("Collider2D");
  return collider && type.IsA(*collider);
}

// Once past a bound the build stops making anything and says so once: the
// rest of the file would only repeat the error, object by object.
bool Builder::WithinBuildBounds() {
  // Callers raise the counters before asking, so exactly the maximum is still allowed and the next
  // one is refused. After the first refusal each call returns false without another message.
  if (pastBounds_) return false;
  std::string why;
  if (objectsMade_ > bounds::kMaxObjectsPerBuild)
    why = "makes more than " + std::to_string(bounds::kMaxObjectsPerBuild) + " objects (nested templates counted)";
  else if (collidersMade_ > bounds::kMaxCollidersPerScene)
    why = "makes more than " + std::to_string(bounds::kMaxCollidersPerScene) + " colliders";
  else if (!templateStack_.empty() && collidersMade_ - itemCollidersFrom_ > bounds::kMaxCollidersPerItem)
    why = "template \"" + templateStack_.front() + "\" makes more than " +
          std::to_string(bounds::kMaxCollidersPerItem) + " colliders";
  if (why.empty()) return true;
  Error(why);
  pastBounds_ = true;
  return false;
}

// Returns the built root, or null after a cycle, too deep a nesting, a passed bound or a bad root.
// If A instances B and B instances A, the stack holds A, B when A comes up again, and the error
// reads "A -> B -> A".
Object* Builder::BuildTemplate(const Template& t, Transform* parent) {
  if (std::find(templateStack_.begin(), templateStack_.end(), t.name) != templateStack_.end()) {
    auto chain = templateStack_;
    chain.push_back(t.name);
    Error("template cycle: " + Join(chain, " -> "));
    return nullptr;
  }
  if (templateStack_.size() >= static_cast<size_t>(bounds::kMaxTemplateDepth)) {
    Error("templates instanced more than " + std::to_string(bounds::kMaxTemplateDepth) + " deep: " +
          templateStack_.front() + " -> ... -> " + templateStack_.back() + " -> " + t.name);
    return nullptr;
  }
  if (!WithinBuildBounds()) return nullptr;
  // Only the outermost template sets the starting count, so nested ones add to its total. If 40
  // colliders exist before it and 45 after, it is charged with 5.
  if (templateStack_.empty()) itemCollidersFrom_ = collidersMade_;
  std::string savedFile = file;
  auto savedPath = std::move(path);
  auto savedScope = scope_;
  auto savedAssets = assets_;
  size_t firstPending = pending_.size();

  // From here messages name the template's own file, with paths starting at its root, and
  // references look inside this copy only, so two instances of one template never find each
  // other's objects.
  file = t.file;
  assets_ = t.assets;
  path = {"root"};
  scope_ = std::make_shared<Scope>();
  templateStack_.push_back(t.name);
  Object* o = nullptr;
  if (!t.root.is_object()) Error("a template's root must be an object");
  else o = BuildObject(t.root, parent);
  // Must be set before ResolveFrom, as each lookup in a template scope starts at this root.
  scope_->root = o;
  // The template is complete: its own references can be settled now, before
  // the instance's overrides may reload the same fields.
  ResolveFrom(firstPending);
  templateStack_.pop_back();

  file = std::move(savedFile);
  path = std::move(savedPath);
  scope_ = std::move(savedScope);
  assets_ = std::move(savedAssets);
  return o;
}

// References wait until all top objects exist, so an early object may point to a later one. An
// object that fails to build is left out of the roots and its siblings still load.
void Builder::BuildSceneObjects(const Json& objects, Transform* parent) {
  auto savedScope = scope_;
  size_t firstPending = pending_.size();
  scope_ = std::make_shared<Scope>();
  scope_->scene = true;
  PushPath("objects");
  if (!objects.is_array()) {
    Error("expected a list of objects");
  } else {
    for (size_t i = 0; i < objects.size(); ++i) {
      PushPath("[" + std::to_string(i) + "]");
      if (Object* o = BuildObject(objects[i], parent)) scope_->roots.push_back(o);
      PopPath();
    }
  }
  PopPath();
  ResolveFrom(firstPending);
  scope_ = std::move(savedScope);
}

Object* Builder::BuildObject(const Json& j, Transform* parent) {
  if (!j.is_object()) {
    Error("an object must be a JSON object {...}");
    return nullptr;
  }
  return j.contains("template") ? BuildInstance(j, parent) : BuildPlain(j, parent);
}

// An unknown key is reported but does not stop the build, so one pass can show several mistakes.
Object* Builder::BuildPlain(const Json& j, Transform* parent) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kObjectKeys.count(it.key())) Error("unknown key \"" + it.key() + "\"");
  ++objectsMade_;
  if (!WithinBuildBounds()) return nullptr;
  Object* o = world_.CreateObject("Object", parent);
  ApplyCommon(o, j);
  if (j.contains("components")) {
    const Json& list = j["components"];
    PushPath("components");
    if (!list.is_array()) {
      Error("expected a list of components");
    } else {
      for (size_t i = 0; i < list.size(); ++i) {
        PushPath("[" + std::to_string(i) + "]");
        BuildComponent(o, list[i]);
        PopPath();
      }
    }
    PopPath();
  }
  BuildChildren(o, j);
  return o;
}

// Shared by plain objects and instances. A child that fails has already reported why, or hit a
// bound, so its null result is dropped.
void Builder::BuildChildren(Object* o, const Json& j) {
  if (!j.contains("children")) return;
  const Json& list = j["children"];
  PushPath("children");
  if (!list.is_array()) {
    Error("expected a list of objects");
  } else {
    for (size_t i = 0; i < list.size(); ++i) {
      PushPath("[" + std::to_string(i) + "]");
      BuildObject(list[i], &o->transform());
      PopPath();
    }
  }
  PopPath();
}

// The template is built first, then the instance's own keys go on top: common fields, overrides,
// children. Keys left out keep the template's values. Overrides run before children are added, so
// their paths reach only objects the template made.
Object* Builder::BuildInstance(const Json& j, Transform* parent) {
  for (auto it = j.begin(); it != j.end(); ++it)
    if (!kInstanceKeys.count(it.key())) Error("unknown key \"" + it.key() + "\" for a template instance");
  const Json& tn = j["template"];
  if (!tn.is_string()) {
    PushPath(".template");
    Error("expected a template name");
    PopPath();
    return nullptr;
  }
  std::string name = tn.get<std::string>();
  PushPath(".template");
  // The mapped name is used from here on, in the lookup and in later messages.
  bool allowed = MapAssetName(Template::AssetKind(), name);
  PopPath();
  if (!allowed) return nullptr;
  std::vector<std::string> fileErrors;
  auto t = FindTemplate(name, &fileErrors);
  if (!t) {
    PushPath(".template");
    // An empty list means no such template was found; otherwise its first entry says why the file
    // failed to load.
    if (fileErrors.empty()) Error("no template named \"" + name + "\"");
    else Error("template \"" + name + "\" cannot be loaded: " + fileErrors.front());
    PopPath();
    return nullptr;
  }
  Object* o = BuildTemplate(*t, parent);
  if (!o) return nullptr;
  ApplyCommon(o, j);
  if (j.contains("overrides")) ApplyOverrides(o, name, j["overrides"]);
  BuildChildren(o, j);
  return o;
}

// Runs after BuildTemplate has restored the outer scope, so references in overridden fields are
// looked up in the enclosing scene or template, not inside the instance.
void Builder::ApplyOverrides(Object* instance, const std::string& templateName, const Json& j) {
  PushPath("overrides");
  if (!j.is_object()) {
    Error("expected {\"ChildPath\": {\"ComponentType\": {fields}}}");
    PopPath();
    return;
  }
  // The same field loaded twice would leave earlier reference fix-ups pointing at freed slots.
  std::set<std::pair<const Component*, std::string>> loaded;
  for (auto it = j.begin(); it != j.end(); ++it) {
    PushPath("[" + it.key() + "]");
    std::string p = it.key().rfind("./", 0) == 0 ? it.key().substr(2) : it.key();
    Transform* t = instance->transform().Find(p);
    if (!t) {
      Error("no object \"" + it.key() + "\" in template \"" + templateName + "\"");
    } else if (!it.value().is_object()) {
      Error("expected {\"ComponentType\": {fields}}");
    } else {
      for (auto ct = it.value().begin(); ct != it.value().end(); ++ct) {
        PushPath("(" + ct.key() + ")");
        const TypeInfo* type = TypeRegistry::Find(ct.key());
        Component* c = type ? t->gameObject().GetComponentByType(*type) : nullptr;
        if (!type) {
          Error("unknown component type \"" + ct.key() + "\"");
        } else if (!c) {
          Error("no " + ct.key() + " on \"" + it.key() + "\" in template \"" + templateName + "\"");
        } else if (!ct.value().is_object()) {
          Error("expected an object of fields");
        } else {
          Json fields = Json::object();
          for (auto f = ct.value().begin(); f != ct.value().end(); ++f) {
            // Keyed by component rather than by path text, because "Arm" and "./Arm" reach the
            // same object. If both set "speed" on one component, the first value stands and the
            // second is reported.
            if (!loaded.insert({c, f.key()}).second) {
              PushPath("." + f.key());
              Error("set twice");
              PopPath();
              continue;
            }
            // Goes through SetEnabled and is kept out of fields, which LoadFields reads.
            if (f.key() == "enabled") {
              PushPath(".enabled");
              if (f.value().is_boolean()) c->SetEnabled(f.value().get<bool>());
              else Error("expected true or false");
              PopPath();
              continue;
            }
            fields[f.key()] = f.value();
          }
          LoadFields(*type, c, fields, *this);
        }
        PopPath();
      }
    }
    PopPath();
  }
  PopPath();
}

// Applies the keys shared by plain objects and instances. A missing key leaves the object as it
// is, which lets an instance keep its template's pose, tag or layer.
void Builder::ApplyCommon(Object* o, const Json& j) {
  auto at = [&](const char* key, auto&& fn) {
    if (!j.contains(key)) return;
    PushPath(std::string(".") + key);
    fn(j[key]);
    PopPath();
  };
  at("name", [&](const Json& v) {
    if (v.is_string()) o->name = v.get<std::string>();
    else Error("expected a string");
  });
  at("tag", [&](const Json& v) {
    if (v.is_string()) o->tag = v.get<std::string>();
    else Error("expected a string");
  });
  at("layer", [&](const Json& v) {
    // Values that are neither a string nor an integer, such as true or 2.5, leave -1 here and fall
    // into the range error below. 31 is accepted, 32 is not.
    int l = -1;
    if (v.is_string()) {
      l = World::LayerByName(v.get<std::string>());
      if (l < 0) {
        Error("unknown layer \"" + v.get<std::string>() + "\"");
        return;
      }
    } else if (v.is_number_integer()) {
      l = v.get<int>();
    }
    if (l < 0 || l > 31) {
      Error("expected a layer name or a number from 0 to 31");
      return;
    }
    o->SetLayer(l);
  });
  at("active", [&](const Json& v) {
    if (v.is_boolean()) o->SetActive(v.get<bool>());
    else Error("expected true or false");
  });
  Transform& t = o->transform();
  // The pose within the same bounds as every other size the physics gets.
  auto within = [&](const Vec3& v, float max) {
    // Written as "<=" tests so that a NaN, which compares false, is refused too. Negative values
    // pass by size, so mirrored scales are allowed.
    if (std::fabs(v.x) <= max && std::fabs(v.y) <= max && std::fabs(v.z) <= max) return true;
    // A stream prints the bound without the six trailing decimals std::to_string would add.
    std::ostringstream bound;
    bound << max;
    Error("past the bound of ±" + bound.str());
    return false;
  };
  at("position", [&](const Json& v) {
    Vec3 p = t.localPosition();
    // Load reports through errors, so an unchanged count is the sign of success. Otherwise the
    // transform keeps its old position.
    size_t n = errors.size();
    FieldTraits<Vec3>::Load(p, v, *this);
    if (errors.size() == n && within(p, bounds::kMaxCoordinate)) t.SetLocalPosition(p);
  });
  at("rotation", [&](const Json& v) {
    float r = t.localRotation();
    size_t n = errors.size();
    FieldTraits<float>::Load(r, v, *this);
    if (errors.size() == n) t.SetLocalRotation(r);
  });
  at("scale", [&](const Json& v) {
    Vec3 s = t.localScale();
    size_t n = errors.size();
    FieldTraits<Vec3>::Load(s, v, *this);
    if (errors.size() != n || !within(s, bounds::kMaxScale)) return;
    // A scale of [2, 3] is stored as (2, 3, 1).
    if (v.size() == 2) s.z = 1;  // a 2D scale leaves depth alone
    t.SetLocalScale(s);
  });
  at("yaw180", [&](const Json& v) {
    if (v.is_boolean()) t.SetLocalYaw180(v.get<bool>());
    else Error("expected true or false");
  });
}

// Each refusal reports and leaves the object without this component; the rest of the list still
// loads.
void Builder::BuildComponent(Object* o, const Json& j) {
  if (!j.is_object()) {
    Error("a component must be an object with a \"type\"");
    return;
  }
  if (!j.contains("type") || !j["type"].is_string()) {
    Error("a component needs a \"type\" name");
    return;
  }
  std::string typeName = j["type"].get<std::string>();
  PushPath("(" + typeName + ")");
  const TypeInfo* type = TypeRegistry::Find(typeName);
  if (!type) {
    Error("unknown component type \"" + typeName + "\"");
  } else if (type == &Transform::StaticType()) {
    Error("the Transform is set by the object's position, rotation, scale and yaw180");
  } else if (!type->create) {
    Error(typeName + " is abstract and cannot be created from data");
  } else if (IsCollider(*type) && (++collidersMade_, !WithinBuildBounds())) {
    // past a bound: said once by WithinBuildBounds
  } else if (Component* c = o->AddComponent(*type)) {
    if (j.contains("enabled")) {
      // The copy is made only when "enabled" is present, so that LoadFields does not see a key
      // already handled here.
      Json fields = j;
      fields.erase("enabled");
      PushPath(".enabled");
      if (j["enabled"].is_boolean()) c->SetEnabled(j["enabled"].get<bool>());
      else Error("expected true or false");
      PopPath();
      LoadFields(*type, c, fields, *this);
    } else {
      LoadFields(*type, c, j, *this);
    }
  }
  PopPath();
}

}  // namespace eng::content_detail
