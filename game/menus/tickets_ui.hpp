#pragma once
// The tickets balance on screen, and the applier that turns store purchases
// into tickets or into the removal of interstitial adverts.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "game/menus/shop.hpp"
#include "game/services/products.hpp"

namespace game {

class CreateSound;
struct ProductPurchased;

// Shows the balance; a drop (a ticket spent) shakes the label, a purchase does not.
class TicketsView : public eng::Behaviour {
  RB_COMPONENT(TicketsView, eng::Behaviour)
 public:
  eng::Ref<eng::Text> _text;
  int _last = 0;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void UpdateValue(int value);

 private:
  int sub_ = 0;
};

class TicketsBuyApplier : public eng::Behaviour {
  RB_COMPONENT(TicketsBuyApplier, eng::Behaviour)
 public:
  std::vector<std::shared_ptr<ProductData>> _value;
  std::vector<std::shared_ptr<ProductData>> _removeAd;
  std::shared_ptr<ProductData> _onlyRemoveAd;
  eng::Ref<CreateSound> _bought;
  ProductEvent OnProductSuccessBuy;

  // The prefs key of the store transactions already paid in tickets.
  static constexpr const char* AppliedKey = "TicketsPurchases";

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void Apply(const std::shared_ptr<IProduct>& product);
  // With adverts removed, shows the remove-adverts good as bought.
  void ShowBought();
  // Applies a purchase; true when it was one of this applier's goods.
  bool Iaps(const std::string& id, const std::string& transaction = "");
  void IapsFromBinding(const std::string& id) { Iaps(id); }

 private:
  eng::Routine ShowBoughtLater();
  eng::Subscription sub_;
};

}  // namespace game
