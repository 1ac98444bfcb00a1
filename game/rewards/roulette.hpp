#pragma once
// The lucky button and its roulette. The button drifts along a closed path
// while enough items are locked; a tap stops the game and opens a strip of
// the locked items' pictures. A paid spin scrolls the strip and settles the
// picture nearest the middle; a paid claim gives that item a 60-second
// try-out.
//
// The roulette is opened with the game stopped (its object carries a
// PauseWhileOpen), so everything it animates or waits for runs on real time.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/sprite.hpp"
#include "game/economy/item_locker.hpp"
#include "game/menus/screens.hpp"

namespace eng {
class RectTransform;
class CanvasGroup;
class Button;
class Image;
}  // namespace eng

namespace game {

// The items the roulette can give: the item bar's lockers in bar order.
class CreateSound;

// Listeners from code of an argument no binding in data can carry (a slot,
// a picture); a listener may add or remove listeners while it runs.
template <class T>
class CodeEvent {
 public:
  using Listener = std::function<void(const T&)>;
  int AddListener(Listener fn) {
    listeners_.emplace_back(++nextId_, std::move(fn));
    return nextId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
  }
  void Invoke(const T& v) {
    auto ls = listeners_;
    for (auto& [id, fn] : ls)
      if (std::any_of(listeners_.begin(), listeners_.end(), [id = id](auto& p) { return p.first == id; })) fn(v);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 0;
};

class RouletteItemLockersContainer : public CharacterLockersContainer {
  RB_COMPONENT(RouletteItemLockersContainer, CharacterLockersContainer)
 public:
  static void Describe(eng::TypeInfo&) {}
};

// One picture slot of the strip.
class RouletteItem : public eng::Behaviour {
  RB_COMPONENT(RouletteItem, eng::Behaviour)
 public:
  eng::Ref<eng::Image> _avatarView;
  eng::Ref<eng::Object> _selectedOutline;
  eng::Ref<eng::RectTransform> _rectTransform;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  std::shared_ptr<eng::Sprite> Avatar() const;
  void SetAvatar(std::shared_ptr<eng::Sprite> s);
  eng::Vec2 Position() const;
  eng::RectTransform* Rect() const;
};

class RouletteView {
 public:
  std::vector<eng::Ref<RouletteItem>> _pool;
  float _space = 200;
  float _positionXToUpdate = -200;
  eng::Transform* _parent = nullptr;
  std::vector<std::shared_ptr<eng::Sprite>> _avatars;
  CodeEvent<RouletteItem*> OnItemUpdated;

  static void Describe(eng::TypeInfo& t);
  void InitializeAvatars(std::vector<std::shared_ptr<eng::Sprite>> avatars);
  void SetRandomAvatar(RouletteItem* item);
  void UnParentAllSlots();
  void BackParentAllSlots();
  void CheckUpdate();

 private:
  std::vector<float> heldX_;  // the slots' canvas x while the strip jumps back
};

class Spinner {
 public:
  eng::Ref<eng::RectTransform> _allItems;
  float _startPositionX = 0;
  float _endPositionX = -1400;
  std::vector<eng::Ref<RouletteItem>> _insideSlots;
  float _duration = 3;
  float _endMoveDuration = 3;
  bool IsSpinning = false;

  static void Describe(eng::TypeInfo& t);
  void ResetSelection();
  void ToStartPosition();
  void Spin(std::function<void()> completed);
  void EndMove(std::function<void()> completed);
  // The slot nearest the middle of the screen, compared in canvas units (the
  // slots' positions are canvas space, whatever the screen's pixel size); a
  // tie goes to the slot listed first.
  RouletteItem* NowMiddle() const;
  // Half the root canvas's width, in canvas units, rounded down.
  float MiddleX() const;
};

class RouletteScreen : public BaseScreen {
  RB_COMPONENT(RouletteScreen, BaseScreen)
 public:
  static constexpr const char* spinKeyReward = "SpinReward";
  static constexpr const char* claimRewardKeyReward = "ClaimSpinReward";

  RouletteView _rouletteView;
  Spinner _spinner;
  eng::Ref<eng::Object> _block;
  eng::Ref<eng::Object> _startButtons;
  eng::Ref<eng::Object> _completeButtons;
  eng::Ref<eng::Button> _shop;
  eng::Ref<eng::Object> _waitClose;
  eng::Ref<CreateSound> _spinSound;  // optional: played when the strip starts
  eng::Ref<CreateSound> _winSound;   // optional: played when it settles

  eng::VoidEvent OnShopClicked;
  eng::VoidEvent OnCloseClicked;
  CodeEvent<std::shared_ptr<eng::Sprite>> OnRewardClaimed;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnSpinClicked();
  void OnClaimRewardClicked();
  void CloseClicked();
  void RewardedAsync(const std::string& key);
  void Spin();
  void ClaimReward();
  RouletteView& View() { return _rouletteView; }

 private:
  eng::Routine Rewarded(std::string key);
  eng::Routine Recycling();
  int rewardSub_ = 0, itemSub_ = 0, shopSub_ = 0;
  bool started_ = false;
};

class MoverLuckyButton : public eng::Behaviour {
  RB_COMPONENT(MoverLuckyButton, eng::Behaviour)
 public:
  std::vector<eng::Ref<eng::Transform>> _path;
  float _speed = 3;
  eng::Ref<eng::Object> _shouldBeInActive;
  eng::RoutineHandle _currentMoving;
  int _lastIndex = 0;

  static void Describe(eng::TypeInfo& t);
  void StartMove();
  void MoveTo(int index);
  void Pause();
  void UnPause();
  bool Moving() const;

 private:
  eng::Routine Moving(int index);
};

class EnableRandomEventButton : public eng::Behaviour {
  RB_COMPONENT(EnableRandomEventButton, eng::Behaviour)
 public:
  eng::Ref<RouletteScreen> _rouletteScreen;
  eng::Ref<eng::Button> _luckyButton;
  eng::Ref<MoverLuckyButton> _moverLuckyButton;
  eng::Ref<eng::CanvasGroup> _luckyView;
  eng::Ref<RouletteItemLockersContainer> _lockersContainer;
  float _waitBeforeRepeat = 1;
  int _minCountLockedCharactersAvailable = 3;
  eng::Ref<eng::Object> button;
  eng::Ref<CreateSound> _tapSound;  // optional
  bool _startLuckyOpened = false;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;

  void ActiveLucky();
  void DeActiveLucky();
  void TryOpenButton();
  void OnLuckyButtonClicked();
  void RouletteScreenOnOnRewardClaimed(const std::shared_ptr<eng::Sprite>& avatar);
  void Repeat();
  void AdOnRewardedLoaded();
  void Iaps(const std::string& id);
  int LockedCount() const;
  bool Live() const;

 private:
  eng::Routine RepeatRoutine();
  eng::Routine IapsLater();
  int loadedSub_ = 0, claimSub_ = 0, closeSub_ = 0, clickSub_ = 0;
  eng::Subscription purchaseSub_;
};

}  // namespace game
