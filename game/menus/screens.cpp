/*
 * Drives the menu screens: tabs, a snapping page strip, hide and pause keys, two-language labels,
 * and the router that ties the shop to the rest of the menus. While enabled, the router listens to
 * the shop, the tab buttons, the lockers and the two buy appliers. A buy click goes from a shop
 * list to its applier, and a successful purchase comes back to update that list. The shop lists
 * are filled once, after a delay or when the shop is first opened, whichever comes first.
 * Listeners check their references before use, since either side may be destroyed first.
 */
#include "game/menus/screens.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/device.hpp"
#include "game/economy/item_locker.hpp"
#include "game/menus/shop.hpp"
#include "game/menus/tickets_ui.hpp"
#include "game/sandbox/tab_buttons.hpp"
#include "game/services/ad.hpp"
#include "game/ui/time_controls.hpp"

namespace game {

RB_TYPE(BaseScreen)
RB_TYPE(TabsPanel)
RB_TYPE(SwipeMenu)
RB_TYPE(ShopPanel)
RB_TYPE(HideUI)
RB_TYPE(OpenLifeTab)
RB_TYPE(UiMenuRouter)
RB_TYPE(LocalizedText)

// --- BaseScreen ------------------------------------------------------------------

void BaseScreen::Describe(eng::TypeInfo& t) {
  t.method("Open", &BaseScreen::Open);
  t.method("Close", &BaseScreen::Close);
}

void BaseScreen::Open() { gameObject().SetActive(true); }
void BaseScreen::Close() { gameObject().SetActive(false); }
// Looks at the whole parent chain, so a screen under a hidden parent reads as closed even after
// Open.
bool BaseScreen::Opened() const { return gameObject().activeInHierarchy(); }

// --- tabs ------------------------------------------------------------------------

void TabElement::Describe(eng::TypeInfo& t) {
  t.field("_button", &TabElement::_button);
  t.field("_view", &TabElement::_view);
  t.field("_activeColor", &TabElement::_activeColor);
  t.field("_defaultColor", &TabElement::_defaultColor);
  t.field("_open", &TabElement::_open);
}

void TabElement::SetActive(bool on) const {
  if (_view) _view->color = on ? _activeColor : _defaultColor;
  // The content object is switched only when its own flag differs, so closing a tab that is
  // already closed does not touch it. The colour is simply written again.
  if (_open && _open->activeSelf() != on) _open->SetActive(on);
}

void TabsPanel::Describe(eng::TypeInfo& t) {
  t.field("_tabs", &TabsPanel::_tabs);
  t.field("_indexFirstActive", &TabsPanel::_indexFirstActive);
  t.method("Open", &TabsPanel::Open);
  t.method("CloseAll", &TabsPanel::CloseAll);
}

// The first tab is opened before the buttons are hooked up. A tab without a button is skipped here
// but can still be opened by its index.
void TabsPanel::Start() {
  Open(_indexFirstActive);
  for (size_t i = 0; i < _tabs.size(); ++i) {
    auto* b = _tabs[i].Button();
    if (!b) continue;
    int index = static_cast<int>(i);
    // The listener lives in the button, which may outlast the panel, so it holds a checked
    // reference instead of a bare this.
    eng::Ref<TabsPanel> self = this;
    subs_.emplace_back(eng::Ref<eng::Button>(b), b->onClick.AddListener([self, index] {
      if (self) self->Open(index);
    }));
  }
}

// Each id is kept with its button, because a listener can only be removed from the event that
// issued it. A button destroyed earlier is passed over.
void TabsPanel::OnDestroy() {
  for (auto& [b, id] : subs_)
    if (b) b->onClick.RemoveListener(id);
  subs_.clear();
}

void TabsPanel::Open(int index) {
  // The range is checked before anything closes, so a bad index leaves the present tab showing.
  // With three tabs, 0 to 2 pass while -1 and 3 are logged and refused.
  if (index < 0 || index >= static_cast<int>(_tabs.size())) {
    eng::Log::Error("TabsPanel.Open: argument out of range: index (" + std::to_string(index) + ")");
    return;
  }
  CloseAll();
  _tabs[static_cast<size_t>(index)].SetActive(true);
  // Has to come after CloseAll, which resets opened_ to -1.
  opened_ = index;
}

void TabsPanel::CloseAll() {
  for (auto& tab : _tabs) tab.SetActive(false);
  opened_ = -1;
}

// --- SwipeMenu -------------------------------------------------------------------

void SwipeMenu::Describe(eng::TypeInfo& t) {
  t.field("scrollbar", &SwipeMenu::scrollbar);
  t.field("content", &SwipeMenu::content);
  t.field("scroll_pos", &SwipeMenu::scroll_pos);
  t.field("currentPosIndex", &SwipeMenu::currentPosIndex);
  t.method("SwipeRight", &SwipeMenu::SwipeRight);
  t.method("SwipeLeft", &SwipeMenu::SwipeLeft);
}

// Pages are the active children of content, spread evenly over the scroll range 0 to 1. The list
// is rebuilt on each update, so hiding or showing a page changes the spacing, and SwipeLeft and
// SwipeRight count the pages found by the latest update.
void SwipeMenu::Update() {
  if (!content) return;
  activeChildren.clear();
  for (auto* c : content->children())
    if (c->gameObject().activeSelf()) activeChildren.push_back(c);
  size_t n = activeChildren.size();
  // One page has no step between pages: nothing to snap to.
  if (n < 2) return;
  // Distance between neighbouring pages: five pages give 1 / 4 = 0.25, so page 2 rests at 0.5 and
  // catches positions between 0.375 and 0.625.
  float s = 1.0f / static_cast<float>(n - 1);
  auto catches = [&](size_t j) { return scroll_pos > s * j - s / 2 && scroll_pos < s * j + s / 2; };
  if (eng::Input::GetMouseButton(0)) {
    // While the button is held the bar leads and scroll_pos copies it. After release scroll_pos
    // keeps that last value, which decides the page to settle on.
    if (scrollbar) scroll_pos = scrollbar->value;
  } else {
    for (size_t j = 0; j < n; ++j) {
      if (!catches(j)) continue;
      // Covers a tenth of the remaining distance per update: a bar at 0.4 heading for 0.5 moves to
      // 0.41, then 0.419. Only the bar moves; scroll_pos stays, so the chosen page does not change
      // on the way.
      if (scrollbar) scrollbar->SetValueWithoutNotify(scrollbar->value + (s * j - scrollbar->value) * 0.1f);
      currentPosIndex = static_cast<int>(j);
    }
  }
  for (size_t j = 0; j < n; ++j) {
    if (!catches(j)) continue;
    for (size_t k = 0; k < n; ++k) {
      auto& tr = *activeChildren[k];
      eng::Vec3 sc = tr.localScale();
      // The caught page grows towards full size and the others shrink towards 0.8, again by a
      // tenth of the gap: a page at 1.0 goes to 0.98 first.
      float to = k == j ? 1.0f : 0.8f;
      tr.SetLocalScale({sc.x + (to - sc.x) * 0.1f, sc.y + (to - sc.y) * 0.1f, 0});
    }
  }
}

void SwipeMenu::SwipeRight() {
  // One swipe at a time. During a swipe Update sets currentPosIndex to the page nearest the moving
  // position, so a second swipe begun midway could count from the old page.
  if (isSwiping) return;
  int n = static_cast<int>(activeChildren.size());
  // Stops at the last page, and does nothing before the first Update has listed the pages.
  if (n < 2 || currentPosIndex >= n - 1) return;
  ++currentPosIndex;
  // The target is the resting place of the new page: page 3 of five, counted from 0, gives 3 / 4 =
  // 0.75.
  StartCoroutine(Swipe(static_cast<float>(currentPosIndex) / static_cast<float>(n - 1)));
}

void SwipeMenu::SwipeLeft() {
  if (isSwiping) return;
  int n = static_cast<int>(activeChildren.size());
  if (n < 2 || currentPosIndex <= 0) return;
  --currentPosIndex;
  StartCoroutine(Swipe(static_cast<float>(currentPosIndex) / static_cast<float>(n - 1)));
}

// Moves scroll_pos in a straight line from where it stands to target over kSwipeSeconds, one step
// per frame. Update reads the same scroll_pos, so page sizes and currentPosIndex follow the swipe.
eng::Routine SwipeMenu::Swipe(float target) {
  isSwiping = true;
  float start = scroll_pos, elapsed = 0;
  while (elapsed < kSwipeSeconds) {
    scroll_pos = start + std::clamp(elapsed / kSwipeSeconds, 0.0f, 1.0f) * (target - start);
    if (scrollbar) scrollbar->SetValueWithoutNotify(scroll_pos);
    co_await eng::NextFrame{};
    elapsed += world().time.deltaTime;
  }
  // The loop ends once the time is up, and its last step usually falls short of the target, so the
  // exact value is set here.
  scroll_pos = target;
  if (scrollbar) scrollbar->SetValueWithoutNotify(target);
  isSwiping = false;
}

// --- ShopPanel, HideUI, OpenLifeTab ------------------------------------------------

void ShopPanel::Describe(eng::TypeInfo& t) {
  t.field("open", &ShopPanel::open);
  t.field("selectColorBackground", &ShopPanel::selectColorBackground);
  t.field("selectColorOutline", &ShopPanel::selectColorOutline);
  t.method("Open", &ShopPanel::Open);
  t.method("Close", &ShopPanel::Close);
  t.method("OpenEventsMenu", &ShopPanel::OpenEventsMenu);
}

void ShopPanel::OpenEventsMenu() {
  eng::Log::Info("Open Events Menu");
  Ad::SetEvent("Open Events Menu");
  // HasLink is asked first, so a scene without this screen does not draw the router's warning. The
  // event is reported either way.
  if (auto* router = world().FindFirst<UiMenuRouter>(true); router && router->HasLink("EventsMenu"))
    router->OpenLink("EventsMenu");
}

void HideUI::Describe(eng::TypeInfo& t) {
  t.field("ui", &HideUI::ui);
  t.method("TogglePause", &HideUI::TogglePause);
}

void HideUI::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::I) && ui) ui->SetActive(!ui->activeSelf());
  if (eng::Input::GetKeyDown(eng::KeyCode::P)) TogglePause();
}

void HideUI::TogglePause() {
  // The player's pause is one claim whichever way it is asked for.
  if (auto* time = world().FindFirst<TimeControls>(true)) {
    time->TogglePause();
    return;
  }
  // With no TimeControls in the scene the claim held here acts as the switch: the first call takes
  // it and the next gives it back.
  if (pause_.held()) pause_.Release();
  else pause_ = world().timeClaims().Claim("player");
}

void OpenLifeTab::Describe(eng::TypeInfo& t) { t.field("lifeTab", &OpenLifeTab::lifeTab); }

void OpenLifeTab::Start() {
  if (!lifeTab) return;
  // All children go off before lifeTab goes on; in the other order a lifeTab that is one of these
  // children would end up hidden.
  for (auto* c : transform().children()) c->gameObject().SetActive(false);
  lifeTab->SetActive(true);
}

void LocalizedText::Describe(eng::TypeInfo& t) {
  t.field("text", &LocalizedText::text);
  t.field("english", &LocalizedText::english);
  t.field("russian", &LocalizedText::russian);
}

void LocalizedText::OnEnable() {
  // Forgets the earlier write, so a label shown again is rewritten even if the language has not
  // changed.
  applied_ = false;
  Update();
}

void LocalizedText::Update() {
  // The player may switch the language in the settings while the label shows.
  const bool ru = eng::Device::systemLanguage() == eng::SystemLanguage::Russian;
  // Runs on each update but touches the label only after enabling or when the language has
  // switched.
  if (applied_ && ru == russianShown_) return;
  applied_ = true;
  russianShown_ = ru;
  // An unset text field means the label on this same object.
  eng::Text* label = text ? text.get() : GetComponent<eng::Text>();
  // An empty Russian string falls back to the English one, and so does any language other than
  // Russian.
  if (label) label->SetText(ru && !russian.empty() ? russian : english);
}

// --- UiMenuRouter ----------------------------------------------------------------------

void ScreenLink::Describe(eng::TypeInfo& t) {
  t.field("name", &ScreenLink::name);
  t.field("screen", &ScreenLink::screen);
}

void UiMenuRouter::Describe(eng::TypeInfo& t) {
  t.field("_shopScreen", &UiMenuRouter::_shopScreen);
  t.field("_rouletteScreen", &UiMenuRouter::_rouletteScreen);
  t.field("_tabButtonsController", &UiMenuRouter::_tabButtonsController);
  t.field("_tabsPanel", &UiMenuRouter::_tabsPanel);
  t.field("_container", &UiMenuRouter::_container);
  t.field("_charactersBuyApplier", &UiMenuRouter::_charactersBuyApplier);
  t.field("_ticketsBuyApplier", &UiMenuRouter::_ticketsBuyApplier);
  t.field("_availableTicketProducts", &UiMenuRouter::_availableTicketProducts);
  t.field("links", &UiMenuRouter::links);
  t.field("charactersTab", &UiMenuRouter::charactersTab);
  t.field("fillDelay", &UiMenuRouter::fillDelay);
  t.method("OpenShop", &UiMenuRouter::OpenShop);
  t.method("CloseShop", &UiMenuRouter::CloseShop);
  t.method("OpenCharactersTab", &UiMenuRouter::OpenCharactersTab);
  t.method("UnPause", &UiMenuRouter::UnPause);
  t.method("OpenShopFromRoulette", &UiMenuRouter::OpenShopFromRoulette);
  t.method("OpenLink", &UiMenuRouter::OpenLink);
  t.method("CloseLink", &UiMenuRouter::CloseLink);
}

// Each AddListener here is matched by a remover pushed onto unsubscribe_, which OnDisable runs. A
// new hook needs its remover too, or every disable and enable would add another copy and one click
// would act several times.
void UiMenuRouter::OnEnable() {
  eng::Ref<UiMenuRouter> self = this;
  if (auto* shop = _shopScreen.get()) {
    eng::Ref<ShopScreen> ref = shop;
    int closeId = shop->OnCloseClicked.AddListener([self] {
      if (self) self->CloseShop();
    });
    unsubscribe_.push_back([ref, closeId] {
      if (ref) ref->OnCloseClicked.RemoveListener(closeId);
    });
    auto hookProduct = [this](ProductEvent& e, ProductEvent::Listener fn) {
      int id = e.AddListener(std::move(fn));
      // The event is a member inside the shop screen and is captured by reference, so the shop
      // must be found alive before the event is touched.
      unsubscribe_.push_back([ref = eng::Ref<ShopScreen>(_shopScreen.get()), &e, id] {
        if (ref) e.RemoveListener(id);
      });
    };
    hookProduct(shop->_characters.OnProductBuyClicked, [self](const std::shared_ptr<IProduct>& p) {
      if (self && self->_charactersBuyApplier) self->_charactersBuyApplier->Apply(p);
    });
    hookProduct(shop->_tickets.OnProductBuyClicked, [self](const std::shared_ptr<IProduct>& p) {
      if (self && self->_ticketsBuyApplier) self->_ticketsBuyApplier->Apply(p);
    });
  }
  if (auto* tabs = _tabButtonsController.get()) {
    eng::Ref<TabButtonsController> ref = tabs;
    int id = tabs->OnShopClicked.AddListener([self] {
      if (self) self->OpenShop();
    });
    unsubscribe_.push_back([ref, id] {
      if (ref) ref->OnShopClicked.RemoveListener(id);
    });
  }
  if (auto* c = _container.get()) {
    eng::Ref<LockersContainer> ref = c;
    int id = c->OnClicked.AddListener([self] {
      if (!self) return;
      self->OpenShop();
      self->OpenCharactersTab();
    });
    unsubscribe_.push_back([ref, id] {
      if (ref) ref->OnClicked.RemoveListener(id);
    });
  }
  if (auto* a = _charactersBuyApplier.get()) {
    eng::Ref<CharactersBuyApplier> ref = a;
    // The way back of a purchase: the applier reports success and the shop list that sells the
    // product is updated.
    int id = a->OnProductSuccessBuy.AddListener([self](const std::shared_ptr<IProduct>& p) {
      if (self && self->_shopScreen) self->_shopScreen->_characters.UpdateBuy(p);
    });
    unsubscribe_.push_back([ref, id] {
      if (ref) ref->OnProductSuccessBuy.RemoveListener(id);
    });
  }
  if (auto* a = _ticketsBuyApplier.get()) {
    eng::Ref<TicketsBuyApplier> ref = a;
    int id = a->OnProductSuccessBuy.AddListener([self](const std::shared_ptr<IProduct>& p) {
      if (self && self->_shopScreen) self->_shopScreen->_tickets.UpdateBuy(p);
    });
    unsubscribe_.push_back([ref, id] {
      if (ref) ref->OnProductSuccessBuy.RemoveListener(id);
    });
  }
}

void UiMenuRouter::OnDisable() {
  // The removers are moved out first, so the member list is already empty while they run and the
  // next OnEnable starts from nothing.
  auto subs = std::move(unsubscribe_);
  unsubscribe_.clear();
  for (auto& u : subs) u();
}

void UiMenuRouter::Start() { StartCoroutine(StartRoutine()); }

eng::Routine UiMenuRouter::StartRoutine() {
  CloseShop();
  co_await eng::WaitRealSeconds{fillDelay};
  Fill();
}

void UiMenuRouter::Fill() {
  // Both the delayed start and OpenShop call this, and filled_ lets only one of them build the
  // cards. Without a shop screen the flag stays unset, so a later call can still do the work.
  if (filled_ || !_shopScreen) return;
  filled_ = true;
  std::vector<std::shared_ptr<IProduct>> tickets;
  for (auto& p : _availableTicketProducts)
    if (p) tickets.push_back(p);
  _shopScreen->_tickets.CreateProducts(tickets);
  // The applier tells a bought remove-adverts good soon after it starts,
  // before these cards exist: it tells again now that they do.
  if (_ticketsBuyApplier) _ticketsBuyApplier->ShowBought();
  if (_container) {
    std::vector<std::shared_ptr<IProduct>> characters;
    for (auto& p : ConvertToProducts(*_container))
      if (!p->IsFree() && p->CanBeInShop()) characters.push_back(p);
    _shopScreen->_characters.CreateProducts(characters);
  }
}

void UiMenuRouter::OpenShop() {
  if (!_shopScreen) return;
  _shopScreen->Open();
  // A shop opened before the lists were due shows them at once.
  Fill();
}

void UiMenuRouter::CloseShop() {
  if (_shopScreen) _shopScreen->Close();
}

void UiMenuRouter::OpenCharactersTab() { StartCoroutine(CharactersTabLater()); }

eng::Routine UiMenuRouter::CharactersTabLater() {
  // The tab panel opens its first tab when it starts, which is in the frame
  // the shop first opens: the characters tab goes on after that.
  co_await eng::WaitRealSeconds{0.001f};
  if (_tabsPanel) _tabsPanel->Open(charactersTab);
}

void UiMenuRouter::UnPause() {
  if (auto* time = world().FindFirst<TimeControls>(true)) time->SetPaused(false);
  // Sound is resumed even when the scene has no TimeControls.
  eng::AudioListener::SetPause(false);
}

void UiMenuRouter::OpenShopFromRoulette() {
  OpenShop();
  OpenCharactersTab();
  if (_rouletteScreen) _rouletteScreen->Close();
  else if (auto* roulette = Link("Roulette")) roulette->Close();
  UnPause();
}

// Takes the first entry whose name matches exactly and whose screen still exists; an entry with an
// empty screen does not hide a later one of the same name.
BaseScreen* UiMenuRouter::Link(const std::string& name) const {
  for (auto& l : links)
    if (l.name == name && l.screen) return l.screen.get();
  return nullptr;
}

void UiMenuRouter::OpenLink(const std::string& name) {
  if (auto* s = Link(name)) s->Open();
  else eng::Log::Warning("UiMenuRouter: no screen linked as \"" + name + "\"");
}

void UiMenuRouter::CloseLink(const std::string& name) {
  if (auto* s = Link(name)) s->Close();
  else eng::Log::Warning("UiMenuRouter: no screen linked as \"" + name + "\"");
}

}  // namespace game
