#pragma once
// Lookups of components that other modules may or may not provide. They go
// through the type registry by name, so the sandbox links and runs without
// those modules and picks them up as soon as they register; anything absent
// is skipped.
#include <optional>
#include <string>

#include "engine/core/object.hpp"

namespace game::opt {

// The first component on `o` of the registered type `typeName` (or derived
// from it); null when the type is unknown or the object has none.
eng::Component* Find(const eng::Object* o, const char* typeName);
// The same, on `o` and then its ancestors.
eng::Component* FindInParents(const eng::Object* o, const char* typeName);
// The first such component in the scene, oldest object first.
eng::Component* FindFirst(eng::World& w, const char* typeName);
bool Has(const eng::Object* o, const char* typeName);

// Declared settings read back by name; empty when the field is not declared
// or holds another kind of value.
std::optional<bool> Bool(const eng::Component* c, const char* field);
std::optional<std::string> String(const eng::Component* c, const char* field);
std::optional<eng::Color> Color(const eng::Component* c, const char* field);
// Runs a bindable method without argument; false when there is none.
bool Call(eng::Component* c, const char* method);

}  // namespace game::opt
