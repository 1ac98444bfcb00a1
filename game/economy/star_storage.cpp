#include "game/economy/star_storage.hpp"

#include <climits>
#include <cstdint>

#include "engine/core/world.hpp"
#include "game/catalogue/events.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/persistence/save_keys.hpp"

namespace game {

namespace {

const std::string kKey(keys::kStars);

// Hands the waiting balance to the writer late in the frame (after every
// update and routine that could credit), and again at the start of the next
// one for a credit made after that. The write itself runs off the frame; it
// is waited for while the game is paused and when the world goes.
class StarSaveFlush : public eng::System {
 public:
  ~StarSaveFlush() override { SaveAndLoad::Flush(); }
  void BeginFrame(eng::World& w) override {
    StarStorage::Instance().Flush();
    if (w.time.effectiveTimeScale == 0 && SaveAndLoad::Writing()) SaveAndLoad::Flush();
    else SaveAndLoad::Poll();
  }
  void LateFrame(eng::World&) override { StarStorage::Instance().Flush(); }
};

}  // namespace

StarStorage& StarStorage::Instance() {
  static StarStorage s;
  return s;
}

int StarStorage::GetStar() { return SaveAndLoad::Get<int>(kKey, 0); }

bool StarStorage::IsValidTransaction(int moneyToAdd) { return static_cast<int64_t>(GetStar()) + moneyToAdd >= 0; }

void StarStorage::AddStar(int moneyToAdd) {
  int64_t sum = static_cast<int64_t>(GetStar()) + moneyToAdd;
  int balance = sum < 0 ? 0 : sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
  SaveStarAmount(balance);
  StarsAmountChanged.Invoke(balance);
  if (auto* w = eng::World::CurrentOrNull()) w->bus().Publish(StarsCredited{moneyToAdd, balance});
}

void StarStorage::SaveStarAmount(int amount) {
  SaveAndLoad::Set(kKey, amount);
  auto* w = eng::World::CurrentOrNull();
  if (!w || !w->InFrame()) {
    pending_ = false;
    SaveAndLoad::Save();
    return;
  }
  pending_ = true;
  if (!w->GetSystem<StarSaveFlush>()) w->EmplaceSystem<StarSaveFlush>();
}

void StarStorage::Flush() {
  if (!pending_) return;
  pending_ = false;
  SaveAndLoad::SaveSoon();
}

void StarStorage::ResetForTests() {
  auto& s = Instance();
  s.StarsAmountChanged.RemoveAllListeners();
  s.StarsAmountChanged.persistent.clear();
  s.pending_ = false;
}

}  // namespace game
