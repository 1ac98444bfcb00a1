#include "game/sandbox/spawn_object.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "engine/content/template.hpp"
#include "engine/core/bounds.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/services/service_options.hpp"
#include "game/sandbox/feedback.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/tools.hpp"
#include "game/sandbox/ui_query.hpp"

namespace game {

RB_TYPE(SpawnObject)
RB_TYPE(CheckSpawnObject)
RB_TYPE(CheckCharactersCount)

void SpawnObject::Describe(eng::TypeInfo& t) {
  t.field("createEvent", &SpawnObject::createEvent);
  t.field("refusedEvent", &SpawnObject::refusedEvent);
  t.field("findMask", &SpawnObject::findMask);
  t.field("m_Raycaster", &SpawnObject::m_Raycaster);
  t.field("m_EventSystem", &SpawnObject::m_EventSystem);
  t.field("radius", &SpawnObject::radius);
}

void SpawnObject::Start() {
  _followToMouse = world().FindFirst<FollowToMouse>(true);
  eng::PointerRouter::Install(world()).Add(this, this, eng::PointerPriority::kSpawner);
}

void SpawnObject::OnDestroy() {
  if (auto* router = eng::PointerRouter::Find(world())) router->Remove(this);
}

eng::PointerClaim SpawnObject::OnPointerPress(const eng::PointerEvent& e) {
  pressPending_ = true;
  releasePending_ = false;
  _startScreen = e.pressScreen;
  return eng::PointerClaim::Watch;
}

void SpawnObject::OnPointerRelease(const eng::PointerEvent& e) {
  releasePending_ = true;
  releaseScreen_ = e.screen;
}

void SpawnObject::OnPointerCancel(const eng::PointerEvent&) { releasePending_ = false; }

void SpawnObject::LateUpdate() {
  // Router events are consumed here whether or not they can spawn, so a
  // release never pairs with a press of an earlier stroke.
  bool press = std::exchange(pressPending_, false);
  bool released = std::exchange(releasePending_, false);
  if (!_followToMouse) _followToMouse = world().FindFirst<FollowToMouse>(true);
  FollowToMouse* hand = _followToMouse.get();
  // Any change of the selection, even away and back, forgets the stored press.
  if (_seenSelection.get() != itemButton.get()) {
    _seenSelection = itemButton;
    _pressButton.reset();
  }
  if (!itemButton || !hand || !hand->enabled()) {
    // A press nobody could judge never lets its release spawn.
    if (press) startPosTrue = false;
    if (press) _pressButton.reset();
    return;
  }

  if (press) {
    _startPos = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen, 0)).xy();
    _pixelX = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen + eng::Vec2{1, 0}, 0)).xy() - _startPos;
    _pixelY = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen + eng::Vec2{0, 1}, 0)).xy() - _startPos;
    startPosTrue = FindBody(_startPos);
    _pressButton = itemButton;
  }
  if (!released) return;
  // The press is used up by its release, whatever comes of it.
  bool sameSelection = _pressButton.get() == itemButton.get();
  _pressButton.reset();
  if (!sameSelection) return;
  eng::Vec2 releaseScreen = releaseScreen_;
  if (TapDistance(releaseScreen) >= kTapDistance) return;
  // The item lands under the finger, wherever the view is now.
  eng::Vec2 release = Tools::ScreenToWorldPoint(eng::Vec3(releaseScreen, 0)).xy();
  if (eng::Vec2::Distance(release, itemButton->transform().position().xy()) <= kButtonGuard) return;
  if (!itemButton->prefab) return;
  if (startPosTrue && FindBody(release)) {
    SpawnPrefab(itemButton->prefab, release);
  } else if (!RaycastUi(m_Raycaster.get(), m_EventSystem.get(), release).any()) {
    refusedEvent.Invoke(release);  // a tap on the interface is no refusal
  }
}

float SpawnObject::TapDistance(eng::Vec2 releaseScreen) const {
  eng::Vec2 d = releaseScreen - _startScreen;
  return (_pixelX * d.x + _pixelY * d.y).Length();
}

bool SpawnObject::FindBody(eng::Vec2 point) {
  if (RaycastUi(m_Raycaster.get(), m_EventSystem.get(), point).any()) return false;
  if (Tools::CheckCollision(point, findMask).collider) return false;
  return eng::Physics2D::OverlapCircle(point, radius, eng::Physics2D::DefaultRaycastLayers) == nullptr;
}

eng::Object* SpawnObject::SpawnPrefab(const std::shared_ptr<eng::Template>& prefab, eng::Vec2 point) {
  if (!prefab) return nullptr;
  // The broadphase pairs every two colliders that overlap: thousands stacked
  // at one point (a script spawning in a loop) are millions of pairs.
  if (eng::Physics2D::OverlapCircleAll(point, 0.5f).size() >= eng::bounds::kMaxCollidersAtOnePlace) {
    char line[160];
    std::snprintf(line, sizeof line, "spawn refused at (%.2f, %.2f): %zu colliders are already stacked there", point.x,
                  point.y, eng::bounds::kMaxCollidersAtOnePlace);
    eng::Log::Warning(line);
    return nullptr;
  }
  eng::Object* o = eng::Instantiate(*prefab, &transform());
  if (!o) return nullptr;
  o->transform().SetPosition(eng::Vec3(point.x, point.y, 0));
  char line[192];
  std::snprintf(line, sizeof line, "spawned %s at (%.2f, %.2f)", o->name.c_str(), point.x, point.y);
  eng::Log::Info(line);
  createEvent.Invoke(point);
  if (auto* giver = world().FindFirst<IStarGiver>()) giver->Give(2, point, 0);
  world().bus().Publish(ItemSpawned{o, point});
  return o;
}

void CheckSpawnObject::Describe(eng::TypeInfo& t) {
  t.field("itemButton", &CheckSpawnObject::itemButton);
  t.field("trueEvent", &CheckSpawnObject::trueEvent);
}

void CheckSpawnObject::Start() { _so = world().FindFirst<SpawnObject>(); }

void CheckSpawnObject::Update() {
  if (_so && itemButton && _so->itemButton.get() == itemButton.get()) trueEvent.Invoke();
}

void CheckCharactersCount::Describe(eng::TypeInfo& t) {
  t.field("mobileCount", &CheckCharactersCount::mobileCount);
  t.field("removedEvent", &CheckCharactersCount::removedEvent);
  t.method("Spawn", &CheckCharactersCount::Spawn);
}

namespace {
bool ExemptFromItemCap(const eng::Object& o) {
  std::vector<ICapExempt*> rules;
  o.GetComponents(rules);
  bool exempt = false;
  for (ICapExempt* r : rules) {
    if (!r->ExemptFromItemCap()) return false;
    exempt = true;
  }
  return exempt;
}
}  // namespace

std::vector<eng::Object*> CheckCharactersCount::CountedItems(eng::World& w) {
  std::vector<eng::Object*> out;
  for (ItemName* n : w.FindAll<ItemName>(true)) {
    eng::Object* o = &n->gameObject();
    if (o->IsDestroyed() || !n->enabled()) continue;  // already removed, or on its way out
    // Blocks, worn armor and construction holders are not items of their own.
    if (ExemptFromItemCap(*o)) continue;
    out.push_back(o);
  }
  return out;
}

int CheckCharactersCount::Cap() const {
  // A launch option may lift (or lower) the scene's cap for a crowd test.
  const std::string over = eng::ServiceOptions::Get("item-cap");
  if (!over.empty()) {
    char* end = nullptr;
    long n = std::strtol(over.c_str(), &end, 10);
    if (end && *end == 0 && n > 0 && n <= 10000) return static_cast<int>(n);
  }
  return mobileCount;
}

void CheckCharactersCount::Spawn() {
  std::vector<eng::Object*> items = CountedItems(world());
  if (static_cast<int>(items.size()) < Cap()) return;
  eng::Object* oldest = items.front();
  world().bus().Publish(ItemErased{oldest, oldest->transform().position().xy(), ItemErased::Cause::ItemCap});
  // The oldest item makes room; it fades out with a puff rather than blinking away.
  FadeOut::Begin(*oldest);
  removedEvent.Invoke(oldest->transform().position().xy());
}

}  // namespace game
