#pragma once
// The validator's rules for level scenes: every level-flow button (next,
// restart, back) is bound to an operation of the flow, and a level
// controller names a real pack, a level inside it, and sits in the scene
// of that pack and level.

#include <string>
#include <vector>

namespace game {
void AddLevelChecks();
// One line per pack whose level scenes are not all in the build order
// (build.json), naming the missing ones: its card is not shown.
std::vector<std::string> LevelPacksNotInBuild();
}  // namespace game
