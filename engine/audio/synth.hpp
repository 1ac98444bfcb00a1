#pragma once
// The game's sounds, made by code the first time they are asked for.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"

namespace eng::synth {

// A built-in clip by name, or null.
std::shared_ptr<AudioClip> Make(const std::string& name);
std::vector<std::string> Names();

}  // namespace eng::synth
