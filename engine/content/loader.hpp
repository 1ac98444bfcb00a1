#pragma once
// Internal to the content module: builds objects from documents and resolves
// their path references once the whole document stands.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/world.hpp"

namespace eng::content_detail {

// The names a document's paths are read against: a template's root (and its
// descendants), or a scene's root objects.
struct Scope {
  bool scene = false;
  Object* root = nullptr;
  std::vector<Object*> roots;
};

class Builder : public LoadContext {
 public:
  // `validating`: only checking content; paths into the running scene ("/...") are not checked.
  Builder(World& world, bool validating) : world_(world), validating_(validating) {}

  void Error(const std::string& what) override;
  void ResolveObject(const std::string& path, std::function<void(Object*)> assign) override;
  void ResolveComponent(const std::string& path, const TypeInfo& type, std::function<void(Component*)> assign) override;
  int LayerByName(const std::string& name) override;
  bool MapAssetName(const char* kind, std::string& name) override;

  // A whole template, its references resolved; null when nothing could be built.
  Object* BuildTemplate(const Template& t, Transform* parent);
  // A scene's "objects" list into a fresh scene scope, references resolved.
  void BuildSceneObjects(const Json& objects, Transform* parent);

  // Errors are reported against this file until changed.
  std::string file;
  std::vector<std::string> errors;

 private:
  struct Pending {
    std::shared_ptr<Scope> scope;
    std::string path;
    std::string where;
    const TypeInfo* type = nullptr;  // null for object references
    std::function<void(Object*)> assignObject;
    std::function<void(Component*)> assignComponent;
  };

  Object* BuildObject(const Json& j, Transform* parent);
  Object* BuildPlain(const Json& j, Transform* parent);
  Object* BuildInstance(const Json& j, Transform* parent);
  void ApplyCommon(Object* o, const Json& j);
  void BuildComponent(Object* o, const Json& j);
  void BuildChildren(Object* o, const Json& j);
  void ApplyOverrides(Object* instance, const std::string& templateName, const Json& j);
  void ResolveFrom(size_t first);
  Object* FindInScope(const Scope& s, const std::string& path, bool& skip) const;
  std::string Where() const;

  World& world_;
  bool validating_;
  std::shared_ptr<Scope> scope_;
  std::shared_ptr<const AssetScope> assets_;  // of the template being read
  std::vector<std::string> templateStack_;
  std::vector<Pending> pending_;
  // What this build has made so far, against the bounds of one build: ten
  // templates instancing each other ten times each would be a billion objects.
  size_t objectsMade_ = 0, collidersMade_ = 0, itemCollidersFrom_ = 0;
  bool pastBounds_ = false;
  bool WithinBuildBounds();
};

// Template lookup with the file's own problems handed back.
std::shared_ptr<Template> FindTemplate(const std::string& name, std::vector<std::string>* fileErrors);

// Reads a JSON file; on failure returns false with the reason in `error`.
bool ReadJsonFile(const std::string& path, Json& out, std::string& error);

}  // namespace eng::content_detail
