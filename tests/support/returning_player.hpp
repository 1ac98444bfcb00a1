#pragma once
// Scene tests that are not about the first run play the sandbox as a
// returning player: the tutorial is done and the pack offer was bought, so
// neither covers the screen. Preferences only in memory; nothing is written.
#include "engine/services/prefs.hpp"

namespace game::testing {

inline void ReturningPlayer() {
  eng::PlayerPrefs::SetInt("tutorial", 1);
  eng::PlayerPrefs::SetInt("ultimate_pack_bought", 1);
}

}  // namespace game::testing
