#pragma once
// The item bar's tabs: the shop tab first, then one tab per page of item
// buttons; clicking a tab shows its page in the item scroll view.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/content/template.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"


namespace game {

struct Tab {
  std::shared_ptr<eng::Sprite> icon;
  eng::Ref<eng::RectTransform> tab;  // the page
  float _scaleIcon = 1;
  eng::Color _color = eng::Color::White();
  eng::Color _backgroundColor = eng::Color::White();

  static void Describe(eng::TypeInfo& t) {
    t.field("icon", &Tab::icon);
    t.field("tab", &Tab::tab);
    t.field("_scaleIcon", &Tab::_scaleIcon);
    t.field("_color", &Tab::_color);
    t.field("_backgroundColor", &Tab::_backgroundColor);
  }
  float ScaleIcon() const { return _scaleIcon; }
  eng::Color Color() const { return _color; }
  eng::Color BackgroundColor() const { return _backgroundColor; }
};

class TabButton : public eng::Behaviour {
  RB_COMPONENT(TabButton, eng::Behaviour)
 public:
  eng::Ref<eng::Image> icon;
  eng::Ref<eng::Button> button;
  eng::Ref<eng::Image> _outLine;
  eng::Ref<eng::Image> _background;

  static void Describe(eng::TypeInfo& t) {
    t.field("icon", &TabButton::icon);
    t.field("button", &TabButton::button);
    t.field("_outLine", &TabButton::_outLine);
    t.field("_background", &TabButton::_background);
  }
  void SetColor(eng::Color c);
  void SetBackgroundColor(eng::Color c);
  void SetIconScale(float s);
};

class TabButtonsController : public eng::Behaviour {
  RB_COMPONENT(TabButtonsController, eng::Behaviour)
 public:
  Tab _shop;
  std::shared_ptr<eng::Template> _offset;
  std::vector<Tab> tabs;
  std::shared_ptr<eng::Template> buttonPreafab;
  eng::Ref<eng::Transform> tabsHolder;
  eng::Ref<eng::ScrollRect> scrollRect;
  eng::VoidEvent OnShopClicked;

  static void Describe(eng::TypeInfo& t);
  void Start() override;

  TabButton* CreateTabButton(const Tab& tab, std::function<void()> action);
  void CreateOffset();
  // Shows page `index` of `tabs` (what a tab button's click does).
  void ShowTab(int index);
};

// Keeps an interface element over one spawned item.
class FollowSpawnedObject : public eng::Behaviour {
  RB_COMPONENT(FollowSpawnedObject, eng::Behaviour)
 public:
  int _spawnIndex = 1;
  eng::Ref<eng::Transform> _spawnedParent;
  eng::Ref<eng::RectTransform> _rectTransform;

  static void Describe(eng::TypeInfo& t) {
    t.field("_spawnIndex", &FollowSpawnedObject::_spawnIndex);
    t.field("_spawnedParent", &FollowSpawnedObject::_spawnedParent);
  }
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace game
