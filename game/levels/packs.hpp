#pragma once
// The level packs: one row per pack, the only place that knows a pack's
// scenes, its completion key, its analytics prefix and its music. Every rule
// that picks a pack's next scene or decides that a pack is finished reads
// this table, so a pack is never spelt out twice.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LevelPack {
  std::string_view cardName;         // the card's eventName: "Raverazudo", "RE Zur", ...
  std::string_view scenePrefix;      // "TvMan_Level_": the scene of level n is prefix + n
  int levels = 0;
  std::string_view completionKey;    // preferences key of the completed-level counter
  std::string_view analyticsPrefix;  // "TvMan ": the event on completing level n is prefix + n
  std::vector<int> tracks;           // music track while playing level 1, 2, ...
  std::string_view purchase;         // the store's announcement of the pack's purchase
  std::string_view buyMethod;        // the purchase manager's operation that starts it
  bool inMenu = true;                // the sample pack serves tests and the guide, not players
};

// Every pack, in the order of the events menu and of the build list.
std::span<const LevelPack> LevelPacks();
// By card name; null for an unknown one.
const LevelPack* FindLevelPack(std::string_view cardName);
std::string LevelSceneName(const LevelPack& pack, int level);  // level from 1

// Where a pack's load operation goes with `completed` levels done: the next
// level and its track, "Game" with track 0 after the last level, nothing for
// a counter outside 0..levels (a stored -1 disables the pack).
struct NextScene {
  std::string scene;
  int track = 0;
};
std::optional<NextScene> NextSceneFor(const LevelPack& pack, int completed);

// A pack whose every level is completed: the card shows its mark and its
// reward item may be bought; a tap no longer opens it.
bool PackFinished(const LevelPack& pack, int completed);

// "Game": where every pack returns.
inline constexpr const char* kSandboxScene = "Game";

}  // namespace game
