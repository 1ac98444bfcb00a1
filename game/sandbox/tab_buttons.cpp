/*
 * Builds a row of tab buttons from one template and switches the pages they stand for. Start
 * creates the shop button, an optional offset object and a button per entry of tabs, all under
 * tabsHolder. A page button's click leads to ShowTab, while the shop's only raises OnShopClicked.
 * A separate component moves an interface element onto a chosen child of another transform in
 * LateUpdate.
 */
#include "game/sandbox/tab_buttons.hpp"

#include "engine/content/template.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/widgets.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/widgets.hpp"

namespace game {

RB_TYPE(TabButton)
RB_TYPE(TabButtonsController)
RB_TYPE(FollowSpawnedObject)

void TabButton::SetColor(eng::Color c) {
  if (icon) icon->color = c;
  if (_outLine) _outLine->color = c;
}

void TabButton::SetBackgroundColor(eng::Color c) {
  if (_background) _background->color = c;
}

void TabButton::SetIconScale(float s) {
  // Replaces the scale rather than multiplying it, so repeated calls do not build up.
  if (icon) icon->transform().SetLocalScale(eng::Vec3(s, s, 1));
}

void TabButtonsController::Describe(eng::TypeInfo& t) {
  t.field("_shop", &TabButtonsController::_shop);
  t.field("_offset", &TabButtonsController::_offset);
  t.field("tabs", &TabButtonsController::tabs);
  t.field("buttonPreafab", &TabButtonsController::buttonPreafab);
  t.field("tabsHolder", &TabButtonsController::tabsHolder);
  t.field("scrollRect", &TabButtonsController::scrollRect);
  t.field("OnShopClicked", &TabButtonsController::OnShopClicked);
  t.method("ShowTab", &TabButtonsController::ShowTab);
}

void TabButtonsController::Start() {
  // The shop is not an entry of tabs, so index 0 in ShowTab means the first page, not this button.
  CreateTabButton(_shop, [this] { OnShopClicked.Invoke(); });
  CreateOffset();
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Captured by value, so each click passes its own button's position in tabs.
    int index = static_cast<int>(i);
    CreateTabButton(tabs[i], [this, index] { ShowTab(index); });
  }
}

TabButton* TabButtonsController::CreateTabButton(const Tab& tab, std::function<void()> action) {
  if (!buttonPreafab) return nullptr;
  eng::Object* o = eng::Instantiate(*buttonPreafab, tabsHolder.get());
  auto* tb = o ? o->GetComponent<TabButton>() : nullptr;
  if (!tb) return nullptr;
  // Named after its icon, so scripts and tests can address each tab.
  if (tab.icon) o->name = tab.icon->name;
  tb->SetColor(tab.Color());
  tb->SetBackgroundColor(tab.BackgroundColor());
  tb->SetIconScale(tab.ScaleIcon());
  if (tb->icon) tb->icon->sprite = tab.icon;
  if (tb->button) tb->button->onClick.AddListener(std::move(action));
  return tb;
}

void TabButtonsController::CreateOffset() {
  if (_offset) eng::Instantiate(*_offset, tabsHolder.get());
}

void TabButtonsController::ShowTab(int index) {
  if (index < 0 || index >= static_cast<int>(tabs.size())) return;
  const Tab& shown = tabs[static_cast<size_t>(index)];
  if (scrollRect) scrollRect->content = shown.tab;
  // All pages go off before the chosen one goes on, so a page shared by two entries still ends up
  // visible.
  for (auto& t : tabs)
    if (t.tab) t.tab->gameObject().SetActive(false);
  if (shown.tab) shown.tab->gameObject().SetActive(true);
}

void FollowSpawnedObject::Awake() { _rectTransform = GetComponent<eng::RectTransform>(); }

void FollowSpawnedObject::LateUpdate() {
  if (!_spawnedParent || !_rectTransform) return;
  eng::Transform* child = _spawnedParent->GetChild(static_cast<size_t>(_spawnIndex));
  // With no such child the element simply stays where it was.
  if (!child) return;
  // The element's transform carries its pivot; the next layout pass takes
  // the move back into its anchored position.
  eng::Vec3 p = child->position();
  _rectTransform->transform().SetPosition(eng::Vec3(p.x, p.y, 0));
}

}  // namespace game
