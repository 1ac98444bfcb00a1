/*
 * Builds the shop's cards from products, keeps their prices and lock state current, and turns
 * unlocked lockers into products again. A creator makes one card per title; a press on its buy
 * button runs through the card's OnBuyClicked to the creator's OnProductBuyClicked, which passes
 * the product on. Prices are read from the store when a card is connected, and again when the
 * screen is enabled or the store reports itself initialized. When a watched locker unlocks,
 * CharactersBuyApplier announces a fresh product, and its title is what UpdateBuy needs to find
 * the existing card.
 */
#include "game/menus/shop.hpp"

#include <cctype>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/economy/item_locker.hpp"
#include "game/effects/sound.hpp"
#include "game/services/store.hpp"
#include "game/services/tickets.hpp"

namespace game {

RB_TYPE(ShopElement)
RB_TYPE(ShopScreen)
RB_TYPE(CharactersBuyApplier)

// --- ProductEvent ----------------------------------------------------------------------

int ProductEvent::AddListener(Listener fn) {
  // Ids start at 1 and are not handed out twice, so a subscription field still at 0 matches no
  // listener and removing it does nothing.
  listeners_.emplace_back(++nextId_, std::move(fn));
  return nextId_;
}

void ProductEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
}

void ProductEvent::Invoke(const std::shared_ptr<IProduct>& p) {
  // The loop walks a copy because a listener may change the list while it runs. Each id is looked
  // up in the live list first: if listener 1 removes 2 and adds 3, neither 2 nor 3 runs in this
  // call.
  auto ls = listeners_;
  for (auto& [id, fn] : ls)
    if (std::any_of(listeners_.begin(), listeners_.end(), [id = id](auto& q) { return q.first == id; })) fn(p);
}

// --- products from lockers ------------------------------------------------------------------

std::shared_ptr<IProduct> CreateProduct(const BaseItemLocker& locker) {
  int price = 0;
  // The price is a number of adverts or of stars depending on the locker's kind; a locker of
  // neither kind keeps 0.
  if (auto* ad = dynamic_cast<const ItemLockerAd*>(&locker)) price = ad->countAdForUnlock;
  else if (auto* stars = dynamic_cast<const ItemLocker*>(&locker)) price = stars->costUnlock;
  return std::make_shared<CharacterProduct>(locker.Title(), price, locker.Avatar(), locker.islock, locker.canBeInShop);
}

std::vector<std::shared_ptr<IProduct>> ConvertToProducts(const LockersContainer& container) {
  std::vector<std::shared_ptr<IProduct>> out;
  // Null entries are dropped, so the result can be shorter than the two lists together. Its order
  // becomes the order of the cards.
  for (auto& l : container.LockerAds())
    if (l) out.push_back(CreateProduct(*l));
  for (auto& l : container.Lockers())
    if (l) out.push_back(CreateProduct(*l));
  return out;
}

std::string FirstLetterUp(const std::string& s) {
  if (s.empty()) return s;
  std::string r = s;
  auto b0 = static_cast<unsigned char>(r[0]);
  // Below 0x80 a UTF-8 byte is a whole character. The cast to unsigned char above matters, since
  // toupper is undefined for negative values.
  if (b0 < 0x80) {
    r[0] = static_cast<char>(std::toupper(b0));
    return r;
  }
  // Russian titles: a Cyrillic small letter (two bytes in UTF-8) becomes its capital.
  if (r.size() < 2) return r;
  // Joins the five low bits of the lead byte with the six of the second: D0 B1 gives 0x400 + 0x31
  // = 0x431.
  unsigned cp = ((b0 & 0x1Fu) << 6) | (static_cast<unsigned char>(r[1]) & 0x3Fu);
  // Any lead byte other than 110xxxxx does not start a two-byte letter, so the code point above
  // means nothing and the title stays as it is.
  if ((b0 & 0xE0u) != 0xC0u) return r;
  if (cp >= 0x430 && cp <= 0x44F) cp -= 0x20;       // а..я
  else if (cp >= 0x450 && cp <= 0x45F) cp -= 0x50;  // ѐ..џ, ё among them
  else return r;
  // Both bytes are rewritten because the lead can change too: D1 80 is 0x440, its capital 0x420 is
  // D0 A0. The length stays two bytes, so the rest of the string does not move.
  r[0] = static_cast<char>(0xC0u | (cp >> 6));
  r[1] = static_cast<char>(0x80u | (cp & 0x3Fu));
  return r;
}

// ConnectInfo looks these up by ShopKey of the product title, so a new key must be written in the
// form ShopKey returns.
const std::map<std::string, std::string>& TitleReplacements() {
  static const std::map<std::string, std::string> m{
      {"vormund", "vormoon"}, {"fennick", "fenwick"}, {"tessaloon", "tessa"},
      {"plumwise", "plum"},   {"orrick", "orrin"},
  };
  return m;
}

// --- ShopElement -------------------------------------------------------------------------------

void ShopElement::Describe(eng::TypeInfo& t) {
  t.field("_title", &ShopElement::_title);
  t.field("_buy", &ShopElement::_buy);
  t.field("_icon", &ShopElement::_icon);
  t.field("_price", &ShopElement::_price);
  t.field("_unlockedPanel", &ShopElement::_unlockedPanel);
  t.field("OnBuyClicked", &ShopElement::OnBuyClicked);
  t.method("SetTitle", &ShopElement::SetTitle);
  t.method("SetPrice", &ShopElement::SetPrice);
  t.method("SetUnlockedActive", &ShopElement::SetUnlockedActive);
}

void ShopElement::Awake() {
  if (!_buy) return;
  eng::Ref<ShopElement> self = this;
  buySub_ = _buy->onClick.AddListener([self] {
    if (self) self->OnBuyClicked.Invoke();
  });
}

void ShopElement::OnDestroy() {
  if (_buy) _buy->onClick.RemoveListener(buySub_);
}

void ShopElement::SetTitle(const std::string& title) {
  if (title.empty()) eng::Log::Error("ShopElement: a card without a title (shown empty)");
  if (_title) _title->SetText(FirstLetterUp(title));
}

void ShopElement::SetIcon(const std::shared_ptr<eng::Sprite>& icon) {
  if (_icon) _icon->sprite = icon;
}

void ShopElement::SetPrice(const std::string& price) {
  if (_price) _price->SetText(price);
}

// `on` means owned, and ConnectInfo passes the opposite of IsLock. Both directions are applied: a
// locked good hides the panel and gets its button back.
void ShopElement::SetUnlockedActive(bool on) {
  if (_unlockedPanel && _unlockedPanel->activeSelf() != on) _unlockedPanel->SetActive(on);
  // A good owned cannot be bought again.
  if (_buy) _buy->interactable = !on;
}

// Reads the label back, so this is the capitalised and possibly replaced text, not the product
// title the cards are keyed by.
std::string ShopElement::title() const { return _title ? _title->text : ""; }
std::string ShopElement::price() const { return _price ? _price->text : ""; }
bool ShopElement::unlockedShown() const { return _unlockedPanel && _unlockedPanel->activeSelf(); }

// --- creators ----------------------------------------------------------------------------------

void HorizontalCreator::Describe(eng::TypeInfo& t) {
  t.field("_content", &HorizontalCreator::_content);
  t.field("_maxColumnCount", &HorizontalCreator::_maxColumnCount);
  t.field("_columnPrefab", &HorizontalCreator::_columnPrefab);
  t.field("_elementPrefab", &HorizontalCreator::_elementPrefab);
}

namespace {
// Both creators end here, and HorizontalCreator passes nulls on purpose so that its own missing
// parts are logged by the same check.
ShopElement* MakeCard(const std::shared_ptr<eng::Template>& prefab, eng::Transform* parent) {
  if (!prefab || !parent) {
    eng::Log::Error("Shop: no card template or no place for the cards");
    return nullptr;
  }
  eng::Object* o = eng::Instantiate(*prefab, parent);
  auto* card = o ? o->GetComponent<ShopElement>() : nullptr;
  if (o && !card) eng::Log::Error("Shop: the card template \"" + prefab->name + "\" has no ShopElement");
  return card;
}
}  // namespace

ShopElement* HorizontalCreator::Create() {
  if (!_content) return MakeCard(nullptr, nullptr);
  int perColumn = std::max(1, _maxColumnCount);
  // A column's fullness is its child count, so children that come with the column template count
  // as well. With a limit of 2 and an empty template, cards one and two share a column and the
  // third finds 2 >= 2 and starts another.
  if (!_lastColumn || static_cast<int>(_lastColumn->childCount()) >= perColumn) {
    if (!_columnPrefab) return MakeCard(nullptr, nullptr);
    eng::Object* column = eng::Instantiate(*_columnPrefab, _content.get());
    if (!column) return nullptr;
    _lastColumn = &column->transform();
  }
  ShopElement* card = MakeCard(_elementPrefab, _lastColumn.get());
  if (card) _created.emplace_back(card);
  return card;
}

void LineCreator::Describe(eng::TypeInfo& t) {
  t.field("_content", &LineCreator::_content);
  t.field("_elementPrefab", &LineCreator::_elementPrefab);
}

ShopElement* LineCreator::Create() { return MakeCard(_elementPrefab, _content.get()); }

// Titles are the keys, so they must be unique within one creator. When no card can be made nothing
// is recorded, and a later call with the same title tries again.
template <class T>
ShopElement* ShopElementsCreator<T>::CreateProduct(const std::shared_ptr<IProduct>& product) {
  if (!product) return nullptr;
  if (cards_.count(product->Title())) {
    eng::Log::Error("Shop: two goods titled \"" + product->Title() + "\"; the first card stays");
    return cards_[product->Title()].card.get();
  }
  ShopElement* card = _elementsCreator.Create();
  if (!card) return nullptr;
  ConnectInfo(*card, *product);
  eng::Ref<ShopElement> ref = card;
  auto* self = this;
  // The handler keeps a plain pointer to this creator, so the creator must stay at its address for
  // as long as its cards can be pressed. It hands on the product the card was made with.
  card->OnBuyClicked.AddListener([self, product] { self->OnProductBuyClicked.Invoke(product); });
  cards_[product->Title()] = {ref, product};
  return card;
}

template <class T>
void ShopElementsCreator<T>::ConnectInfo(ShopElement& card, const IProduct& product) const {
  card.SetIcon(product.Icon());
  std::string shown = product.DisplayTitle();
  // A replacement changes only what is shown: a title whose ShopKey is "orrick" reads "Orrin",
  // while the card's key and the store id still come from Title().
  auto& rep = TitleReplacements();
  if (auto it = rep.find(ShopKey(product.Title())); it != rep.end()) shown = it->second;
  card.SetTitle(shown);
  card.SetPrice(IAPManagerBrindle::GetProducePriceFromStore(product.PriceShopId()));
  card.SetUnlockedActive(!product.IsLock());
}

// The card is found by title alone, so the fresh product must carry the same Title() as the one
// the card was made from.
template <class T>
void ShopElementsCreator<T>::UpdateBuy(const std::shared_ptr<IProduct>& product) {
  if (!product) return;
  auto it = cards_.find(product->Title());
  if (it == cards_.end() || !it->second.card) return;
  it->second.product = product;
  ConnectInfo(*it->second.card, *product);
}

template <class T>
void ShopElementsCreator<T>::RefreshPrices() {
  for (auto& [title, c] : cards_)
    if (c.card && c.product) c.card->SetPrice(IAPManagerBrindle::GetProducePriceFromStore(c.product->PriceShopId()));
}

template <class T>
ShopElement* ShopElementsCreator<T>::CardFor(const std::string& title) const {
  auto it = cards_.find(title);
  return it == cards_.end() ? nullptr : it->second.card.get();
}

template <class T>
void ShopElementsCreator<T>::Clear() {
  cards_.clear();
}

// The member templates are defined in this source file, so other files can link only against the
// instantiations listed here. A new kind of creator needs its own line.
template struct ShopElementsCreator<HorizontalCreator>;
template struct ShopElementsCreator<LineCreator>;

// --- ShopScreen ---------------------------------------------------------------------------------

void ShopScreen::Describe(eng::TypeInfo& t) {
  t.field("_tickets", &ShopScreen::_tickets);
  t.field("_characters", &ShopScreen::_characters);
  t.field("_close", &ShopScreen::_close);
  t.field("_ticketsView", &ShopScreen::_ticketsView);
  t.field("_click", &ShopScreen::_click);
  t.field("OnCloseClicked", &ShopScreen::OnCloseClicked);
  t.method("UpdateTickets", &ShopScreen::UpdateTickets);
  t.method("RefreshPrices", &ShopScreen::RefreshPrices);
}

// The close button is wired here and released in OnDestroy, so the one subscription lasts through
// every opening and closing.
void ShopScreen::Start() {
  UpdateTickets(Tickets::Value());
  if (_close) {
    eng::Ref<ShopScreen> self = this;
    closeSub_ = _close->onClick.AddListener([self] {
      if (self) self->OnCloseClicked.Invoke();
    });
  }
}

void ShopScreen::OnEnable() {
  eng::Ref<ShopScreen> self = this;
  ticketsSub_ = Tickets::OnValueChanged.AddListener([self](int v) {
    if (self) self->UpdateTickets(v);
  });
  // One handler serves both lists and only makes the click sound; it starts no purchase.
  auto click = [self](const std::shared_ptr<IProduct>&) {
    if (self && self->_click) self->_click->Create();
  };
  clickTickets_ = _tickets.OnProductBuyClicked.AddListener(click);
  clickCharacters_ = _characters.OnProductBuyClicked.AddListener(click);
  // The store may have become ready (or changed a price) since the cards were made.
  storeSub_ = IAPManagerBrindle::initialized.AddListener([self] {
    if (self) self->RefreshPrices();
  });
  // Changes made while the screen was disabled reached no listener, so the balance and the prices
  // are read afresh.
  UpdateTickets(Tickets::Value());
  RefreshPrices();
}

// Undoes OnEnable one for one. Without it each reopening would add another set of listeners, and
// one press would sound several times.
void ShopScreen::OnDisable() {
  Tickets::OnValueChanged.RemoveListener(ticketsSub_);
  IAPManagerBrindle::initialized.RemoveListener(storeSub_);
  _tickets.OnProductBuyClicked.RemoveListener(clickTickets_);
  _characters.OnProductBuyClicked.RemoveListener(clickCharacters_);
}

void ShopScreen::OnDestroy() {
  if (_close) _close->onClick.RemoveListener(closeSub_);
}

void ShopScreen::UpdateTickets(int value) {
  if (_ticketsView) _ticketsView->SetText(std::to_string(value));
}

void ShopScreen::RefreshPrices() {
  _tickets.RefreshPrices();
  _characters.RefreshPrices();
}

// --- CharactersBuyApplier -------------------------------------------------------------------------

void CharactersBuyApplier::Describe(eng::TypeInfo& t) {
  t.field("_lockersContainer", &CharactersBuyApplier::_lockersContainer);
  t.field("_bought", &CharactersBuyApplier::_bought);
}

// Only lockers already in the container at this point are watched; one added later would not be
// announced.
void CharactersBuyApplier::Start() {
  if (!_lockersContainer) return;
  eng::Ref<CharactersBuyApplier> self = this;
  auto watch = [&](BaseItemLocker* l) {
    if (!l) return;
    eng::Ref<BaseItemLocker> ref = l;
    subs_.emplace_back(ref, l->OnUnlocked.AddListener([self, ref] {
      if (!self || !ref) return;
      // The product is built when the event arrives, so it carries the locker's state at that
      // moment. The announcement follows the unlock, not the request made in Apply.
      self->OnProductSuccessBuy.Invoke(CreateProduct(*ref));
      if (self->_bought) self->_bought->Create();
    }));
  };
  for (auto& l : _lockersContainer->LockerAds()) watch(l.get());
  for (auto& l : _lockersContainer->Lockers()) watch(l.get());
}

void CharactersBuyApplier::OnDestroy() {
  for (auto& [l, id] : subs_)
    if (l) l->OnUnlocked.RemoveListener(id);
  subs_.clear();
}

void CharactersBuyApplier::Apply(const std::shared_ptr<IProduct>& product) {
  // This only sends the request. The id is built from Title(), so a card reading "Orrin" can still
  // ask for "orrick_character".
  if (product) IAPManagerBrindle::BuyProductID(ShopKey(product->Title()) + "_character");
}

}  // namespace game
