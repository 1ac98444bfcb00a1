#pragma once
// The services module: user data, preferences, tweens, device facts.

namespace eng::services {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace eng::services
