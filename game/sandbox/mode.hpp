#pragma once
// The tool bar: exactly one tool component (move, erase, freeze, activate)
// is enabled at a time. Also the two context buttons that freeze or activate
// the last touched body, with the keys Q and W.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/content/template.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"


namespace game {

class Activation;
class ActivationButton;
class Freeze;
class Activator;

struct ModeButton {
  std::shared_ptr<eng::Sprite> icon;  // its name identifies the tool
  eng::Ref<eng::Component> component;  // enabled while the tool is chosen; may be empty

  static void Describe(eng::TypeInfo& t) {
    t.field("icon", &ModeButton::icon);
    t.field("component", &ModeButton::component);
  }
  // The icon's name, or empty without an icon.
  std::string Name() const;
};

class Mode : public eng::Behaviour {
  RB_COMPONENT(Mode, eng::Behaviour)
 public:
  std::vector<ModeButton> buttons;
  ModeButton moveButton;
  eng::Ref<eng::Image> image;
  std::shared_ptr<eng::Template> buttonPrefab;
  eng::Ref<eng::Transform> parentButtons;
  eng::Ref<eng::Button> freezeButton;
  eng::Ref<eng::Button> activateButton;
  eng::Ref<ActivationButton> modeButton;
  // The colour buttons light up in. A ShopPanel in the scene, once the shop
  // exists, supplies it at start instead.
  eng::Color selectColorBackground{1, 0.8f, 0.2f, 1};

  eng::Ref<eng::Rigidbody2D> _privateRig;
  eng::Ref<Activation> _privateActivation;
  ModeButton currentButton;
  ModeButton newButton;
  eng::Ref<ActivationButton> freezButton;
  eng::Ref<ActivationButton> activeButton;
  eng::Ref<Freeze> _freeze;
  eng::Ref<Activator> _activator;
  bool canColorFreezeButton = true;
  bool canColorActiveButton = true;
  eng::Ref<eng::Component> shopPanel;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

  // Chooses the tool of entry `index` of `buttons` (what a tool button's click does).
  void Choose(int index);
  void ChangeToMove();
  void ShowButton();
  void HideButton();
  static bool CheckActive(eng::Rigidbody2D* body);
  bool FreezeButtonVisible() const;
  bool ActivateButtonVisible() const;

 private:
  void ChooseButton(const ModeButton& e);
  void FreezeContext();
  void ActivateContext();
  bool started_ = false;
};

}  // namespace game
