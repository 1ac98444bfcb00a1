#pragma once
// A headless world with item bar slots to lock and a screen-space canvas
// whose units are two screen pixels (so a mix-up of pixels and canvas units shows).
#include <memory>
#include <string>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/economy/item_locker.hpp"
#include "game/sandbox/item_button.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {

class RewardsWorld : public EconomyWorld {
 protected:
  // A locked (stars) slot whose item picture is `icon` (none: no picture).
  ItemLocker* MakeLocked(int index, std::shared_ptr<eng::Sprite> icon, const std::string& prefab = "Crate") {
    eng::Object* o = world.CreateObject("Slot" + std::to_string(index));
    o->AddComponent<eng::Image>();
    auto* button = o->AddComponent<ItemButton>();
    button->prefab = eng::Template::Find(prefab);
    button->icon = std::move(icon);
    auto* l = o->AddComponent<ItemLocker>();
    l->indexItem = index;
    l->costUnlock = 1000;
    return l;
  }
  static std::shared_ptr<eng::Sprite> Picture(const std::string& name) {
    auto s = std::make_shared<eng::Sprite>();
    s->name = name;
    return s;
  }
  eng::Object* MakeCanvas() {
    eng::Object* o = world.CreateObject("Canvas");
    o->AddComponent<eng::RectTransform>();
    o->AddComponent<eng::Canvas>();
    o->AddComponent<eng::CanvasScaler>()->scaleFactor = 2;
    return o;
  }
  eng::RectTransform* MakeRect(const std::string& name, eng::Transform* parent, eng::Vec2 at = {0, 0}) {
    eng::Object* o = world.CreateObject(name, parent);
    auto* r = o->AddComponent<eng::RectTransform>();
    r->SetAnchoredPosition(at);
    return r;
  }
};

}  // namespace game::testing
