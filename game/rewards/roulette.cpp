/*
 * Runs a wandering lucky button and the roulette it opens. The button shows once a rewarded advert
 * has loaded and enough items are locked; a click fills the slots with the locked items' pictures
 * and opens the screen. One watched advert spins the strip, while slots are recycled from its
 * front to its back, and the slot nearest the middle wins. A second advert claims the win: the
 * screen hands out the winner's picture, and the button's side finds the locker by that picture
 * and unlocks it for a time.
 */
#include "game/rewards/roulette.hpp"

#include <cmath>
#include <limits>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/tween.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"
#include "game/catalogue/events.hpp"
#include "game/effects/sound.hpp"
#include "game/services/ad.hpp"

namespace game {

RB_TYPE(RouletteItemLockersContainer)
RB_TYPE(RouletteItem)
RB_TYPE(RouletteScreen)
RB_TYPE(MoverLuckyButton)
RB_TYPE(EnableRandomEventButton)

namespace {
void Show(eng::Object* o, bool on) {
  // Skips objects already in the wanted state, so callers can set a whole screen's state without
  // checking what is shown now.
  if (o && o->activeSelf() != on) o->SetActive(on);
}
void Play(const eng::Ref<CreateSound>& s) {
  if (s) s->Create();
}
}  // namespace

// --- RouletteItem ------------------------------------------------------------------

void RouletteItem::Describe(eng::TypeInfo& t) {
  t.field("_avatarView", &RouletteItem::_avatarView);
  t.field("_selectedOutline", &RouletteItem::_selectedOutline);
}

void RouletteItem::Awake() { _rectTransform = GetComponent<eng::RectTransform>(); }

std::shared_ptr<eng::Sprite> RouletteItem::Avatar() const { return _avatarView ? _avatarView->sprite : nullptr; }

void RouletteItem::SetAvatar(std::shared_ptr<eng::Sprite> s) {
  if (_avatarView) _avatarView->SetSprite(std::move(s));
}

eng::Vec2 RouletteItem::Position() const {
  // World position, not the anchored one: it takes in the strip's movement, which the recycling
  // limit and the search for the middle both depend on.
  eng::Vec3 p = transform().position();
  return {p.x, p.y};
}

eng::RectTransform* RouletteItem::Rect() const {
  // Looks the component up when Awake has not cached it yet. The result can still be null, so
  // callers test it.
  return _rectTransform ? _rectTransform.get() : GetComponent<eng::RectTransform>();
}

// --- RouletteView ------------------------------------------------------------------

void RouletteView::Describe(eng::TypeInfo& t) {
  t.field("_pool", &RouletteView::_pool);
  t.field("_space", &RouletteView::_space);
  t.field("_positionXToUpdate", &RouletteView::_positionXToUpdate);
}

void RouletteView::InitializeAvatars(std::vector<std::shared_ptr<eng::Sprite>> avatars) {
  // The list is kept after the first fill because recycled slots draw from it again. Each draw
  // stands alone, so one picture can sit in several slots.
  _avatars = std::move(avatars);
  for (auto& slot : _pool) SetRandomAvatar(slot.get());
}

void RouletteView::SetRandomAvatar(RouletteItem* item) {
  if (!item || _avatars.empty()) return;
  int i = eng::World::Current().random.Range(0, static_cast<int>(_avatars.size()));
  item->SetAvatar(_avatars[static_cast<size_t>(i)]);
}

// The strip jumps back to its start while the pictures stay where they are
// on screen: each slot's canvas x is held, then given back inside the moved
// strip (the same as lifting the slots out and putting them back).
void RouletteView::UnParentAllSlots() {
  // Only live slots are recorded, in pool order. BackParentAllSlots walks the pool the same way
  // and counts only live slots, so the two line up as long as the pool is not changed between the
  // calls.
  heldX_.clear();
  _parent = nullptr;
  for (auto& slot : _pool) {
    if (!slot) continue;
    if (!_parent) _parent = slot->transform().parent();
    heldX_.push_back(slot->transform().position().x);
  }
}

void RouletteView::BackParentAllSlots() {
  size_t i = 0;
  for (auto& slot : _pool) {
    if (!slot || i >= heldX_.size()) continue;
    // A slot held at x 300 that reads 1200 after the strip's jump gets a shift of -900, which puts
    // it back at 300 on screen.
    float shift = heldX_[i++] - slot->transform().position().x;
    if (auto* r = slot->Rect()) r->SetAnchoredPositionX(r->anchoredPosition.x + shift);
    else slot->transform().Translate({shift, 0, 0});
  }
  heldX_.clear();
}

void RouletteView::CheckUpdate() {
  // With fewer than two slots the first would also be the last and would be placed relative to
  // itself.
  if (_pool.size() < 2 || !_pool.front() || !_pool.back()) return;
  RouletteItem* first = _pool.front().get();
  // The pool is kept in strip order, so testing the front slot is enough. With a limit of -200, a
  // front slot at -150 stays and one at -210 moves to the back. One call moves at most one slot.
  if (first->Position().x > _positionXToUpdate) return;
  auto* r = first->Rect();
  auto* last = _pool.back()->Rect();
  if (r && last) r->SetAnchoredPosition({last->anchoredPosition.x + 7 * _space, last->anchoredPosition.y});
  // The pool's order has to follow the move, or the next call would measure from the wrong last
  // slot. The raw pointer taken above outlives the erased entry and is what goes back in.
  _pool.erase(_pool.begin());
  _pool.emplace_back(first);
  // The screen answers this by giving the moved slot a new random picture.
  OnItemUpdated.Invoke(first);
}

// --- Spinner -----------------------------------------------------------------------

void Spinner::Describe(eng::TypeInfo& t) {
  t.field("_allItems", &Spinner::_allItems);
  t.field("_startPositionX", &Spinner::_startPositionX);
  t.field("_endPositionX", &Spinner::_endPositionX);
  t.field("_insideSlots", &Spinner::_insideSlots);
  t.field("_duration", &Spinner::_duration);
  t.field("_endMoveDuration", &Spinner::_endMoveDuration);
}

void Spinner::ResetSelection() {
  // Clears every slot instead of remembering the winner, undoing the outline and the 1.1 scale
  // that EndMove gives it.
  for (auto& slot : _insideSlots) {
    if (!slot) continue;
    Show(slot->_selectedOutline.get(), false);
    slot->transform().SetLocalScale({1, 1, 1});
  }
}

void Spinner::ToStartPosition() {
  if (_allItems) _allItems->SetAnchoredPositionX(_startPositionX);
}

void Spinner::Spin(std::function<void()> completed) {
  if (!_allItems) return;
  // Raised before the tween starts, because RouletteScreen::Spin starts Recycling right after this
  // call and that loop ends as soon as it finds the flag down.
  IsSpinning = true;
  // The tween's functions hold a Ref, so a strip destroyed during the spin reads as null and is
  // left alone.
  eng::Ref<eng::RectTransform> strip = _allItems;
  // Real time: the roulette is open while the game stands still.
  eng::Tween::To([strip] { return strip ? strip->anchoredPosition.x : 0.0f; },
                 [strip](float x) {
                   if (strip) strip->SetAnchoredPositionX(x);
                 },
                 _endPositionX, _duration, strip.get())
      .SetUpdate(true)
      .OnComplete([this, completed] {
        // Lowered before the closing slide, so Recycling winds down while EndMove centres the
        // winner.
        IsSpinning = false;
        EndMove(completed);
      });
}

float Spinner::MiddleX() const {
  if (!_allItems) return 0;
  eng::Canvas* canvas = nullptr;
  // The loop runs on to the root without a break, so the outermost canvas is the one kept when
  // canvases are nested.
  for (auto* t = &_allItems->transform(); t; t = t->parent())
    if (auto* c = t->gameObject().GetComponent<eng::Canvas>()) canvas = c;
  // Half the canvas width, rounded down: a width of 1081 gives 540.
  if (canvas)
    if (auto* r = canvas->GetComponent<eng::RectTransform>()) return std::floor(r->size().x / 2);
  // No canvas above: one canvas unit per pixel.
  return std::floor(static_cast<float>(eng::World::Current().screen.width) / 2);
}

RouletteItem* Spinner::NowMiddle() const {
  RouletteItem* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  const float middle = MiddleX();
  for (auto& slot : _insideSlots) {
    if (!slot) continue;
    float d = std::fabs(middle - slot->Position().x);
    // The strict comparison lets the earlier slot win a tie. With the middle at 540 and slots at
    // 400, 560 and 720, the distances are 140, 20 and 180, so the second slot is returned; with no
    // live slot the result is null.
    if (d < bestDistance) {
      bestDistance = d;
      best = slot.get();
    }
  }
  return best;
}

// The winner is slid onto the middle and the strip follows it: moving the
// strip by the winner's distance from the strip parent's centre is the same
// as carrying the strip on the winner.
void Spinner::EndMove(std::function<void()> completed) {
  // Chosen once, before the slide, so the slot that gets the outline is the one being centred.
  RouletteItem* winner = NowMiddle();
  eng::Ref<eng::RectTransform> strip = _allItems;
  // The winner is held as a Ref: if the slot is destroyed during the slide, the highlight is
  // skipped but completed still runs.
  auto finish = [completed, winner = eng::Ref<RouletteItem>(winner)] {
    if (winner) {
      Show(winner->_selectedOutline.get(), true);
      winner->transform().SetLocalScale({1.1f, 1.1f, 1.1f});
    }
    if (completed) completed();
  };
  // With nothing to slide, the ending runs at once, because completed is what takes the screen's
  // blocker away and brings up the claim buttons.
  if (!winner || !strip || !strip->transform().parent()) {
    finish();
    return;
  }
  float target = strip->transform().parent()->position().x;
  // With the parent's centre at 540 and the winner at 560 the shift is -20, so a strip resting at
  // -3000 ends at -3020.
  float shift = target - winner->Position().x;
  float end = strip->anchoredPosition.x + shift;
  eng::Tween::To([strip] { return strip ? strip->anchoredPosition.x : 0.0f; },
                 [strip](float x) {
                   if (strip) strip->SetAnchoredPositionX(x);
                 },
                 end, _endMoveDuration, strip.get())
      .SetUpdate(true)
      .SetEase(eng::Ease::Linear)
      .OnComplete(finish);
}

// --- RouletteScreen ----------------------------------------------------------------

void RouletteScreen::Describe(eng::TypeInfo& t) {
  t.field("_rouletteView", &RouletteScreen::_rouletteView);
  t.field("_spinner", &RouletteScreen::_spinner);
  t.field("_block", &RouletteScreen::_block);
  t.field("_startButtons", &RouletteScreen::_startButtons);
  t.field("_completeButtons", &RouletteScreen::_completeButtons);
  t.field("_shop", &RouletteScreen::_shop);
  t.field("_waitClose", &RouletteScreen::_waitClose);
  t.field("_spinSound", &RouletteScreen::_spinSound);
  t.field("_winSound", &RouletteScreen::_winSound);
  t.field("OnShopClicked", &RouletteScreen::OnShopClicked);
  t.field("OnCloseClicked", &RouletteScreen::OnCloseClicked);
  t.method("OnSpinClicked", &RouletteScreen::OnSpinClicked);
  t.method("OnClaimRewardClicked", &RouletteScreen::OnClaimRewardClicked);
  t.method("CloseClicked", &RouletteScreen::CloseClicked);
  t.method("RewardedAsync", &RouletteScreen::RewardedAsync);
  t.method("Spin", &RouletteScreen::Spin);
  t.method("ClaimReward", &RouletteScreen::ClaimReward);
}

void RouletteScreen::Awake() {
  itemSub_ = _rouletteView.OnItemUpdated.AddListener([this](RouletteItem* const& item) { _rouletteView.SetRandomAvatar(item); });
}

void RouletteScreen::Start() {
  // EnableRandomEventButton::Start calls this directly, so it can run more than once. Without the
  // guard the shop listeners would be added again and one click would be answered twice.
  if (started_) return;
  started_ = true;
  Show(_block.get(), false);
  Show(_startButtons.get(), true);
  Show(_completeButtons.get(), false);
  if (_shop) shopSub_ = _shop->onClick.AddListener([this] { OnShopClicked.Invoke(); });
  // The router that lists this screen among its links answers the shop button.
  for (auto* router : world().FindAll<UiMenuRouter>(true)) {
    // A router counts as linked through its own screen field or through its links list. The search
    // stops at the first match, so one click opens the shop through one router.
    bool linked = router->_rouletteScreen.get() == this;
    for (auto& l : router->links) linked = linked || l.screen.get() == this;
    if (!linked) continue;
    eng::Ref<UiMenuRouter> ref = router;
    OnShopClicked.AddListener([ref] {
      if (ref) ref->OpenShopFromRoulette();
    });
    break;
  }
}

void RouletteScreen::OnEnable() {
  rewardSub_ = Ad::rewarded.AddListener([this](const std::string& key) { RewardedAsync(key); });
}

void RouletteScreen::OnDisable() {
  Ad::rewarded.RemoveListener(rewardSub_);
  rewardSub_ = 0;
}

void RouletteScreen::OnDestroy() {
  if (_shop) _shop->onClick.RemoveListener(shopSub_);
  _rouletteView.OnItemUpdated.RemoveListener(itemSub_);
}

void RouletteScreen::OnSpinClicked() {
  // The click only asks for the advert; the spin starts when its reward arrives. The test avoids
  // showing an advert for a spin that Spin would refuse.
  if (!_spinner.IsSpinning) Ad::ShowReward(spinKeyReward);
}

void RouletteScreen::OnClaimRewardClicked() { Ad::ShowReward(claimRewardKeyReward); }

void RouletteScreen::CloseClicked() {
  OnCloseClicked.Invoke();
  Show(_startButtons.get(), true);
  Show(_completeButtons.get(), false);
  _spinner.ResetSelection();
  // The game runs again once the screen's own pause is given back.
  Close();
}

void RouletteScreen::RewardedAsync(const std::string& key) {
  // A reward that comes while the screen is hidden is dropped. Keys that belong to other features
  // pass this test and are ignored at the end of Rewarded.
  if (!gameObject().activeInHierarchy()) return;
  StartCoroutine(Rewarded(key));
}

// The key is taken by value because the coroutine goes on after the event call, and the caller's
// reference, have ended.
eng::Routine RouletteScreen::Rewarded(std::string key) {
  co_await eng::WaitRealSeconds{0.001f};
  // A watched advert's closing panel is still up: act once it is gone.
  while (_waitClose && _waitClose->activeInHierarchy()) co_await eng::WaitRealSeconds{0.001f};
  if (key == spinKeyReward) Spin();
  else if (key == claimRewardKeyReward) ClaimReward();
}

void RouletteScreen::Spin() {
  if (_spinner.IsSpinning) return;
  _spinner.ResetSelection();
  Show(_startButtons.get(), false);
  Show(_completeButtons.get(), false);
  Show(_block.get(), true);
  // These three calls only work in this order: note where the slots are on screen, jump the strip
  // to its start, then shift the slots back. The strip regains its full travel and the player sees
  // no jump.
  _rouletteView.UnParentAllSlots();
  _spinner.ToStartPosition();
  _rouletteView.BackParentAllSlots();
  Play(_spinSound);
  // The ending can arrive after the screen has been destroyed, so it checks a Ref instead of using
  // this.
  eng::Ref<RouletteScreen> self = this;
  _spinner.Spin([self] {
    if (!self) return;
    Show(self->_block.get(), false);
    Show(self->_completeButtons.get(), true);
    Play(self->_winSound);
  });
  // Started after Spin has raised IsSpinning, which this loop reads first.
  StartCoroutine(Recycling());
}

eng::Routine RouletteScreen::Recycling() {
  while (_spinner.IsSpinning) {
    // Real time, since the game is stopped while the screen is open. The check follows the wait,
    // so one last recycling can happen up to about 0.1 seconds after the spin has ended.
    co_await eng::WaitRealSeconds{0.1f};
    _rouletteView.CheckUpdate();
  }
}

void RouletteScreen::ClaimReward() {
  // Searched anew instead of stored, so it relies on the strip still resting where EndMove left
  // it.
  RouletteItem* winner = _spinner.NowMiddle();
  // The listener closes the screen during this call; the lines after it set the buttons and slots
  // ready for the next opening.
  OnRewardClaimed.Invoke(winner ? winner->Avatar() : nullptr);
  Show(_startButtons.get(), true);
  Show(_completeButtons.get(), false);
  _spinner.ResetSelection();
}

// --- MoverLuckyButton --------------------------------------------------------------

void MoverLuckyButton::Describe(eng::TypeInfo& t) {
  t.field("_path", &MoverLuckyButton::_path);
  t.field("_speed", &MoverLuckyButton::_speed);
  t.field("_shouldBeInActive", &MoverLuckyButton::_shouldBeInActive);
  t.method("StartMove", &MoverLuckyButton::StartMove);
  t.method("MoveTo", &MoverLuckyButton::MoveTo);
  t.method("Pause", &MoverLuckyButton::Pause);
  t.method("UnPause", &MoverLuckyButton::UnPause);
}

void MoverLuckyButton::StartMove() { MoveTo(1); }

void MoverLuckyButton::MoveTo(int index) {
  if (!gameObject().activeInHierarchy() || _path.empty()) return;
  // A short path wraps: one waypoint is a spot to stand on, not an end to read past.
  int n = static_cast<int>(_path.size());
  // Wraps in both directions: with 4 waypoints, 5 becomes 1, and -1 becomes 3 because the
  // remainder of a negative number is negative until n is added. StartMove's 1 becomes 0 on a path
  // of one.
  index = ((index % n) + n) % n;
  // Ends the earlier walk first; two walks would both move the button each frame.
  if (_currentMoving) StopCoroutine(_currentMoving);
  _lastIndex = index;
  _currentMoving = StartCoroutine(Moving(index));
}

void MoverLuckyButton::Pause() {
  if (_currentMoving) StopCoroutine(_currentMoving);
  // _lastIndex is left alone, so UnPause heads for the same waypoint from wherever the button
  // stopped.
  _currentMoving = {};
}

void MoverLuckyButton::UnPause() {
  if (!Moving()) MoveTo(_lastIndex);
}

bool MoverLuckyButton::Moving() const {
  // The handle alone is not enough: a walk that ends by itself at an empty waypoint leaves it set.
  return _currentMoving && world().routines().IsRunning(_currentMoving);
}

eng::Routine MoverLuckyButton::Moving(int index) {
  for (bool first = true;; first = false) {
    if (static_cast<size_t>(index) >= _path.size()) co_return;
    eng::Transform* target = _path[static_cast<size_t>(index)].get();
    if (!target) co_return;
    eng::Vec3 p = transform().position(), to = target->position();
    float dx = to.x - p.x, dy = to.y - p.y;
    float distance = std::sqrt(dx * dx + dy * dy);
    if (distance <= 0.2f) {
      // Standing on the waypoint already (one waypoint, or two on the same
      // spot): the next leg starts next frame, not in an endless chain now.
      if (first) {
        // The continue turns first to false, so the next pass takes the branch below and moves on
        // to the following waypoint.
        co_await eng::NextFrame{};
        continue;
      }
      // Cleared before MoveTo, which would otherwise stop the very coroutine that is making the
      // call.
      _currentMoving = {};
      MoveTo(index + 1);
      co_return;
    }
    // While that object is showing, the walk stays alive but takes no step, and it carries on
    // towards the same waypoint afterwards.
    if (!(_shouldBeInActive && _shouldBeInActive->activeInHierarchy())) {
      // The step is capped at the distance left, so the button cannot overshoot. With dx 3, dy 4,
      // speed 2 and a frame of 0.5 seconds, the distance is 5 and the step 1, which moves it by
      // (0.6, 0.8).
      float step = std::min(distance, _speed * world().time.deltaTime);
      transform().SetPosition(eng::Vec3{p.x + dx / distance * step, p.y + dy / distance * step, 0});
    }
    co_await eng::NextFrame{};
  }
}

// --- EnableRandomEventButton -------------------------------------------------------

void EnableRandomEventButton::Describe(eng::TypeInfo& t) {
  t.field("_rouletteScreen", &EnableRandomEventButton::_rouletteScreen);
  t.field("_luckyButton", &EnableRandomEventButton::_luckyButton);
  t.field("_moverLuckyButton", &EnableRandomEventButton::_moverLuckyButton);
  t.field("_luckyView", &EnableRandomEventButton::_luckyView);
  t.field("_lockersContainer", &EnableRandomEventButton::_lockersContainer);
  t.field("_waitBeforeRepeat", &EnableRandomEventButton::_waitBeforeRepeat);
  t.field("_minCountLockedCharactersAvailable", &EnableRandomEventButton::_minCountLockedCharactersAvailable);
  t.field("button", &EnableRandomEventButton::button);
  t.field("_tapSound", &EnableRandomEventButton::_tapSound);
  t.method("ActiveLucky", &EnableRandomEventButton::ActiveLucky);
  t.method("DeActiveLucky", &EnableRandomEventButton::DeActiveLucky);
  t.method("TryOpenButton", &EnableRandomEventButton::TryOpenButton);
  t.method("OnLuckyButtonClicked", &EnableRandomEventButton::OnLuckyButtonClicked);
  t.method("Repeat", &EnableRandomEventButton::Repeat);
  t.method("AdOnRewardedLoaded", &EnableRandomEventButton::AdOnRewardedLoaded);
}

void EnableRandomEventButton::Start() {
  if (_rouletteScreen) {
    _rouletteScreen->Start();  // its buttons as a closed screen has them
    _rouletteScreen->Close();
    claimSub_ = _rouletteScreen->OnRewardClaimed.AddListener(
        [this](const std::shared_ptr<eng::Sprite>& a) { RouletteScreenOnOnRewardClaimed(a); });
    closeSub_ = _rouletteScreen->OnCloseClicked.AddListener([this] { Repeat(); });
  }
  if (_luckyButton) clickSub_ = _luckyButton->onClick.AddListener([this] { OnLuckyButtonClicked(); });
  loadedSub_ = Ad::RewardedLoaded.AddListener([this] { AdOnRewardedLoaded(); });
  purchaseSub_ = world().bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) { Iaps(p.id); });
  // Idle until the first advert has loaded: the path is set, the button stands.
  if (_moverLuckyButton) _moverLuckyButton->StartMove();
  DeActiveLucky();
  // The first advert may have loaded before this scene did.
  if (Ad::RewardedReady()) AdOnRewardedLoaded();
}

void EnableRandomEventButton::OnDestroy() {
  if (_rouletteScreen) {
    _rouletteScreen->OnRewardClaimed.RemoveListener(claimSub_);
    _rouletteScreen->OnCloseClicked.RemoveListener(closeSub_);
  }
  if (_luckyButton) _luckyButton->onClick.RemoveListener(clickSub_);
  Ad::RewardedLoaded.RemoveListener(loadedSub_);
  purchaseSub_.Reset();
}

int EnableRandomEventButton::LockedCount() const {
  // Without a container nothing counts as locked, so any minimum above zero keeps the button
  // hidden.
  return _lockersContainer ? static_cast<int>(_lockersContainer->LockedLockers().size()) : 0;
}

bool EnableRandomEventButton::Live() const {
  // Reads back the state that ActiveLucky sets. An unassigned button object does not count against
  // it.
  return _luckyButton && _luckyButton->interactable && _luckyView && _luckyView->alpha >= 1 &&
         (!button || button->activeInHierarchy());
}

void EnableRandomEventButton::ActiveLucky() {
  if (_moverLuckyButton) _moverLuckyButton->UnPause();
  if (_luckyView) {
    _luckyView->SetAlpha(1);
    // The view is hidden through its alpha, not by deactivating it, so its raycast blocking has to
    // be switched along with it or an invisible view would catch taps.
    _luckyView->blocksRaycasts = true;
  }
  if (_luckyButton) _luckyButton->SetInteractable(true);
}

void EnableRandomEventButton::DeActiveLucky() {
  if (_moverLuckyButton) _moverLuckyButton->Pause();
  if (_luckyView) {
    _luckyView->SetAlpha(0);
    _luckyView->blocksRaycasts = false;
  }
  if (_luckyButton) _luckyButton->SetInteractable(false);
}

void EnableRandomEventButton::TryOpenButton() {
  // With a minimum of 2, two locked items are enough. Falling short changes nothing: this call
  // shows the button but does not hide it.
  if (LockedCount() >= _minCountLockedCharactersAvailable) ActiveLucky();
}

void EnableRandomEventButton::AdOnRewardedLoaded() {
  // Only the first loaded advert opens the button; after that RepeatRoutine decides when it
  // returns.
  if (_startLuckyOpened) return;
  _startLuckyOpened = true;
  TryOpenButton();
}

void EnableRandomEventButton::OnLuckyButtonClicked() {
  if (!_rouletteScreen || !_lockersContainer) return;
  std::vector<std::shared_ptr<eng::Sprite>> avatars;
  for (auto* locker : _lockersContainer->LockedLockers()) {
    // A picture is what leads a win back to its locker, so an item without one could not be
    // awarded.
    if (auto a = locker->Avatar()) avatars.push_back(std::move(a));
    else eng::Log::Warning("EnableRandomEventButton: the locked item \"" + locker->gameObject().name +
                           "\" has no picture; the roulette leaves it out");
  }
  // Stars may have opened the last locks while the button was live: an
  // empty strip would have nothing to give.
  if (avatars.empty()) {
    eng::Log::Info("EnableRandomEventButton: nothing is locked any more; the roulette stays closed");
    DeActiveLucky();
    return;
  }
  Play(_tapSound);
  // The slots are filled before the screen opens, so it does not come up with old pictures.
  _rouletteScreen->View().InitializeAvatars(std::move(avatars));
  _rouletteScreen->Open();  // its PauseWhileOpen stops the game
}

void EnableRandomEventButton::RouletteScreenOnOnRewardClaimed(const std::shared_ptr<eng::Sprite>& avatar) {
  DeActiveLucky();
  if (_rouletteScreen) _rouletteScreen->Close();
  if (_lockersContainer)
    if (auto* locker = _lockersContainer->GetLockerWithAvatar(avatar)) locker->TemporaryUnlock();
  StartCoroutine(RepeatRoutine());
}

void EnableRandomEventButton::Repeat() { StartCoroutine(RepeatRoutine()); }

eng::Routine EnableRandomEventButton::RepeatRoutine() {
  co_await eng::WaitSeconds{_waitBeforeRepeat};
  TryOpenButton();
}

// The product's id is ignored: any purchase may have opened locks, so the count is simply taken
// again.
void EnableRandomEventButton::Iaps(const std::string&) { StartCoroutine(IapsLater()); }

eng::Routine EnableRandomEventButton::IapsLater() {
  co_await eng::WaitRealSeconds{0.002f};
  // Runs shortly after the event instead of inside it, so locks opened by other subscribers
  // meanwhile are counted. Deactivating the button object also makes Live false.
  if (LockedCount() < _minCountLockedCharactersAvailable && button) button->SetActive(false);
}

}  // namespace game
