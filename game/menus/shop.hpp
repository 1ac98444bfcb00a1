#pragma once
// The shop screen: ticket goods and locked characters sold through the
// store, each shown as a card (picture, title, the store's price, a "bought"
// panel), laid out in columns of two on the screen's two tabs.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menus/screens.hpp"
#include "game/services/products.hpp"

namespace game {

class BaseItemLocker;
class LockersContainer;
class CreateSound;

// Listeners of one product; a listener may add or remove listeners while it runs.
class ProductEvent {
 public:
  using Listener = std::function<void(const std::shared_ptr<IProduct>&)>;
  int AddListener(Listener fn);
  void RemoveListener(int id);
  void Invoke(const std::shared_ptr<IProduct>& p);
  size_t ListenerCount() const { return listeners_.size(); }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

// A snapshot of a locker as a shop good (its title, price, picture and lock state).
std::shared_ptr<IProduct> CreateProduct(const BaseItemLocker& locker);
// One product per advert locker, then one per stars locker, in their order.
std::vector<std::shared_ptr<IProduct>> ConvertToProducts(const LockersContainer& container);

// "pro" -> "Pro", "без рекламы" -> "Без рекламы"; the rest unchanged.
std::string FirstLetterUp(const std::string& s);

class ShopElement : public eng::Behaviour {
  RB_COMPONENT(ShopElement, eng::Behaviour)
 public:
  eng::Ref<eng::Text> _title;
  eng::Ref<eng::Button> _buy;
  eng::Ref<eng::Image> _icon;
  eng::Ref<eng::Text> _price;
  eng::Ref<eng::Object> _unlockedPanel;
  eng::VoidEvent OnBuyClicked;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnDestroy() override;
  // An empty title is logged and shown empty.
  void SetTitle(const std::string& title);
  void SetIcon(const std::shared_ptr<eng::Sprite>& icon);
  void SetPrice(const std::string& price);
  void SetUnlockedActive(bool on);
  std::string title() const;
  std::string price() const;
  bool unlockedShown() const;

 private:
  int buySub_ = 0;
};

// Cards in columns of `_maxColumnCount`, left to right.
struct HorizontalCreator {
  eng::Ref<eng::Transform> _content;
  int _maxColumnCount = 2;
  std::shared_ptr<eng::Template> _columnPrefab;
  std::shared_ptr<eng::Template> _elementPrefab;
  std::vector<eng::Ref<ShopElement>> _created;
  eng::Ref<eng::Transform> _lastColumn;

  static void Describe(eng::TypeInfo& t);
  const std::vector<eng::Ref<ShopElement>>& Created() const { return _created; }
  // Null (logged) without a card template or a place to put it.
  ShopElement* Create();
};

// Cards in one row.
struct LineCreator {
  eng::Ref<eng::Transform> _content;
  std::shared_ptr<eng::Template> _elementPrefab;
  std::vector<eng::Ref<ShopElement>> _created;  // stays empty

  static void Describe(eng::TypeInfo& t);
  const std::vector<eng::Ref<ShopElement>>& Created() const { return _created; }
  ShopElement* Create();
};

template <class T>
struct ShopElementsCreator {
  T _elementsCreator;
  ProductEvent OnProductBuyClicked;

  static void Describe(eng::TypeInfo& t) { t.field("_elementsCreator", &ShopElementsCreator::_elementsCreator); }

  void CreateProducts(const std::vector<std::shared_ptr<IProduct>>& products) {
    for (auto& p : products) CreateProduct(p);
  }
  // A second product with a title already shown keeps the first card (logged).
  ShopElement* CreateProduct(const std::shared_ptr<IProduct>& product);
  void ConnectInfo(ShopElement& card, const IProduct& product) const;
  // The card of `product.Title` shows `product` again (after a purchase); nothing without one.
  void UpdateBuy(const std::shared_ptr<IProduct>& product);
  // Every card reads its price from the store again.
  void RefreshPrices();
  ShopElement* CardFor(const std::string& title) const;
  size_t count() const { return cards_.size(); }
  void Clear();

 private:
  struct Card {
    eng::Ref<ShopElement> card;
    std::shared_ptr<IProduct> product;
  };
  std::map<std::string, Card> cards_;
};

// The display titles of characters named after people.
const std::map<std::string, std::string>& TitleReplacements();

class ShopScreen : public BaseScreen {
  RB_COMPONENT(ShopScreen, BaseScreen)
 public:
  ShopElementsCreator<HorizontalCreator> _tickets;
  ShopElementsCreator<HorizontalCreator> _characters;
  eng::Ref<eng::Button> _close;
  eng::Ref<eng::Text> _ticketsView;
  eng::Ref<CreateSound> _click;
  eng::VoidEvent OnCloseClicked;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void UpdateTickets(int value);
  void RefreshPrices();

 private:
  int ticketsSub_ = 0, storeSub_ = 0, clickTickets_ = 0, clickCharacters_ = 0, closeSub_ = 0;
};

class CharactersBuyApplier : public eng::Behaviour {
  RB_COMPONENT(CharactersBuyApplier, eng::Behaviour)
 public:
  eng::Ref<LockersContainer> _lockersContainer;
  eng::Ref<CreateSound> _bought;
  ProductEvent OnProductSuccessBuy;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  // Asks the store for the character (its title as "<title>_character").
  void Apply(const std::shared_ptr<IProduct>& product);

 private:
  std::vector<std::pair<eng::Ref<BaseItemLocker>, int>> subs_;
};

}  // namespace game
