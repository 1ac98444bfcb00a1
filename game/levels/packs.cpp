/*
 * Holds the fixed table of level packs and answers questions about it: finding a pack, naming a
 * scene, choosing what follows a given number of completed levels. It keeps no progress itself;
 * callers pass in the counter.
 */
#include "game/levels/packs.hpp"

#include "game/persistence/save_keys.hpp"

namespace game {

std::span<const LevelPack> LevelPacks() {
  // Row order matters beyond this table: EventsManager::CompletedLevels uses a row's position to
  // pick its counter field, so moving or adding a row means changing that array too.
  static const std::vector<LevelPack> packs = {
      {"Raverazudo", "Raverazudo_Level_", 5, keys::kCompleteRaverazudoLevels, "Raverazudo ", {1, 1, 1, 1, 1},
       "Raverazudo Bought", "BuyRaverazudo"},
      {"Vuzididuz", "Cameramen_Level_", 5, keys::kCompleteVuzididuzLevels3, "Vuzididuz ", {1, 1, 1, 1, 1},
       "Vuzididuz Bought", "BuyVuzididuz"},
      {"RE Zur", "TvMan_Level_", 10, keys::kCompleteTvManLevels, "TvMan ", {2, 2, 2, 2, 2, 2, 2, 2, 2, 3},
       "RE Zur Bought", "BuyTvMan"},
      {"Halloween", "Halloween_Level_", 5, keys::kCompleteHalloweenLevels, "Halloween ", {4, 4, 4, 4, 5},
       "Halloween Bought", "BuyHalloween"},
      {"Rodida Dedud Uzov", "AngryBirds_Level_", 5, keys::kCompleteAngryBirdsLevels, "AngryBirds ", {2, 2, 2, 2, 3},
       "Angrybirds Bought", "BuyAngrybirds"},
      {"Zorodir Evev", "VolcanoVidi_Level_", 1, keys::kCompleteVolcanoLevels, "Volcano ", {2}, "Volcano Bought",
       "BuyVolcano"},
      {"Sample", "Sample_Level_", 2, keys::kCompleteSampleLevels, "Sample ", {1, 2}, "", "", false},
  };
  return packs;
}

const LevelPack* FindLevelPack(std::string_view cardName) {
  for (const LevelPack& p : LevelPacks())
    if (p.cardName == cardName) return &p;
  return nullptr;
}

std::string LevelSceneName(const LevelPack& pack, int level) {
  return std::string(pack.scenePrefix) + std::to_string(level);
}

std::optional<NextScene> NextSceneFor(const LevelPack& pack, int completed) {
  if (completed < 0 || completed > pack.levels) return std::nullopt;
  if (completed == pack.levels) return NextScene{kSandboxScene, 0};
  // The counter doubles as the zero-based index of the next track: RE Zur with 9 done gives
  // TvMan_Level_10 and tracks[9], which is 3. A row therefore needs one track per level.
  return NextScene{LevelSceneName(pack, completed + 1), pack.tracks[static_cast<size_t>(completed)]};
}

bool PackFinished(const LevelPack& pack, int completed) { return completed >= pack.levels; }

}  // namespace game
