/*
 * Builds the pause menu, its settings page and an optional HUD row in code, then keeps their
 * texts, sliders and the stored settings in step. Awake loads and applies the settings, builds the
 * pages hidden and fills in the texts. A click or drag in a settings row goes through Change,
 * which edits settings_, applies and stores it, and refreshes what is shown. The builders register
 * their widgets in labels_, values_ and sliders_, and RefreshTexts walks those three lists.
 * Changes reach the disk when the settings page closes.
 */
#include "game/ui/pause_menu.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/display.hpp"
#include "engine/services/recording.hpp"
#include "engine/services/prefs.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/ui/time_controls.hpp"
#include "game/ui/undo_history.hpp"

namespace game {

RB_TYPE(PauseMenu)

// Below this canvas width the settings and saves panels (designed 800 wide)
// lay each row out in two lines.
constexpr float kNarrowCanvas = 820;

// Adds a second placement for canvases up to kNarrowCanvas wide. The component is reused if the
// object already has one, so further variants join the same list.
void WhenNarrow(eng::Object* o, eng::Vec2 at, eng::Vec2 size) {
  eng::RectVariant v;
  v.maxWidth = kNarrowCanvas;
  v.anchoredPosition = at;
  v.sizeDelta = size;
  auto* a = o->GetComponent<eng::AdaptiveRect>();
  if (!a) a = o->AddComponent<eng::AdaptiveRect>();
  a->variants.push_back(v);
}


void PauseMenu::Describe(eng::TypeInfo& t) {
  t.field("canvas", &PauseMenu::canvas);
  t.field("buildHud", &PauseMenu::buildHud);
  t.field("hubScene", &PauseMenu::hubScene);
  t.field("OnOpened", &PauseMenu::OnOpened);
  t.method("Open", &PauseMenu::Open);
  t.method("Close", &PauseMenu::Close);
  t.method("OpenSettings", &PauseMenu::OpenSettings);
  t.method("Quit", &PauseMenu::Quit);
}

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full opacity: 0x3d6fb0 has the bytes 61, 111 and
// 176, giving about 0.24, 0.44 and 0.69.
constexpr eng::Color Hex(unsigned rgb) {
  return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1};
}

const eng::Color kPanel = Hex(0x2b3445);
const eng::Color kButton = Hex(0x3d6fb0);
const eng::Color kHudButton = Hex(0x3a4a60);
const eng::Color kQuit = Hex(0xa33a3a);

eng::RectTransform* Rect(eng::Object* o, eng::Vec2 anchor, eng::Vec2 pivot, eng::Vec2 at, eng::Vec2 size) {
  auto* r = o->AddComponent<eng::RectTransform>();
  r->anchorMin = r->anchorMax = anchor;
  r->pivot = pivot;
  r->anchoredPosition = at;
  r->sizeDelta = size;
  return r;
}

// Fills the parent, less `inset` on each side. The size is relative to the parent, so an inset of
// 7 becomes -14, and a 60-wide button gets a 46-wide icon.
eng::RectTransform* Stretch(eng::Object* o, eng::Vec2 inset = {0, 0}) {
  auto* r = o->AddComponent<eng::RectTransform>();
  r->anchorMin = {0, 0};
  r->anchorMax = {1, 1};
  r->sizeDelta = inset * -2.0f;
  return r;
}

eng::Object* UiObject(eng::World& w, const std::string& name, eng::Transform* parent) {
  eng::Object* o = w.CreateObject(name, parent);
  o->SetLayer(eng::World::LayerByName("UI"));
  return o;
}

// Rounds to the nearest whole percent: 0.846 shows as 85%.
std::string Percent(float v) { return std::to_string(static_cast<int>(std::lround(v * 100))) + "%"; }

const char* OnOff(bool on) { return on ? Tr("On", "Вкл") : Tr("Off", "Выкл"); }

// Steps to the following entry and wraps from the last to the first. A value that equals no entry
// exactly, such as one from an older list, goes to the first. The list must not be empty.
template <class T>
T NextOf(const std::vector<T>& all, T current) {
  for (size_t i = 0; i < all.size(); ++i)
    if (all[i] == current) return all[(i + 1) % all.size()];
  return all.front();
}

// The settings rows: 52 apart from y = 210 on a wide panel, two lines and
// 96 apart on a narrow one (1034 tall, 360-wide rows).
constexpr float kSettingsTop = 210, kSettingsStep = 52;
constexpr eng::Vec2 kNarrowSettings{396, 1034};
constexpr eng::Vec2 kNarrowRow{360, 88};
// Turns a row's wide position into its narrow one by recovering the row number: y = 210 is row 0
// at 383, y = 158 is row 1 at 287, and y = -206 is row 8 at -385. Rounding absorbs float error in
// the division.
float NarrowRowY(float wideY) { return 383 - 96 * std::round((kSettingsTop - wideY) / kSettingsStep); }

}  // namespace

void PauseMenu::Awake() {
  // Settings are loaded and applied before the canvas is looked for, so they take effect even
  // where no menu can be built. In that case the page references stay empty, hence the null tests
  // in the other methods.
  settings_ = Settings::Load();
  settings_.Apply(world());
  wasFullscreen_ = eng::DisplaySettings::Main().fullscreen;
  eng::Transform* root = canvas.get();
  if (!root)
    if (auto* c = world().FindFirst<eng::Canvas>()) root = &c->transform();
  if (!root) {
    eng::Log::Warning("PauseMenu: no canvas to build the menu in");
    return;
  }
  if (buildHud) BuildHud(root);
  BuildMenu(root);
  BuildSettings(root);
  BuildSaves(root);
  // Has to come after the builders: the translated labels, and the values beside them, have no
  // text until this call.
  RefreshTexts();
}

void PauseMenu::Update() {
  if (eng::Input::GetKeyDown(eng::KeyCode::Escape) || eng::Input::GetGamepadButtonDown(eng::GamepadButton::Start)) {
    // One press steps back one page: saves or settings return first, then the menu closes, and
    // with nothing open it opens.
    if (savesMenu_ && savesMenu_->activeSelf()) CloseSaves();
    else if (settingsMenu_ && settingsMenu_->activeSelf()) CloseSettings();
    else if (opened()) Close();
    else Open();
  }
  // The label follows the real recording state, not the click, so a recording started or stopped
  // elsewhere shows too. The index test covers a menu that was not built.
  if (bool on = eng::RecordingSwitch::recording(); on != recordingShown_ && recordLabel_ < labels_.size()) {
    recordingShown_ = on;
    labels_[recordLabel_].english = on ? "Stop recording" : "Record";
    labels_[recordLabel_].russian = on ? "Остановить запись" : "Запись";
    RefreshTexts();
  }
  // F11 and Alt+Enter change the window behind the menu's back: keep the setting in step.
  auto& display = eng::DisplaySettings::Main();
  if (display.fullscreen != wasFullscreen_) {
    wasFullscreen_ = display.fullscreen;
    // Fullscreen forced from the command line is not written into the player's settings.
    // wasFullscreen_ is updated above either way, so the same change is handled once.
    if (!display.fullscreenFromCommandLine && settings_.fullscreen != display.fullscreen) {
      Change([&](Settings& s) { s.fullscreen = display.fullscreen; });
      eng::PlayerPrefs::Save();
    }
  }
}

// The recording starts with the game running: the menu closes first.
void PauseMenu::ToggleRecording() {
  Close();
  eng::RecordingSwitch::Toggle();
}

void PauseMenu::Open() {
  // Starts from the main page whichever page was showing before.
  if (settingsMenu_) settingsMenu_->SetActive(false);
  if (savesMenu_) savesMenu_->SetActive(false);
  if (menu_) menu_->SetActive(true);
  // Quit leads back to the hub from a level; in the hub it ends the game,
  // which a page in the browser cannot do.
  if (auto* quit = quitButton_.get())
    quit->SetActive(eng::DisplaySettings::Main().canQuit || (!hubScene.empty() && world().sceneName() != hubScene));
  // Comes after SetActive(true), so that the layout pass inside it runs on a visible page.
  ScrollToTop(menu_.get());
  OnOpened.Invoke();
}

void PauseMenu::Close() {
  // Tested before the pages are hidden, as afterwards the settings page would look closed and its
  // changes would not be saved here.
  if (settingsMenu_ && settingsMenu_->activeSelf()) eng::PlayerPrefs::Save();
  if (settingsMenu_) settingsMenu_->SetActive(false);
  if (savesMenu_) savesMenu_->SetActive(false);
  if (menu_) menu_->SetActive(false);
}

bool PauseMenu::opened() const {
  // The main page is hidden while settings or saves are showing, so all three have to be asked.
  return (menu_ && menu_->activeSelf()) || (settingsMenu_ && settingsMenu_->activeSelf()) ||
         (savesMenu_ && savesMenu_->activeSelf());
}

void PauseMenu::OpenSettings() {
  // The new page is shown before the old one is hidden, so opened() stays true throughout the
  // switch. CloseSettings keeps the same order on the way back.
  if (settingsMenu_) settingsMenu_->SetActive(true);
  if (menu_) menu_->SetActive(false);
  RefreshTexts();
  ScrollToTop(settingsMenu_.get());
}

void PauseMenu::CloseSettings() {
  eng::PlayerPrefs::Save();
  if (menu_) menu_->SetActive(true);
  if (settingsMenu_) settingsMenu_->SetActive(false);
}

void PauseMenu::Quit() {
  // Closing first saves the settings if their page is open, before the scene changes or the game
  // ends.
  Close();
  // An empty hubScene means there is no hub to return to, so Quit ends the game from whichever
  // scene is loaded.
  if (!hubScene.empty() && world().sceneName() != hubScene) {
    world().LoadScene(hubScene);
    return;
  }
  eng::Log::Info("Quit");
  eng::DisplaySettings::Main().quitRequested = true;
}

// The one path by which the menu's controls alter a setting. `edit` changes settings_ in place,
// and the new values are applied before the texts are rebuilt, so a new language can show at once.
void PauseMenu::Change(const std::function<void(Settings&)>& edit) {
  edit(settings_);
  settings_.Apply(world());
  // Written to disk when the settings close (and on exit), not on every
  // frame a slider is dragged.
  settings_.Store();
  // Apply may have switched the window itself; without this, Update would take that for an outside
  // change and handle it again.
  wasFullscreen_ = eng::DisplaySettings::Main().fullscreen;
  RefreshTexts();
}

// Building -------------------------------------------------------------------------

eng::Object* PauseMenu::Panel(eng::Transform* parent, const std::string& name, eng::Vec2 size, const char* titleEn,
                              const char* titleRu, eng::Vec2 narrowSize) {
  // Two nested objects: a full-screen backdrop that dims, pauses and scrolls, and the visible box
  // inside it. The box must stay named "Panel", because the page builders look it up by that name.
  eng::Object* screen = UiObject(world(), name, parent);
  Stretch(screen);
  auto* dim = screen->AddComponent<eng::Image>();
  dim->color = {0, 0, 0, 0.55f};  // catches every touch meant for the world behind
  auto* pause = screen->AddComponent<PauseWhileOpen>();
  pause->owner = "menu";
  eng::Object* panel = UiObject(world(), "Panel", &screen->transform());
  Rect(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
  // A zero narrowSize means the page keeps a single layout, as the main menu does; its title then
  // gets no narrow variant either.
  if (narrowSize.x > 0) WhenNarrow(panel, {0, 0}, narrowSize);
  // Never wider than the screen; taller than it, the panel scrolls.
  panel->AddComponent<eng::FitInParent>()->fitHeight = false;
  screen->AddComponent<eng::RectMask2D>();
  auto* scroll = screen->AddComponent<eng::ScrollRect>();
  scroll->horizontal = false;
  scroll->inertia = false;
  scroll->content = panel->GetComponent<eng::RectTransform>();
  auto* img = panel->AddComponent<eng::Image>();
  img->sprite = eng::Sprite::Find("panel");
  img->type = eng::ImageType::Sliced;
  img->color = kPanel;
  eng::Text* title = MakeText(&panel->transform(), "Title", {0, size.y / 2 - 45}, {size.x - 60, 50}, 36,
                              eng::TextAnchor::MiddleCenter);
  if (narrowSize.x > 0) WhenNarrow(&title->gameObject(), {0, narrowSize.y / 2 - 45}, {narrowSize.x - 40, 50});
  title->fontStyle = eng::FontStyle::Bold;
  Translate(title, titleEn, titleRu);
  // Built hidden; Open and OpenSettings show the pages later.
  screen->SetActive(false);
  return screen;
}

void PauseMenu::ScrollToTop(eng::Object* screen) {
  if (!screen) return;
  // The content's height has to be laid out before a normalised position means anything, so the
  // layout is forced first. Position 1 is the top.
  eng::Canvas::ForceUpdateCanvases(&world(), true);
  if (auto* scroll = screen->GetComponent<eng::ScrollRect>()) scroll->SetVerticalNormalizedPosition(1);
}

eng::Object* PauseMenu::MakeButton(eng::Transform* parent, const std::string& name, eng::Vec2 at, eng::Vec2 size,
                                   std::function<void()> onClick, eng::Color color) {
  eng::Object* o = UiObject(world(), name, parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  auto* img = o->AddComponent<eng::Image>();
  img->sprite = eng::Sprite::Find("button");
  img->type = eng::ImageType::Sliced;
  img->color = color;
  auto* b = o->AddComponent<eng::Button>();
  b->onClick.AddListener(std::move(onClick));
  return o;
}

eng::Text* PauseMenu::MakeText(eng::Transform* parent, const std::string& name, eng::Vec2 at, eng::Vec2 size,
                               int fontSize, eng::TextAnchor align) {
  eng::Object* o = UiObject(world(), name, parent);
  Rect(o, {0.5f, 0.5f}, {0.5f, 0.5f}, at, size);
  auto* t = o->AddComponent<eng::Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  // Texts let touches through, so a label lying over a button does not swallow its clicks.
  t->raycastTarget = false;
  t->horizontalOverflow = eng::HorizontalWrapMode::Overflow;
  return t;
}

void PauseMenu::Translate(eng::Text* t, const char* english, const char* russian) {
  // Only registers the pair; the text appears at the next RefreshTexts, which also picks the
  // language again after a change.
  labels_.push_back({t, english, russian});
}

void PauseMenu::BuildHud(eng::Transform* root) {
  eng::Object* hud = UiObject(world(), "Hud", root);
  // At the right end of the item row, which leaves the room (see Game.json).
  Rect(hud, {1, 1}, {1, 1}, {-20, -52}, {6 * 68, 60});
  // A tall screen has no room beside the items: a row of its own under them.
  eng::RectVariant tall;
  tall.maxAspect = 0.8f;
  tall.anchorMin = tall.anchorMax = tall.pivot = {0.5f, 1};
  tall.anchoredPosition = {0, -154};
  hud->AddComponent<eng::AdaptiveRect>()->variants.push_back(tall);
  auto* time = world().FindFirst<TimeControls>(true);
  auto* undo = world().FindFirst<UndoHistory>(true);
  // The click handlers hold references and test them at each click, so a button does nothing if
  // its target was not found or has since been destroyed.
  eng::Ref<TimeControls> timeRef = time;
  eng::Ref<UndoHistory> undoRef = undo;
  struct Item {
    const char* name;
    const char* icon;
    std::function<void()> click;
  };
  std::vector<Item> items{
      {"Pause", "pause", [timeRef] { if (auto* t = timeRef.get()) t->TogglePause(); }},
      {"Rate", "slow", [timeRef] { if (auto* t = timeRef.get()) t->CycleRate(); }},
      {"Step", "step", [timeRef] { if (auto* t = timeRef.get()) t->StepOnce(); }},
      {"Undo", "undo", [undoRef] { if (auto* u = undoRef.get()) u->Undo(); }},
      {"Redo", "redo", [undoRef] { if (auto* u = undoRef.get()) u->Redo(); }},
      {"Menu", "menu", [this] { opened() ? Close() : Open(); }},
  };
  // Centres the row: six buttons 68 apart run from -170 to 170. At 60 wide they leave gaps of 8
  // and fit the 408-wide HUD, whose width is written as 6 * 68 and has to follow the number of
  // items.
  float x = -(static_cast<float>(items.size()) - 1) * 34;
  for (auto& it : items) {
    eng::Object* b = MakeButton(&hud->transform(), it.name, {x, 0}, {60, 60}, it.click, kHudButton);
    eng::Object* icon = UiObject(world(), "Icon", &b->transform());
    Stretch(icon, {7, 7});
    auto* img = icon->AddComponent<eng::Image>();
    img->sprite = eng::Sprite::Find(it.icon);
    img->raycastTarget = false;
    img->preserveAspect = true;
    // TimeControls is given the icon and the rate label here. The match is on the item's name, so
    // renaming an entry in the table would break the link.
    if (time && std::string(it.name) == "Pause") time->pauseIcon = img;
    if (time && std::string(it.name) == "Rate") {
      eng::Text* label = MakeText(&b->transform(), "Label", {0, -24}, {60, 18}, 14, eng::TextAnchor::MiddleCenter);
      label->fontStyle = eng::FontStyle::Bold;
      time->rateLabel = label;
    }
    x += 68;
  }
}

void PauseMenu::BuildMenu(eng::Transform* root) {
  eng::Object* screen = Panel(root, "PauseMenu", {420, 548}, "Paused", "Пауза");
  menu_ = screen;
  eng::Transform* panel = screen->transform().Find("Panel");
  struct Entry {
    const char* name;
    const char* en;
    const char* ru;
    std::function<void()> click;
    eng::Color color;
  };
  std::vector<Entry> entries{{"Resume", "Resume", "Продолжить", [this] { Close(); }, kButton},
                             {"Settings", "Settings", "Настройки", [this] { OpenSettings(); }, kButton},
                             {"Saves", "Saves", "Сохранения", [this] { OpenSaves(); }, kButton},
                             {"Record", "Record", "Запись", [this] { ToggleRecording(); }, kButton},
                             {"Quit", "Quit", "Выход", [this] { Quit(); }, kQuit}};
  // Five buttons 84 apart, at 134, 50, -34, -118 and -202. The last one ends at -234, inside a
  // panel whose lower edge is at -274; another entry needs a taller panel.
  float y = 134;
  for (auto& e : entries) {
    eng::Object* b = MakeButton(panel, e.name, {0, y}, {300, 64}, e.click, e.color);
    if (std::string(e.name) == "Quit") quitButton_ = b;
    eng::Text* t = MakeText(&b->transform(), "Label", {0, 0}, {300, 64}, 26, eng::TextAnchor::MiddleCenter);
    // Taken before Translate appends, so the size is the index the Record label is about to get.
    // Update rewrites the label through it.
    if (std::string(e.name) == "Record") recordLabel_ = labels_.size();
    Translate(t, e.en, e.ru);
    y -= 84;
  }
}

void PauseMenu::VolumeRow(eng::Transform* panel, const char* key, float y, const char* en, const char* ru,
                          float Settings::*field) {
  eng::Object* row = UiObject(world(), key, panel);
  Rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {720, 48});
  WhenNarrow(row, {0, NarrowRowY(y)}, kNarrowRow);
  eng::Transform* r = &row->transform();
  eng::Text* label = MakeText(r, "Label", {-200, 0}, {300, 44}, 22, eng::TextAnchor::MiddleLeft);
  WhenNarrow(&label->gameObject(), {0, 22}, {340, 40});
  Translate(label, en, ru);
  auto step = [this, field](float d) {
    // Clamps first, then snaps to tenths: after a drag to 0.73, plus gives 0.83 and stores 0.8,
    // while plus at 1 stays at 1.
    Change([field, d](Settings& s) { s.*field = std::round(std::clamp(s.*field + d, 0.0f, 1.0f) * 10) / 10; });
  };
  eng::Object* minus = MakeButton(r, "Minus", {20, 0}, {44, 44}, [step] { step(-0.1f); }, kButton);
  WhenNarrow(minus, {-158, -22}, {44, 44});
  MakeText(&minus->transform(), "Label", {0, 2}, {44, 44}, 28, eng::TextAnchor::MiddleCenter)->SetText("−");
  eng::Object* plus = MakeButton(r, "Plus", {250, 0}, {44, 44}, [step] { step(0.1f); }, kButton);
  WhenNarrow(plus, {66, -22}, {44, 44});
  MakeText(&plus->transform(), "Label", {0, 2}, {44, 44}, 28, eng::TextAnchor::MiddleCenter)->SetText("+");

  // A finger-high strip to touch, with a thin bar drawn in its middle.
  eng::Object* track = UiObject(world(), "Slider", r);
  Rect(track, {0.5f, 0.5f}, {0.5f, 0.5f}, {135, 0}, {160, 44});
  WhenNarrow(track, {-46, -22}, {160, 44});
  // Fully transparent, yet it gives the strip a surface to touch, since the bar, fill and knob
  // drawn over it all ignore touches.
  track->AddComponent<eng::Image>()->color = {0, 0, 0, 0};
  eng::Object* bar = UiObject(world(), "Bar", &track->transform());
  // The strip is 44 high, so taking off 30 leaves a bar 14 high.
  Stretch(bar)->sizeDelta = {0, -30};
  bar->AddComponent<eng::Image>()->color = Hex(0x1b2230);
  bar->GetComponent<eng::Image>()->raycastTarget = false;
  eng::Object* fill = UiObject(world(), "Fill", &track->transform());
  eng::RectTransform* fillRect = Stretch(fill);
  fillRect->sizeDelta = {0, -30};
  fill->AddComponent<eng::Image>()->color = Hex(0x6fc36f);
  fill->GetComponent<eng::Image>()->raycastTarget = false;
  eng::Object* handle = UiObject(world(), "Handle", &track->transform());
  eng::RectTransform* handleRect = Stretch(handle);
  handleRect->sizeDelta = {24, -16};
  auto* knob = handle->AddComponent<eng::Image>();
  knob->sprite = eng::Sprite::Find("knob");
  knob->raycastTarget = false;
  auto* slider = track->AddComponent<eng::Slider>();
  slider->fillRect = fillRect;
  slider->handleRect = handleRect;
  // Set before the listener is added, so building the row does not count as a change by the
  // player.
  slider->value = settings_.*field;
  slider->onValueChanged.AddListener([this, field](float v) {
    // The small tolerance stops a value that settings_ already holds from being applied and stored
    // again. Dragged values are kept as they are, without snapping to tenths.
    if (std::fabs(settings_.*field - v) > 1e-4f) Change([field, v](Settings& s) { s.*field = v; });
  });
  // Lets RefreshTexts move the slider when the buttons change the same field.
  sliders_.push_back({slider, field});
  eng::Text* value = MakeText(r, "Percent", {320, 0}, {70, 44}, 20, eng::TextAnchor::MiddleRight);
  WhenNarrow(&value->gameObject(), {140, -22}, {70, 44});
  values_.push_back({value, [this, field] { return Percent(settings_.*field); }});
}

void PauseMenu::ChoiceRow(eng::Transform* panel, const char* key, float y, const char* en, const char* ru,
                          std::function<void(Settings&)> next) {
  eng::Object* row = UiObject(world(), key, panel);
  Rect(row, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, y}, {720, 48});
  WhenNarrow(row, {0, NarrowRowY(y)}, kNarrowRow);
  eng::Transform* r = &row->transform();
  eng::Text* label = MakeText(r, "Label", {-200, 0}, {300, 44}, 22, eng::TextAnchor::MiddleLeft);
  WhenNarrow(&label->gameObject(), {0, 22}, {340, 40});
  Translate(label, en, ru);
  // A click runs `next` through Change, which then refreshes the label registered below, so the
  // handler sets no text itself.
  eng::Object* b = MakeButton(r, "Value", {185, 0}, {280, 44}, [this, next] { Change(next); }, kButton);
  WhenNarrow(b, {0, -22}, {340, 44});
  eng::Text* t = MakeText(&b->transform(), "Label", {0, 0}, {280, 44}, 22, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&t->gameObject(), {0, 0}, {340, 44});
  // Held as a string so that the comparisons below go by content. The key serves as the row's
  // object name and also selects its text; a key without a branch here shows an empty value.
  std::string k = key;
  values_.push_back({t, [this, k]() -> std::string {
                       const Settings& s = settings_;
                       if (k == Settings::kLanguage) {
                         switch (s.language) {
                           case LanguageChoice::English: return "English";
                           case LanguageChoice::Russian: return "Русский";
                           default: return Tr("System", "Системный");
                         }
                       }
                       if (k == Settings::kFullscreen) return OnOff(s.fullscreen);
                       if (k == Settings::kBloodOn) return OnOff(s.bloodOn);
                       if (k == Settings::kShowFps) return OnOff(s.showFps);
                       if (k == Settings::kUiScale) return std::to_string(static_cast<int>(std::lround(s.uiScale * 100))) + "%";
                       if (k == Settings::kFrameCap)
                         return s.frameCap > 0 ? std::to_string(s.frameCap) : Tr("No limit", "Без ограничения");
                       return "";
                     }});
}

void PauseMenu::BuildSettings(eng::Transform* root) {
  eng::Object* screen = Panel(root, "SettingsMenu", {800, 640}, "Settings", "Настройки", kNarrowSettings);
  settingsMenu_ = screen;
  eng::Transform* panel = screen->transform().Find("Panel");
  // Each later row lowers y by 52 in its own call, so nine rows run from 210 to -206. These steps
  // also place the narrow layout, because NarrowRowY derives the row number from them.
  float y = kSettingsTop;
  const float dy = -kSettingsStep;
  VolumeRow(panel, Settings::kMasterVolume, y, "Master volume", "Общая громкость", &Settings::masterVolume);
  VolumeRow(panel, Settings::kMusicVolume, y += dy, "Music", "Музыка", &Settings::musicVolume);
  VolumeRow(panel, Settings::kEffectsVolume, y += dy, "Effects", "Звуки", &Settings::effectsVolume);
  ChoiceRow(panel, Settings::kLanguage, y += dy, "Language", "Язык", [](Settings& s) {
    // Cycles System, English, Russian and back to System.
    s.language = s.language == LanguageChoice::System    ? LanguageChoice::English
                 : s.language == LanguageChoice::English ? LanguageChoice::Russian
                                                         : LanguageChoice::System;
  });
  ChoiceRow(panel, Settings::kFullscreen, y += dy, "Fullscreen", "Полный экран",
            [](Settings& s) { s.fullscreen = !s.fullscreen; });
  ChoiceRow(panel, Settings::kUiScale, y += dy, "Interface scale", "Масштаб интерфейса",
            [](Settings& s) { s.uiScale = NextOf(Settings::UiScales(), s.uiScale); });
  ChoiceRow(panel, Settings::kBloodOn, y += dy, "Blood", "Кровь", [](Settings& s) { s.bloodOn = !s.bloodOn; });
  ChoiceRow(panel, Settings::kShowFps, y += dy, "Show FPS", "Показывать FPS",
            [](Settings& s) { s.showFps = !s.showFps; });
  ChoiceRow(panel, Settings::kFrameCap, y += dy, "Frame rate cap", "Ограничение кадров",
            [](Settings& s) { s.frameCap = NextOf(Settings::FrameCaps(), s.frameCap); });
  eng::Object* back = MakeButton(panel, "Back", {0, -265}, {260, 56}, [this] { CloseSettings(); }, kButton);
  // 45 above the panel's lower edge: -517 + 45 = -472. The button reaches up to -444, just under
  // the last row, which ends at -429.
  WhenNarrow(back, {0, -kNarrowSettings.y / 2 + 45}, {260, 56});
  Translate(MakeText(&back->transform(), "Label", {0, 0}, {260, 56}, 24, eng::TextAnchor::MiddleCenter), "Back",
            "Назад");
}

void PauseMenu::RefreshTexts() {
  // Widgets are reached through references that may have gone empty, so each is tested before use.
  for (auto& l : labels_)
    if (auto* t = l.text.get()) t->SetText(Tr(l.english, l.russian));
  for (auto& [text, make] : values_)
    if (auto* t = text.get()) t->SetText(make());
  // Sliders are moved without notifying, since a notification would lead back into Change, which
  // calls this method. The tolerance leaves the slider being dragged alone, as its value already
  // matches.
  for (auto& [slider, field] : sliders_)
    if (auto* s = slider.get(); s && std::fabs(s->value - settings_.*field) > 1e-4f) s->SetValueWithoutNotify(settings_.*field);
}

}  // namespace game
