#pragma once
// Object templates: a tree of objects kept as JSON under content/templates and
// built into the world on demand. Every instance is an independent copy whose
// internal references point into itself; see engine/content/FORMAT.md.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/object.hpp"

namespace eng {

class LoadContext;

// Where the names of a template's assets are read when the template comes
// from outside the content folder: a name it writes may mean a file of its
// own folder. Instances of other templates inside it read theirs as usual.
class AssetScope {
 public:
  virtual ~AssetScope() = default;
  // Turns `name` (an asset of `kind`) into the name to look up; false, after
  // ctx.Error, when the name is refused.
  virtual bool Map(const char* kind, std::string& name, LoadContext& ctx) const = 0;
};

struct Template {
  std::string name;
  std::string file;  // relative to the content root, for messages
  Json root;
  std::shared_ptr<const AssetScope> assets;  // null: names are the content folder's

  // By name among content/templates/**/<Name>.json; each file is parsed once
  // and kept. Null (with the reason logged) when missing or unreadable.
  static std::shared_ptr<Template> Find(const std::string& name);
  static const char* AssetKind() { return "template"; }

  // Reads a template document; errors name `file`. Null when the text cannot be used at all.
  static std::shared_ptr<Template> Parse(const std::string& text, const std::string& file,
                                         std::vector<std::string>& errors);
  // Makes a template findable by name without a file (tests, generated
  // content); replaces any cached one of the same name until the root changes.
  static void Register(std::shared_ptr<Template> t);
  // Forgets a registered template (one whose checks failed after registering).
  static void Unregister(const std::string& name);
};

struct BuildResult {
  Object* root = nullptr;
  std::vector<std::string> errors;  // "file: path inside it: what is wrong"
};

// Builds a copy into the parent's world (or the current one) as a child of
// `parent`, keeping the template's local pose; with `position` the root is then
// placed there in world space. Errors are logged and the bad fields keep
// their defaults; everything else still loads.
Object* Instantiate(const Template& t, Transform* parent = nullptr, std::optional<Vec2> position = std::nullopt);
// The same, handing every error back instead of logging it.
BuildResult InstantiateChecked(const Template& t, Transform* parent = nullptr,
                               std::optional<Vec2> position = std::nullopt);

}  // namespace eng
