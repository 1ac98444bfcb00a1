#pragma once
// The audio module: sound sources and the listener.

namespace eng::audio {
// Makes the module's component classes (and those of the modules it stands
// on) known by name to scenes and templates. Called once at start-up by the
// executable, the tools and the test mains; calling it again does nothing new.
void RegisterTypes();
}  // namespace eng::audio
