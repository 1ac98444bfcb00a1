#pragma once
// The construction module: grid blocks, construction holders and the
// counting groups with their milestones.

namespace game::construction {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates.
void RegisterTypes();
}  // namespace game::construction
