#pragma once
// One button of the item bar: selects the item the next tap on free space
// creates, or offers its unlock while it is locked.
#include <memory>

#include "engine/core/object.hpp"
#include "engine/content/template.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"


namespace game {

class SpawnObject;
class Mode;

class ItemButton : public eng::Behaviour {
  RB_COMPONENT(ItemButton, eng::Behaviour)
 public:
  std::shared_ptr<eng::Sprite> icon;
  std::shared_ptr<eng::Template> prefab;
  eng::Ref<eng::Image> iconImage;
  eng::Ref<eng::Image> selectImage;
  eng::Ref<eng::Image> timerPanel;
  // Selection colours. The scene may set them here; the scene's ShopPanel,
  // once there is one, supplies them at start instead.
  eng::Color newColorBackground{1, 0.8f, 0.2f, 1};
  eng::Color newColorOutline{1, 0.8f, 0.2f, 1};

  eng::Ref<eng::Image> outlineImage;
  eng::Ref<SpawnObject> _spawnObject;
  eng::Ref<eng::Component> locker;    // the star lock (an IItemLocker)
  eng::Ref<eng::Component> lockerAd;  // the advert lock, only when there is no star lock
  eng::Ref<Mode> selectedMode;
  eng::Color defaultColor = eng::Color::White();

  static void Describe(eng::TypeInfo& t);
  void Start() override;

  void Click();
  void UnSelect();
  void ResetSelect();
  bool IsSelect() const;
  void SetOutlineColor(eng::Color c);
  // The locker of this button (ItemLocker, else ItemLockerAd) reports locked.
  bool IsLocked() const;

 private:
  void Unmark(eng::Color outline);
  void Bind();
  bool bound_ = false;
};

}  // namespace game
