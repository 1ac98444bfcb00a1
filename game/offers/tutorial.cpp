/*
 * Runs the first-run tutorial and the small condition components that drive its stages. The
 * condition components poll on each frame and raise events that the scene connects to further
 * steps, such as a stage's Complete, which switches on the next stage object and switches off its
 * own. Tutorial holds the camera controls and the lucky button back until its own Complete saves
 * the preference and releases them. Two more components choose objects once at the start, by
 * interface language and by device model.
 */
#include "game/offers/tutorial.hpp"

#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/persistence/save_keys.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "game/services/ad.hpp"
#include "game/ui/settings.hpp"

namespace game {

RB_TYPE(Tutorial)
RB_TYPE(CompeteStageTutorial)
RB_TYPE(CheckObjectIsActive)
RB_TYPE(CheckComponentIsActive)
RB_TYPE(CheckScroll)
RB_TYPE(ImageCheckDown)
RB_TYPE(FindItemByName)
RB_TYPE(TutorialLanguage)
RB_TYPE(IphoneNotchCheck)

namespace {
// Gives null both for a missing object and for one without an ILuckyButton, so callers need one
// test.
ILuckyButton* Lucky(eng::Object* o) { return o ? o->GetComponent<ILuckyButton>() : nullptr; }
}  // namespace

void Tutorial::Describe(eng::TypeInfo& t) {
  t.field("pinchZoom", &Tutorial::pinchZoom);
  t.field("cameraMovement", &Tutorial::cameraMovement);
  t.field("luckyBlock", &Tutorial::luckyBlock);
  t.field("Completed", &Tutorial::Completed);
  t.method("Complete", &Tutorial::Complete);
}

bool Tutorial::IsComplete() { return eng::PlayerPrefs::GetInt(std::string(keys::kTutorial), 0) == 1; }

// Handles both cases on every launch: a finished tutorial hides itself and frees the controls, an
// unfinished one locks them. Completed is not raised here, so its listeners hear only of a
// completion in this session.
void Tutorial::Start() {
  const bool done = IsComplete();
  gameObject().SetActive(!done);
  Unlock(done);
  if (auto* l = Lucky(luckyBlock.get())) {
    if (done) l->StartMove();
    else l->Hide();
  }
}

void Tutorial::Unlock(bool on) {
  if (pinchZoom) pinchZoom->zoomActive = on;
  if (cameraMovement) cameraMovement->_enableDrag = on;
}

void Tutorial::Complete() {
  eng::PlayerPrefs::SetInt(std::string(keys::kTutorial), 1);
  // Written at once: a player who finished it never sees it again after a crash.
  eng::PlayerPrefs::Save();
  Unlock(true);
  if (auto* l = Lucky(luckyBlock.get())) {
    l->Show();
    l->StartMove();
  }
  // Raised last, so listeners find the preference saved and the camera already unlocked.
  Completed.Invoke();
}

void CompeteStageTutorial::Describe(eng::TypeInfo& t) {
  t.field("nextStage", &CompeteStageTutorial::nextStage);
  t.method("Complete", &CompeteStageTutorial::Complete);
}

// The event carries the object's name: an object called "Move" reports "Move Tutorial". Renaming a
// stage object therefore changes what is reported.
void CompeteStageTutorial::Complete() {
  Ad::SetEvent(gameObject().name + " Tutorial");
  if (nextStage) nextStage->SetActive(true);
  gameObject().SetActive(false);
}

void CheckObjectIsActive::Describe(eng::TypeInfo& t) {
  t.field("obj", &CheckObjectIsActive::obj);
  t.field("trueEvent", &CheckObjectIsActive::trueEvent);
  t.field("falseEvent", &CheckObjectIsActive::falseEvent);
}

// One of the two events is raised on every frame, not only on a change, so listeners must bear
// repeated calls. An unset obj counts as inactive.
void CheckObjectIsActive::Update() {
  if (obj && obj->activeInHierarchy()) trueEvent.Invoke();
  else falseEvent.Invoke();
}

void CheckComponentIsActive::Describe(eng::TypeInfo& t) {
  t.field("obj", &CheckComponentIsActive::obj);
  t.field("trueEvent", &CheckComponentIsActive::trueEvent);
  t.field("falseEvent", &CheckComponentIsActive::falseEvent);
}

void CheckComponentIsActive::Update() {
  // An enabled component on an inactive object, or below an inactive parent, still counts as
  // false.
  if (obj && obj->enabled() && obj->gameObject().activeInHierarchy()) trueEvent.Invoke();
  else falseEvent.Invoke();
}

void CheckScroll::Describe(eng::TypeInfo& t) {
  t.field("trans", &CheckScroll::trans);
  t.field("trueEvent", &CheckScroll::trueEvent);
}

void CheckScroll::Update() {
  // At -700 nothing happens, at -701 the event is raised, and it repeats each frame while the
  // position stays beyond the limit.
  if (trans && trans->anchoredPosition.x < -700) trueEvent.Invoke();
}

void FindItemByName::Describe(eng::TypeInfo& t) {
  t.field("itemName", &FindItemByName::itemName);
  t.field("trueEvent", &FindItemByName::trueEvent);
}

void FindItemByName::Update() {
  int found = 0;
  for (auto* n : world().FindAll<ItemName>())
    if (n->itemName == itemName) ++found;
  // Counted first: a listener may end the stage (and this component) on the first call.
  for (int i = 0; i < found; ++i) trueEvent.Invoke();
}

void ImageCheckDown::Describe(eng::TypeInfo& t) {
  t.field("targetImage", &ImageCheckDown::targetImage);
  t.field("tapEvents", &ImageCheckDown::tapEvents);
}

// An unset image, or one without a RectTransform, is never hit.
bool ImageCheckDown::Hits(eng::Vec2 screenPoint) const {
  if (!targetImage) return false;
  auto* rt = targetImage->gameObject().GetComponent<eng::RectTransform>();
  return rt && rt->ContainsScreenPoint(screenPoint);
}

void ImageCheckDown::Update() {
  if (!eng::Input::GetMouseButtonDown(0)) return;
  if (Hits(eng::Input::mousePosition().xy())) tapEvents.Invoke();
}

void TutorialLanguage::Describe(eng::TypeInfo& t) {
  t.field("ru", &TutorialLanguage::ru);
  t.field("en", &TutorialLanguage::en);
}

void TutorialLanguage::Start() {
  // Both are switched off first, so the result does not depend on how the scene was saved. If the
  // chosen one is unset, neither shows.
  if (ru) ru->SetActive(false);
  if (en) en->SetActive(false);
  eng::Object* shown = InterfaceIsRussian() ? ru.get() : en.get();
  if (shown) shown->SetActive(true);
}

void IphoneNotchCheck::Describe(eng::TypeInfo& t) {
  t.field("panel", &IphoneNotchCheck::panel);
  t.field("notchPanel", &IphoneNotchCheck::notchPanel);
}

// "iPhone10,3" gives true because only the first character after the prefix, '1', is tested;
// "iPhone8,1" gives false, and so does "iPad8,1", which lacks the prefix.
bool IphoneNotchCheck::HasNotch(const std::string& model) {
  static const std::string kPrefix = "iPhone";
  if (model.rfind(kPrefix, 0) != 0) return false;
  if (model.size() == kPrefix.size()) return true;
  const char next = model[kPrefix.size()];
  return !(next >= '3' && next <= '9');
}

void IphoneNotchCheck::Start() {
  if (!HasNotch(eng::Device::deviceModel())) return;
  // Moves the panel's left anchor in by about 4.3 percent of its parent's width.
  if (panel) panel->anchorMin = {0.04340278f, 0};
  if (notchPanel) notchPanel->SetActive(true);
}

}  // namespace game
