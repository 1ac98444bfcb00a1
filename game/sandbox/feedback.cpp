/*
 * Gives the sandbox its visible feedback and removes items that fade out or leave the world. Most
 * of the components hold no events: each frame they read the state of bodies, the camera lock, the
 * tabs or the pointer and bring colours, sprites or the hover box in line with it, in LateUpdate,
 * after the frame's Updates. Fading and leaving the world both disable an item's ItemName
 * components first, so it stops counting before its object is destroyed. The frost pass leaves
 * fading items alone.
 */
#include "game/sandbox/feedback.hpp"

#include <algorithm>

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/services/device.hpp"
#include "engine/ui/event_system.hpp"
#include "game/catalogue/events.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/tab_buttons.hpp"

namespace game {

RB_TYPE(FrozenLook)
RB_TYPE(FadeOut)
RB_TYPE(WorldBounds)
RB_TYPE(CameraLockLook)
RB_TYPE(ActiveTabLook)
RB_TYPE(HoverLabel)

namespace {
// An object counts as under itself. A null root is under nothing, since the climb ends before it
// could match.
bool Under(const eng::Transform& t, const eng::Transform* root) {
  for (const eng::Transform* p = &t; p; p = p->parent())
    if (p == root) return true;
  return false;
}
}  // namespace

// FrozenLook ------------------------------------------------------------------

void FrozenLook::Describe(eng::TypeInfo& t) {
  t.field("objects", &FrozenLook::objects);
  t.field("frost", &FrozenLook::frost);
}

// Walks the body's objects with an explicit stack. A child that has its own Rigidbody2D is left
// out with everything below it, because those sprites belong to that body. Both lists are emptied
// first, so callers can pass the same ones again and again.
void FrozenLook::RenderersOf(eng::Rigidbody2D& rb, std::vector<eng::SpriteRenderer*>& out,
                             std::vector<eng::Transform*>& todo) {
  out.clear();
  todo.clear();
  todo.push_back(&rb.transform());
  while (!todo.empty()) {
    eng::Transform* t = todo.back();
    todo.pop_back();
    if (auto* sr = t->gameObject().GetComponent<eng::SpriteRenderer>()) out.push_back(sr);
    for (eng::Transform* c : t->children())
      if (!c->gameObject().GetComponent<eng::Rigidbody2D>()) todo.push_back(c);
  }
}

// For callers that keep no lists of their own.
std::vector<eng::SpriteRenderer*> FrozenLook::RenderersOf(eng::Rigidbody2D& rb) {
  std::vector<eng::SpriteRenderer*> out;
  std::vector<eng::Transform*> todo;
  RenderersOf(rb, out, todo);
  return out;
}

// Visits each enabled body and compares its state with the set frosted last time. Frozen bodies
// get the frost, bodies freed since then get it removed once, and the others are passed over
// without walking their objects.
void FrozenLook::LateUpdate() {
  const eng::Transform* root = objects.get();
  // The lists are kept between frames so the walk allocates nothing, and
  // fades are looked for only while one runs.
  const bool anyFade = world().FirstEnabled<FadeOut>() != nullptr;
  nowFrozen_.clear();
  for (eng::Rigidbody2D* rb : world().FindEnabled<eng::Rigidbody2D>()) {
    // A body with just its rotation locked has the value 4, not 7, and so gets no frost.
    bool frozen = rb->bodyType == eng::RigidbodyType2D::Dynamic && body::Constraints(*rb) == body::kFreezeAll;
    // Frozen ones every frame (a sprite may have been added under one);
    // the rest only once, when they are freed.
    const bool shown = shownFrozen_.contains(rb);
    if (!frozen && !shown) continue;
    // A fading item keeps the tint its fade gives it.
    if ((root && !Under(rb->transform(), root)) || (anyFade && rb->gameObject().GetComponentInParent<FadeOut>())) {
      // Skipped for now but still remembered as frosted, so that its glow can be cleared if it is
      // freed and is no longer excluded.
      if (shown) nowFrozen_.insert(rb);
      continue;
    }
    RenderersOf(*rb, renderers_, todo_);
    for (eng::SpriteRenderer* sr : renderers_) sr->glow = frozen ? frost : eng::Color{1, 1, 1, 0};
    if (frozen) nowFrozen_.insert(rb);
  }
  // The set built in this pass becomes the memory for the next one, and the old set is kept to be
  // cleared and refilled. Bodies that were destroyed or disabled were not visited, so they drop
  // out here.
  std::swap(shownFrozen_, nowFrozen_);
}

// FadeOut ---------------------------------------------------------------------

void FadeOut::Describe(eng::TypeInfo& t) {
  t.field("duration", &FadeOut::duration);
  t.field("puff", &FadeOut::puff);
}

void FadeOut::Begin(eng::Object& item) {
  // A second call on an item already fading does nothing, so the fade is not restarted and there
  // is no second puff.
  if (item.IsDestroyed() || item.GetComponent<FadeOut>()) return;
  // It leaves the count and the physics now, not when the fade ends.
  for (ItemName* n : item.GetComponentsInChildren<ItemName>(true)) n->SetEnabled(false);
  for (eng::Rigidbody2D* rb : item.GetComponentsInChildren<eng::Rigidbody2D>(true)) rb->SetSimulated(false);
  auto* fade = item.AddComponent<FadeOut>();
  Puff(item.world(), item.transform().position().xy(), fade->puff);
}

// Uses the given template or else the one named Puff. Returns null when there is neither or when
// no object could be made, so the effect may be absent without stopping the fade.
eng::Object* FadeOut::Puff(eng::World& world, eng::Vec2 at, const std::shared_ptr<eng::Template>& puff) {
  std::shared_ptr<eng::Template> t = puff ? puff : eng::Template::Find("Puff");
  if (!t) return nullptr;
  eng::Object* o = eng::Instantiate(*t, nullptr, at);
  if (!o) return nullptr;
  if (auto* ps = o->GetComponent<eng::ParticleSystem>()) ps->Play();
  (void)world;
  return o;
}

void FadeOut::Start() {
  // The starting alpha of each sprite is kept because Update scales it: a sprite at 0.5 is at 0.25
  // halfway through, not at the same alpha as an opaque one.
  for (eng::SpriteRenderer* sr : gameObject().GetComponentsInChildren<eng::SpriteRenderer>(true))
    renderers_.emplace_back(sr, sr->tint.a);
}

void FadeOut::Update() {
  elapsed_ += eng::Time::deltaTime();
  // With a duration of 2, half a second leaves 0.75. A duration of zero or less gives 0 at once,
  // so the item goes in its first Update and nothing is divided by zero.
  float left = duration > 0 ? eng::mathf::Clamp01(1 - elapsed_ / duration) : 0;
  for (auto& [sr, alpha] : renderers_)
    if (sr) sr->tint.a = alpha * left;
  if (left <= 0) world().Destroy(&gameObject());
}

// WorldBounds -----------------------------------------------------------------

void WorldBounds::Describe(eng::TypeInfo& t) {
  t.field("objects", &WorldBounds::objects);
  t.field("min", &WorldBounds::min);
  t.field("max", &WorldBounds::max);
}

// Works in two passes: the first finds which items have a body outside, the second removes those
// items whole, so one limb beyond the border takes the entire item with it.
void WorldBounds::FixedUpdate() {
  eng::Transform* root = objects.get();
  if (!root) return;
  // Every body is looked at, not every object of every item: a body outside
  // marks the item it belongs to (the child of `objects` above it).
  std::vector<const eng::Transform*> outside;
  for (eng::Rigidbody2D* rb : world().FindEnabled<eng::Rigidbody2D>()) {
    eng::Vec2 p = rb->position();
    // The borders themselves count as inside. A position that is not a number fails these
    // comparisons and is treated as outside.
    if (p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y) continue;
    const eng::Transform* t = &rb->transform();
    while (t && t->parent() != root) t = t->parent();
    // A body that is not below the root climbs to null and is ignored. An item with several bodies
    // outside is listed more than once, which does no harm as the list is just searched.
    if (t) outside.push_back(t);
  }
  if (outside.empty()) return;
  // Collected first and removed afterwards, because event listeners and Destroy may change the
  // list of children being walked.
  std::vector<eng::Object*> gone;
  for (eng::Transform* item : root->children()) {
    // An item already destroyed can still be among the children; skipping it avoids announcing it
    // twice.
    if (item->gameObject().IsDestroyed()) continue;
    if (std::find(outside.begin(), outside.end(), item) != outside.end()) gone.push_back(&item->gameObject());
  }
  for (eng::Object* o : gone) {
    // Out of sight already: no fade, just gone, and no longer counted.
    for (ItemName* n : o->GetComponentsInChildren<ItemName>(true)) n->SetEnabled(false);
    // Published before Destroy, so listeners get an object that still exists and its last
    // position.
    world().bus().Publish(ItemErased{o, o->transform().position().xy(), ItemErased::Cause::LeftWorld});
    world().Destroy(o);
  }
}

// CameraLockLook --------------------------------------------------------------

void CameraLockLook::Describe(eng::TypeInfo& t) {
  t.field("icon", &CameraLockLook::icon);
  t.field("freeIcon", &CameraLockLook::freeIcon);
  t.field("lockedIcon", &CameraLockLook::lockedIcon);
  t.field("background", &CameraLockLook::background);
  t.field("freeColor", &CameraLockLook::freeColor);
  t.field("lockedColor", &CameraLockLook::lockedColor);
}

void CameraLockLook::Start() {
  // Without a background set in data, the image on this same object is coloured.
  if (!background) background = GetComponent<eng::Image>();
}

void CameraLockLook::LateUpdate() {
  auto* lock = GetComponent<CameraLock>();
  if (!lock) return;
  // CameraLock's flag says that panning works, so locked is its opposite.
  bool locked = !lock->_work;
  if (eng::Image* i = icon.get()) {
    const auto& want = locked ? lockedIcon : freeIcon;
    // With no sprite set for the state, the icon keeps the one it has.
    if (want && i->sprite != want) i->sprite = want;
  }
  if (eng::Image* b = background.get()) {
    eng::Color c = locked ? lockedColor : freeColor;
    b->color = {c.r, c.g, c.b, b->color.a};
  }
}

// ActiveTabLook ---------------------------------------------------------------

void ActiveTabLook::Describe(eng::TypeInfo& t) {
  t.field("markColor", &ActiveTabLook::markColor);
  t.field("markBackground", &ActiveTabLook::markBackground);
}

// A button holds no link to its tab here, so the two are matched by sharing the same icon sprite,
// and the first tab that fits wins. Tabs without an icon cannot be matched. The colours are set
// again each frame, so a change made by other code earlier in the frame does not last.
void ActiveTabLook::LateUpdate() {
  auto* bar = GetComponent<TabButtonsController>();
  if (!bar || !bar->tabsHolder) return;
  for (eng::Transform* child : bar->tabsHolder->children()) {
    auto* button = child->gameObject().GetComponent<TabButton>();
    if (!button || !button->icon) continue;
    for (const Tab& tab : bar->tabs) {
      if (!tab.icon || button->icon->sprite != tab.icon) continue;
      // A tab counts as open when its object is active together with all its parents.
      bool open = tab.tab && tab.tab->gameObject().activeInHierarchy();
      eng::Color c = open ? markColor : tab.Color();
      if (eng::Image* line = button->_outLine.get()) line->color = {c.r, c.g, c.b, line->color.a};
      eng::Color b = open ? markBackground : tab.BackgroundColor();
      if (eng::Image* back = button->_background.get()) back->color = {b.r, b.g, b.b, back->color.a};
      break;
    }
  }
}

// HoverLabel ------------------------------------------------------------------

void HoverLabel::Describe(eng::TypeInfo& t) {
  t.field("names", &HoverLabel::names);
  t.field("box", &HoverLabel::box);
  t.field("label", &HoverLabel::label);
  t.field("delay", &HoverLabel::delay);
}

void HoverLabel::Start() {
  if (box) box->gameObject().SetActive(false);
}

// Reads the name straight from the template's data, so no item has to be created to label its
// button. The template's own name stands in when no ItemName component there has a text name.
std::string HoverLabel::ItemNameOf(const eng::Template& t) {
  const eng::Json& comps = t.root.value("components", eng::Json::array());
  for (const eng::Json& c : comps)
    if (c.is_object() && c.value("type", "") == "ItemName" && c.contains("itemName") && c["itemName"].is_string())
      return c["itemName"].get<std::string>();
  return t.name;
}

// Climbs from the object hit, which may be an icon inside a button, until an ancestor gives a
// name. An ItemButton ends the climb even without a prefab, and the empty result hides the label.
// A listed name with no Russian text falls back to English.
std::string HoverLabel::NameFor(eng::Object* hovered) const {
  bool russian = eng::Device::systemLanguage() == eng::SystemLanguage::Russian;
  for (eng::Transform* t = hovered ? &hovered->transform() : nullptr; t; t = t->parent()) {
    eng::Object& o = t->gameObject();
    if (auto* item = o.GetComponent<ItemButton>())
      return item->prefab ? ItemDisplayName(ItemNameOf(*item->prefab), russian) : std::string();
    for (const HoverName& n : names)
      if (n.button == o.name) return russian && !n.russian.empty() ? n.russian : n.english;
  }
  return {};
}

void HoverLabel::LateUpdate() {
  eng::Text* text = label.get();
  eng::RectTransform* rt = box.get();
  if (!text || !rt) return;
  eng::Object& boxObject = rt->gameObject();
  // Touch screens have no hover; a held button is being used, not looked at.
  eng::Object* hovered = nullptr;
  if (!world().isMobilePlatform && !eng::Input::touchInUse() && eng::Input::touchCount() == 0 &&
      !eng::Input::GetMouseButton(0)) {
    if (eng::EventSystem* es = eng::EventSystem::current()) {
      eng::PointerEventData data(es);
      data.position = eng::Input::mousePosition().xy();
      std::vector<eng::RaycastResult> hits;
      es->RaycastAll(data, hits);
      // Hits on the label itself are passed over. Otherwise a box lying under the pointer would
      // become the hovered object, hide itself and come back after the delay, over and over.
      for (auto& h : hits)
        if (h.gameObject && !Under(h.gameObject->transform(), &boxObject.transform())) {
          hovered = h.gameObject;
          break;
        }
    }
  }
  // The rest time counts from the moment the hovered object changes; movement within one object
  // does not restart it. It uses unscaled time, so labels also appear while the game is paused.
  if (hovered != last_) rest_ = 0;
  last_ = hovered;
  rest_ += eng::Time::unscaledDeltaTime();
  std::string name = hovered && rest_ >= delay ? NameFor(hovered) : std::string();
  if (name.empty()) {
    if (boxObject.activeSelf()) boxObject.SetActive(false);
    return;
  }
  text->text = name;
  eng::Canvas* canvas = rt->canvas();
  float scale = canvas ? canvas->scaleFactor() : 1;
  // The scale divides the pointer and screen sizes below, so zero must not get through.
  if (scale <= 0) scale = 1;
  // Without a measuring function the size is estimated: 10 bytes of text at font size 20 give 120
  // by 24, and with the margin added next 136 by 32.
  eng::Vec2 size = eng::Text::Measure() ? eng::Text::Measure()(*text, 0) : eng::Vec2(name.size() * text->fontSize * 0.6f, text->fontSize * 1.2f);
  size += eng::Vec2(16, 8);
  // Below and to the right of the pointer, kept on the screen.
  eng::Vec2 screen{static_cast<float>(world().screen.width), static_cast<float>(world().screen.height)};
  eng::Vec2 at = eng::Input::mousePosition().xy() / scale + eng::Vec2(14, -18);
  at.x = std::clamp(at.x, 0.0f, std::max(0.0f, screen.x / scale - size.x));
  // The pivot set below is the upper-left corner, so y is the box's top and may not go below its
  // height. On a 640 by 360 canvas, a 136 by 32 box wanted at (614, 2) lands at (504, 32). The
  // inner max keeps the upper limit from falling under the lower one, which std::clamp does not
  // allow.
  at.y = std::clamp(at.y, size.y, std::max(size.y, screen.y / scale));
  rt->SetAnchors({0, 0}, {0, 0});
  rt->SetPivot({0, 1});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  // Drawn over everything of its canvas, the buttons made after it included.
  if (eng::Transform* parent = boxObject.transform().parent()) {
    const size_t last = parent->children().size() - 1;
    if (boxObject.transform().GetSiblingIndex() != last) boxObject.transform().SetSiblingIndex(last);
  }
  // Shown last, once text, size and place are set, so the box does not appear with its old
  // contents.
  if (!boxObject.activeSelf()) boxObject.SetActive(true);
}

}  // namespace game
