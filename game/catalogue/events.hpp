#pragma once
// Game-wide signals carried by the World's bus (engine/core/bus.hpp).
// Objects in them are alive while the signal is delivered; keep an
// eng::Ref, never the raw pointer, past the listener's return.
#include <string>

#include "engine/core/math.hpp"

namespace eng {
class Object;
class Rigidbody2D;
}  // namespace eng

namespace game {

// The spawner created an item from the item bar (after its position is set).
struct ItemSpawned {
  eng::Object* item = nullptr;
  eng::Vec2 point;
};

// A character joined the sandbox (spawned, or created by an event).
struct CharacterAdded {
  eng::Object* character = nullptr;
};

// The eraser, the item cap, the bin or the world's edge is about to remove
// an object; it is destroyed at the end of the frame (an item taken by the
// cap fades out first and goes a moment later).
struct ItemErased {
  eng::Object* item = nullptr;
  eng::Vec2 point;
  enum class Cause { Eraser, ItemCap, ClearAll, LeftWorld } cause = Cause::Eraser;
};

// The freeze tool (its pick, the Q key or the freeze button) toggled a body;
// `before` holds the body's constraints before the toggle.
struct BodyFrozen {
  eng::Rigidbody2D* body = nullptr;
  int before = 0;
};

// The drag hand took hold of a body (before it moves it) and let it go
// (before it frees or re-freezes its constraints).
struct DragStarted {
  eng::Rigidbody2D* body = nullptr;
};
struct DragEnded {
  eng::Rigidbody2D* body = nullptr;
};

// Stars were added to (or taken from) the balance.
struct StarsCredited {
  int amount = 0;
  int balance = 0;
};

// A rewarded request paid out (by advert or ticket) under its reward name.
struct RewardPaid {
  std::string reward;
};

// The store granted a product (its id, as "pro_character"); every granting
// part looks at the id and ignores the others. The part whose product it is
// sets `granted` (the store keeps an ungranted purchase for the next start);
// a good that can be bought again pays each `transaction` once.
struct ProductPurchased {
  std::string id;
  std::string transaction;
  mutable bool granted = false;
};

// A pack card's buy button asks the store for a pack: `method` is the
// purchase manager's operation ("BuyTvMan"), `purchase` the name the store
// announces back through ProductPurchased when it is granted ("RE Zur Bought").
struct PurchaseRequested {
  std::string method;
  std::string purchase;
};

// A full-screen advert opened or closed. `completed` tells a rewarded one
// was watched to the end.
struct AdvertOpened {
  bool rewarded = false;
  std::string reward;
};
struct AdvertClosed {
  bool rewarded = false;
  bool completed = false;
  std::string reward;
};

// The sandbox was cleared and rebuilt from a save: what remembers the old
// items' history (undo) forgets it.
struct SandboxLoaded {
  std::string name;
};

}  // namespace game
