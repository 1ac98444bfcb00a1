#pragma once
// The stars balance: the one place it is read, changed and saved. Every
// earning and every spending goes through AddStar (spending is AddStar(-price)).
//
// The balance has no copy here: it is the int under "stars" in data.json.
// A change is kept in the store at once and handed to the save store's
// writer before the frame ends, so a burst of credited hits in one frame
// costs one write, made at once but off the frame; a credit made outside a
// frame is written on the spot.
#include "engine/core/event.hpp"

namespace game {

class StarStorage {
 public:
  static StarStorage& Instance();

  int GetStar();
  // Adds a signed amount; the balance floors at 0 and saturates at the
  // largest int. Saves, raises StarsAmountChanged and StarsCredited.
  void AddStar(int moneyToAdd);
  void SaveStarAmount(int amount);
  bool IsValidTransaction(int moneyToAdd);
  static bool IsValidStarAmount(int amount) { return amount >= 0; }

  eng::Event<int> StarsAmountChanged;

  // Hands a balance that is waiting for the end of the frame to the writer now.
  void Flush();
  bool savePending() const { return pending_; }

  // Drops listeners and anything waiting to be written (tests).
  static void ResetForTests();

 private:
  bool pending_ = false;
};

}  // namespace game
