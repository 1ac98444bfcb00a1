#include "game/sandbox/spawn_object.hpp"

#include <cstdio>

#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/hooks.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/optional.hpp"
#include "game/sandbox/tools.hpp"
#include "game/sandbox/ui_query.hpp"

namespace game {

RB_REGISTER(SpawnObject)
RB_REGISTER(CheckSpawnObject)
RB_REGISTER(CheckCharactersCount)

void SpawnObject::Describe(eng::TypeInfo& t) {
  t.field("createEvent", &SpawnObject::createEvent);
  t.field("findMask", &SpawnObject::findMask);
  t.field("m_Raycaster", &SpawnObject::m_Raycaster);
  t.field("m_EventSystem", &SpawnObject::m_EventSystem);
  t.field("radius", &SpawnObject::radius);
}

void SpawnObject::Start() { _followToMouse = world().FindFirst<FollowToMouse>(true); }

void SpawnObject::LateUpdate() {
  if (!itemButton) return;
  if (!_followToMouse) _followToMouse = world().FindFirst<FollowToMouse>(true);
  FollowToMouse* hand = _followToMouse.get();
  if (!hand || !hand->enabled()) return;

  if (eng::Input::GetMouseButtonDown(0)) {
    _startScreen = eng::Input::mousePosition().xy();
    _startPos = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen, 0)).xy();
    _pixelX = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen + eng::Vec2{1, 0}, 0)).xy() - _startPos;
    _pixelY = Tools::ScreenToWorldPoint(eng::Vec3(_startScreen + eng::Vec2{0, 1}, 0)).xy() - _startPos;
    startPosTrue = FindBody(_startPos);
  }
  if (!eng::Input::GetMouseButtonUp(0)) return;
  eng::Vec2 releaseScreen = eng::Input::mousePosition().xy();
  if (TapDistance(releaseScreen) >= kTapDistance) return;
  // The item lands under the finger, wherever the view is now.
  eng::Vec2 release = Tools::ScreenToWorldPoint(eng::Vec3(releaseScreen, 0)).xy();
  if (eng::Vec2::Distance(release, itemButton->transform().position().xy()) <= kButtonGuard) return;
  if (startPosTrue && itemButton->prefab && !hand->_rig && FindBody(release))
    SpawnPrefab(itemButton->prefab, release);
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
  eng::Object* o = eng::Instantiate(*prefab, &transform());
  if (!o) return nullptr;
  o->transform().SetPosition(eng::Vec3(point.x, point.y, 0));
  char where[64];
  std::snprintf(where, sizeof where, " at (%.2f, %.2f)", point.x, point.y);
  eng::Log::Info("spawned " + o->name + where);
  createEvent.Invoke(point);
  if (auto* giver = dynamic_cast<IStarGiver*>(opt::FindFirst(world(), "GiveStar"))) giver->Give(2, point, 0);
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
  t.method("Spawn", &CheckCharactersCount::Spawn);
}

std::vector<eng::Object*> CheckCharactersCount::CountedItems(eng::World& w) {
  std::vector<eng::Object*> out;
  for (ItemName* n : w.FindAll<ItemName>(true)) {
    eng::Object* o = &n->gameObject();
    if (o->IsDestroyed()) continue;  // already removed this frame
    // The volcano is built like a block but is an item of its own.
    bool block = opt::Has(o, "Block") && !opt::Has(o, "Vulcan");
    if (block || opt::Has(o, "ArmorPrefab") || opt::Has(o, "BlockParent")) continue;
    out.push_back(o);
  }
  return out;
}

void CheckCharactersCount::Spawn() {
  std::vector<eng::Object*> items = CountedItems(world());
  if (static_cast<int>(items.size()) >= mobileCount) world().Destroy(items.front());
}

}  // namespace game
