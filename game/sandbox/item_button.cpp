/*
 * Keeps one item slot in step with the scene's SpawnObject, whose itemButton reference records
 * which slot is selected. A click first asks the tool bar for the move tool, then hands itself to
 * the lock, clears the selection if this slot already holds it, or takes it over from the previous
 * slot. Click, UnSelect and ResetSelect all go through Bind, because they can run before Start.
 * Whether a slot is selected is read back from the outline's colour.
 */
#include "game/sandbox/item_button.hpp"

#include "engine/content/template.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "game/sandbox/mode.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/sandbox/spawn_object.hpp"

namespace game {

RB_TYPE(ItemButton)

void ItemButton::Describe(eng::TypeInfo& t) {
  t.field("icon", &ItemButton::icon);
  t.field("prefab", &ItemButton::prefab);
  t.field("iconImage", &ItemButton::iconImage);
  t.field("selectImage", &ItemButton::selectImage);
  t.field("timerPanel", &ItemButton::timerPanel);
  t.field("newColorBackground", &ItemButton::newColorBackground);
  t.field("newColorOutline", &ItemButton::newColorOutline);
  t.method("Click", &ItemButton::Click);
  t.method("UnSelect", &ItemButton::UnSelect);
  t.method("ResetSelect", &ItemButton::ResetSelect);
}

void ItemButton::Start() { Bind(); }

void ItemButton::Bind() {
  // Buttons of a page that is not shown have not started yet, but the tool
  // switcher and the delete button reach every button.
  if (bound_) return;
  bound_ = true;
  outlineImage = GetComponent<eng::Image>();
  _spawnObject = world().FindFirst<SpawnObject>();
  std::vector<IItemLocker*> locks;
  gameObject().GetComponents(locks);
  // A slot carries both kinds of lock switched off; the button uses the one
  // its scene switched on.
  std::erase_if(locks, [](IItemLocker* l) {
    auto* c = dynamic_cast<eng::Component*>(l);
    return c && !c->enabled();
  });
  // The first enabled lock not paid with adverts wins; an advert lock is looked for only when
  // there is none, so one of the two references is set here at most.
  for (IItemLocker* l : locks)
    if (!l->PaidWithAdverts() && !locker) locker = dynamic_cast<eng::Component*>(l);
  if (!locker)
    for (IItemLocker* l : locks)
      if (l->PaidWithAdverts() && !lockerAd) lockerAd = dynamic_cast<eng::Component*>(l);
  selectedMode = world().FindFirst<Mode>();
  if (auto* shop = world().FindFirst<ISelectionColours>()) {
    newColorBackground = shop->SelectBackground();
    newColorOutline = shop->SelectOutline();
  }
  defaultColor = eng::Color::White();
  if (iconImage && icon) iconImage->sprite = icon;
  if (selectImage) selectImage->color = newColorBackground;
}

bool ItemButton::IsLocked() const {
  // With neither lock bound the cast yields null and the slot counts as unlocked.
  auto* l = dynamic_cast<IItemLocker*>(locker ? locker.get() : lockerAd.get());
  return l && l->IsLocked();
}

void ItemButton::Unmark(eng::Color outline) {
  if (selectImage) selectImage->SetEnabled(false);
  SetOutlineColor(outline);
  // Copies the outline's colour as it is now, so this has to come after SetOutlineColor.
  if (timerPanel && outlineImage) timerPanel->color = outlineImage->color;
}

void ItemButton::Click() {
  Bind();
  if (selectedMode) selectedMode->ChangeToMove();
  if (IsLocked()) {
    if (auto* l = dynamic_cast<IItemLocker*>(locker ? locker.get() : lockerAd.get())) l->Click();
    return;
  }
  SpawnObject* so = _spawnObject.get();
  if (so && so->itemButton.get() == this) {
    so->itemButton.reset();
    Unmark(defaultColor);
    return;
  }
  if (so && so->itemButton) so->itemButton->Unmark(eng::Color::White());
  if (so) so->itemButton = this;
  if (selectImage) selectImage->SetEnabled(true);
  eng::Color c = newColorOutline;
  // Only the hue changes: an outline at alpha 0.5 that takes (1, 0.8, 0.2, 1) ends as (1, 0.8,
  // 0.2, 0.5).
  if (outlineImage) c.a = outlineImage->color.a;
  SetOutlineColor(c);
  if (timerPanel && outlineImage) timerPanel->color = outlineImage->color;
}

void ItemButton::UnSelect() {
  Bind();
  // Empties the shared selection whichever slot holds it, but resets the marks of this slot alone.
  if (_spawnObject) _spawnObject->itemButton.reset();
  Unmark(defaultColor);
}

void ItemButton::ResetSelect() {
  Bind();
  if (IsLocked()) return;
  UnSelect();
}

bool ItemButton::IsSelect() const { return outlineImage && !outlineImage->color.Approx(defaultColor); }

void ItemButton::SetOutlineColor(eng::Color c) {
  if (outlineImage) outlineImage->color = c;
}

}  // namespace game
