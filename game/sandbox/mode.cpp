/*
 * Builds one button per entry of the tool list and switches the tools' components so that the
 * chosen one runs and the others rest. Start wires the clicks and finds the Freeze and Activator
 * components on the same object, so the context actions do nothing before it. Beside the bar, two
 * context buttons act on the body and activation held in _privateRig and _privateActivation.
 * Update reads their state anew each frame and recolours the buttons from it, so no caller has to
 * report a change.
 */
#include "game/sandbox/mode.hpp"

#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/ui/graphic.hpp"
#include "game/characters/character_controller.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/activation_button.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/sandbox/tool_modes.hpp"

namespace game {

RB_TYPE(Mode)

std::string ModeButton::Name() const { return icon ? icon->name : std::string(); }

void Mode::Describe(eng::TypeInfo& t) {
  t.field("buttons", &Mode::buttons);
  t.field("moveButton", &Mode::moveButton);
  t.field("image", &Mode::image);
  t.field("buttonPrefab", &Mode::buttonPrefab);
  t.field("parentButtons", &Mode::parentButtons);
  t.field("freezeButton", &Mode::freezeButton);
  t.field("activateButton", &Mode::activateButton);
  t.field("modeButton", &Mode::modeButton);
  t.field("selectColorBackground", &Mode::selectColorBackground);
  t.method("ChangeToMove", &Mode::ChangeToMove);
  t.method("ShowButton", &Mode::ShowButton);
  t.method("HideButton", &Mode::HideButton);
  t.method("Choose", &Mode::Choose);
}

void Mode::Start() {
  if (auto* shop = world().FindFirst<ISelectionColours>()) {
    shopPanel = dynamic_cast<eng::Component*>(shop);
    selectColorBackground = shop->SelectBackground();
  }
  _freeze = GetComponent<Freeze>();
  _activator = GetComponent<Activator>();
  if (freezeButton) freezeButton->onClick.AddListener([this] { FreezeContext(); });
  if (activateButton) activateButton->onClick.AddListener([this] { ActivateContext(); });

  if (buttonPrefab) {
    for (size_t i = 0; i < buttons.size(); ++i) {
      eng::Object* b = eng::Instantiate(*buttonPrefab, parentButtons.get());
      if (!b) continue;
      // Named after its tool, so scripts and tests can address each button.
      if (buttons[i].icon) b->name = buttons[i].Name();
      // The prefab's first child is the one that shows the icon; an image on the button's root is
      // left alone.
      if (eng::Transform* first = b->transform().GetChild(0))
        if (auto* img = first->gameObject().GetComponent<eng::Image>()) img->sprite = buttons[i].icon;
      if (auto* ab = b->GetComponent<ActivationButton>()) {
        // Found by icon name, so renaming either sprite leaves Update without that bar button to
        // colour.
        if (buttons[i].Name() == "World_Lock") freezButton = ab;
        if (buttons[i].Name() == "activate") activeButton = ab;
      }
      if (auto* button = b->GetComponent<eng::Button>()) {
        // The listener keeps the index, not the entry, so a click reads the list as it is then;
        // Choose checks the range again for that reason.
        int index = static_cast<int>(i);
        button->onClick.AddListener([this, index] { Choose(index); });
      }
    }
  }
  started_ = true;
}

void Mode::Choose(int index) {
  if (index < 0 || index >= static_cast<int>(buttons.size())) return;
  ChooseButton(buttons[static_cast<size_t>(index)]);
}

void Mode::ChooseButton(const ModeButton& e) {
  // From here currentButton is the tool being left and newButton the one being taken; the
  // comparison and the log line below rely on that.
  currentButton = newButton;
  newButton = e;
  if (image) image->sprite = e.icon;
  // Everything is switched off before the chosen one is switched on, so a component shared by two
  // entries still ends up enabled.
  for (auto& b : buttons)
    if (b.component) b.component->SetEnabled(false);
  if (e.component) e.component->SetEnabled(true);
  // Taking up another tool than move drops the item selection, while choosing move keeps it. The
  // search includes buttons on pages that are not shown, and ResetSelect passes over locked ones.
  if (currentButton.Name() != e.Name() && e.Name() != "move")
    for (ItemButton* ib : world().FindAll<ItemButton>(true)) ib->ResetSelect();
  std::string from = currentButton.icon ? currentButton.Name() : "move";
  eng::Log::Info("Switch ModeButton from " + from + " to " + e.Name());
}

void Mode::ChangeToMove() {
  // Item buttons call this on each click, so it returns at once when the move tool already runs.
  if (moveButton.component && moveButton.component->enabled()) return;
  for (auto& b : buttons)
    if (b.component) b.component->SetEnabled(false);
  // The current tool may be one that is not in the list, so the loop above need not have reached
  // it.
  if (currentButton.component) currentButton.component->SetEnabled(false);
  if (moveButton.component) moveButton.component->SetEnabled(true);
  currentButton = moveButton;
  if (image) image->sprite = moveButton.icon;
}

void Mode::ShowButton() {
  if (freezeButton) freezeButton->gameObject().SetActive(true);
  // A body without an activation gets the freeze button only.
  if (activateButton) activateButton->gameObject().SetActive(static_cast<bool>(_privateActivation));
}

void Mode::HideButton() {
  if (freezeButton) freezeButton->gameObject().SetActive(false);
  if (activateButton) activateButton->gameObject().SetActive(false);
}

bool Mode::FreezeButtonVisible() const { return freezeButton && freezeButton->gameObject().activeSelf(); }
bool Mode::ActivateButtonVisible() const { return activateButton && activateButton->gameObject().activeSelf(); }

bool Mode::CheckActive(eng::Rigidbody2D* body) {
  if (!body) return false;
  const eng::Object* o = &body->gameObject();
  // A character decides the answer by itself: it counts as active only in the "walk" state, and
  // IRunning is not asked.
  if (auto* cc = o->GetComponentInParent<CharacterController>()) return cc->state == "walk";
  // Guns, vehicles, turrets, grenades, traps, jets and shockers say whether they run.
  auto* running = o->GetComponentInParent<IRunning>();
  return running && running->IsRunning();
}

void Mode::FreezeContext() {
  if (_freeze && _privateRig) _freeze->FreezeRig(_privateRig.get(), _privateRig->position());
}

void Mode::ActivateContext() {
  if (_activator && _privateActivation)
    _activator->Activate(_privateActivation.get(), _privateActivation->transform().position().xy());
}

void Mode::Update() {
  bool freezeToolOn = _freeze && _freeze->enabled();
  bool activateToolOn = _activator && _activator->enabled();
  eng::Color lit = selectColorBackground;
  auto light = [&](ActivationButton* b) { if (b) b->UpdateColor(lit); };
  auto reset = [](ActivationButton* b) { if (b) b->UpdateDefaultColor(); };
  auto context = [](eng::Button* b) { return b ? b->GetComponent<ActivationButton>() : nullptr; };

  // A held body with any constraint lights the buttons and one with none resets them; without a
  // body the colours stay as they are. The canColor flags limit the lighting of the bar's own
  // buttons, not the context button and not the reset.
  if (_privateRig && body::Constraints(*_privateRig) != body::kNone) {
    light(context(freezeButton.get()));
    if (canColorFreezeButton) {
      light(freezButton.get());
      if (freezeToolOn) light(modeButton.get());
    }
  } else if (_privateRig) {
    reset(context(freezeButton.get()));
    reset(freezButton.get());
    reset(modeButton.get());
  }

  if (_privateActivation && _privateRig && CheckActive(_privateRig.get())) {
    light(context(activateButton.get()));
    if (canColorActiveButton) {
      light(activeButton.get());
      if (activateToolOn) light(modeButton.get());
    }
  } else if (_privateActivation) {
    reset(context(activateButton.get()));
    reset(activeButton.get());
    // With the freeze tool on, the step above has already coloured modeButton for this frame, and
    // a reset here would undo it.
    if (!freezeToolOn) reset(modeButton.get());
  }

  // Once both references are empty this runs a single time: HideButton makes the visibility test
  // false for the following frames.
  if (!_privateRig && !_privateActivation && (FreezeButtonVisible() || ActivateButtonVisible())) {
    HideButton();
    reset(freezButton.get());
    reset(activeButton.get());
    reset(modeButton.get());
  }

  // The keys work only while their button is shown, so they cannot act on a body the player is not
  // offered.
  if (eng::Input::GetKeyDown(eng::KeyCode::Q) && FreezeButtonVisible()) FreezeContext();
  if (eng::Input::GetKeyDown(eng::KeyCode::W) && ActivateButtonVisible()) ActivateContext();
}

}  // namespace game
