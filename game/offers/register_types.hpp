#pragma once

namespace game::offers {
// The first-run tutorial, the pack offers and the offers paid with adverts.
void RegisterTypes();
}  // namespace game::offers
