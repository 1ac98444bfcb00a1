#pragma once
// The screens that open over the item bar and the small panels around them:
// the common screen base, the router that wires the screens, the item bar
// and the lockers to each other, the shop's tab panel, a snapping page
// carousel, the item bar panel's state, and two helpers (hide the interface,
// open one page at start).
//
// A screen is open exactly while its object is active. A screen that stops
// the game carries a PauseWhileOpen beside it (its own time claim), so
// closing one never resumes the game under another.
//
// The router's links to screens that other features add (the roulette, the
// offers, the review, the events menu) are a named table in the scene:
//
//   "links": [{"name": "EventsMenu", "screen": "Canvas/EventsMenu:BaseScreen"}]
//
// so a new screen plugs in with a line of data and is opened by name
// (UiMenuRouter.OpenLink, ShopPanel.OpenEventsMenu for "EventsMenu").
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/time_claims.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"

namespace game {

class ShopScreen;
class TabButtonsController;
class LockersContainer;
class CharactersBuyApplier;
class TicketsBuyApplier;
struct ProductData;

class BaseScreen : public eng::Behaviour {
  RB_COMPONENT(BaseScreen, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo& t);
  void Open();
  void Close();
  bool Opened() const;
};

// One tab of the shop: its button, its picture tinted by state, its page.
struct TabElement {
  eng::Ref<eng::Button> _button;
  eng::Ref<eng::Image> _view;
  eng::Color _activeColor{1, 1, 1, 1};
  eng::Color _defaultColor{0.5f, 0.5f, 0.5f, 1};
  eng::Ref<eng::Object> _open;

  static void Describe(eng::TypeInfo& t);
  eng::Button* Button() const { return _button.get(); }
  void SetActive(bool on) const;
};

class TabsPanel : public eng::Behaviour {
  RB_COMPONENT(TabsPanel, eng::Behaviour)
 public:
  std::vector<TabElement> _tabs;
  int _indexFirstActive = 0;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  // Closes every tab, then opens `index`. An index outside the tabs is an
  // argument error ("index"), logged, and no tab changes.
  void Open(int index);
  void CloseAll();
  // The open tab, -1 before Start or after CloseAll.
  int opened() const { return opened_; }

 private:
  std::vector<std::pair<eng::Ref<eng::Button>, int>> subs_;
  int opened_ = -1;
};

// A paged carousel over a scrollbar: it snaps to the page nearest its
// position and shows that page full size, the others a little smaller.
class SwipeMenu : public eng::Behaviour {
  RB_COMPONENT(SwipeMenu, eng::Behaviour)
 public:
  eng::Ref<eng::Scrollbar> scrollbar;
  eng::Ref<eng::Transform> content;
  float scroll_pos = 0;
  int currentPosIndex = 0;
  bool isSwiping = false;
  std::vector<eng::Transform*> activeChildren;

  static constexpr float kSwipeSeconds = 0.3f;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  void SwipeRight();
  void SwipeLeft();

 private:
  eng::Routine Swipe(float target);
};

// The item bar panel's state; `open` is read by the vehicle controls.
class ShopPanel : public eng::Behaviour {
  RB_COMPONENT(ShopPanel, eng::Behaviour)
 public:
  bool open = true;
  eng::Color selectColorBackground{0.29f, 0.36f, 0.47f, 1};
  eng::Color selectColorOutline{1.0f, 0.83f, 0.3f, 1};

  static void Describe(eng::TypeInfo& t);
  void Open() { open = true; }
  void Close() { open = false; }
  // Logs "Open Events Menu", reports it to analytics, and opens the router's
  // "EventsMenu" link when the scene has one.
  void OpenEventsMenu();
};

// Key I hides and shows the interface; key P pauses and resumes the game as
// the player's own pause (the pause button's claim).
class HideUI : public eng::Behaviour {
  RB_COMPONENT(HideUI, eng::Behaviour)
 public:
  eng::Ref<eng::Object> ui;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
  void OnDestroy() override { pause_.Release(); }
  void TogglePause();

 private:
  eng::TimeClaim pause_;  // only where the scene has no time controls
};

// At start shows only `lifeTab` among its object's children (nothing changes without one).
class OpenLifeTab : public eng::Behaviour {
  RB_COMPONENT(OpenLifeTab, eng::Behaviour)
 public:
  eng::Ref<eng::Object> lifeTab;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
};

// A label in the player's language (Russian or English), set whenever it
// shows and again when the language changes while it shows. `text` is the
// label on the same object when empty; an empty Russian text shows the English.
class LocalizedText : public eng::Behaviour {
  RB_COMPONENT(LocalizedText, eng::Behaviour)
 public:
  eng::Ref<eng::Text> text;
  std::string english, russian;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void Update() override;

 private:
  bool russianShown_ = false;
  bool applied_ = false;
};

struct ScreenLink {
  std::string name;
  eng::Ref<BaseScreen> screen;
  static void Describe(eng::TypeInfo& t);
};

class UiMenuRouter : public eng::Behaviour {
  RB_COMPONENT(UiMenuRouter, eng::Behaviour)
 public:
  eng::Ref<ShopScreen> _shopScreen;
  eng::Ref<BaseScreen> _rouletteScreen;
  eng::Ref<TabButtonsController> _tabButtonsController;
  eng::Ref<TabsPanel> _tabsPanel;
  eng::Ref<LockersContainer> _container;
  eng::Ref<CharactersBuyApplier> _charactersBuyApplier;
  eng::Ref<TicketsBuyApplier> _ticketsBuyApplier;
  std::vector<std::shared_ptr<ProductData>> _availableTicketProducts;
  std::vector<ScreenLink> links;
  int charactersTab = 1;  // the shop's tab that lists the characters
  float fillDelay = 0.5f;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

  void OpenShop();
  void CloseShop();
  // Opens the shop's characters tab a moment later (after the shop's own start).
  void OpenCharactersTab();
  // Resumes the player's pause and the audio.
  void UnPause();
  // The roulette's shop button: the shop on its characters tab, the roulette closed, the game running.
  void OpenShopFromRoulette();
  // The screen linked under `name` (null without one).
  BaseScreen* Link(const std::string& name) const;
  bool HasLink(const std::string& name) const { return Link(name) != nullptr; }
  // Opens (closes) the linked screen; an unknown name is logged.
  void OpenLink(const std::string& name);
  void CloseLink(const std::string& name);
  // True once the shop's lists were filled.
  bool filled() const { return filled_; }

 private:
  eng::Routine StartRoutine();
  eng::Routine CharactersTabLater();
  void Fill();
  std::vector<std::function<void()>> unsubscribe_;
  bool filled_ = false;
};

}  // namespace game
