// The pause menu's saves screen: "Save" keeps the sandbox under the next
// free "Sandbox N", the list shows each save with its picture and date
// (newest first, a page at a time), and each row loads or deletes its save.
// A save the game cannot read is shown greyed with the reason and offers
// neither: the file stays exactly as it is.
#include <algorithm>
#include <map>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/persistence/sandbox_saves.hpp"
#include "game/ui/pause_menu.hpp"

namespace game {
namespace {

// BuildSaves creates this many rows once, and RefreshSaves refills the same rows for each page.
// Both positions and page arithmetic depend on it: a fifth wide row would be centred at y = -244
// and cover the footer at -250.
constexpr int kRowsPerPage = 4;
constexpr double kDeleteConfirmSeconds = 4;
constexpr float kRowHeight = 88;
const eng::Color kRow{0.18f, 0.22f, 0.30f, 1};
const eng::Color kRowUnreadable{0.25f, 0.25f, 0.25f, 1};
const eng::Color kGreyText{0.62f, 0.62f, 0.62f, 1};
const eng::Color kLoad{0.24f, 0.44f, 0.69f, 1};
const eng::Color kDelete{0.64f, 0.23f, 0.23f, 1};

// Anchors and pivot all sit at the centre, so `at` is the offset between the two centres and
// sizeDelta is the plain size. A row at y = 140 in the 620-tall panel has its centre 170 below the
// panel's top edge.
eng::Object* Placed(eng::World& w, const std::string& name, eng::Transform* parent, eng::Vec2 at, eng::Vec2 size) {
  eng::Object* o = w.CreateObject(name, parent);
  o->SetLayer(eng::World::LayerByName("UI"));
  auto* r = o->AddComponent<eng::RectTransform>();
  r->anchorMin = r->anchorMax = r->pivot = {0.5f, 0.5f};
  r->anchoredPosition = at;
  r->sizeDelta = size;
  return o;
}

constexpr int kMaxThumbnailSide = 1024;

// A save's picture as a sprite, read again only when the file changed.
std::shared_ptr<eng::Sprite> Thumbnail(const std::string& path) {
  static std::map<std::string, std::pair<std::string, std::shared_ptr<eng::Sprite>>> cache;
  std::string bytes, error;
  eng::ReadLimits limits;
  // At most 1 MiB (1048576 bytes) is accepted. An empty path, a failed read or a larger file gives
  // no sprite, and the row then shows a grey box.
  limits.maxBytes = 1u << 20;
  if (path.empty() || eng::ReadFileBounded(path, bytes, error, limits) != eng::ReadResult::Ok) return nullptr;
  // The header says how big the picture decodes; a thumbnail the game made
  // is 160×90, and a 109 KB file may claim 30000×30000 pixels (gigabytes).
  int width = 0, height = 0;
  if (!eng::Sprite::PngPixelSize(bytes, width, height) || width > kMaxThumbnailSide || height > kMaxThumbnailSide) {
    eng::Log::Warning("Sandbox thumbnail " + path + " left out: not a PNG of at most " +
                      std::to_string(kMaxThumbnailSide) + " pixels a side");
    return nullptr;
  }
  // The file is read on each call; what the cache saves is building a new sprite. A new path gets
  // an empty entry here, whose null sprite fails the test below, and changed bytes under a known
  // path replace the entry.
  auto& slot = cache[path];
  if (slot.second && slot.first == bytes) return slot.second;
  auto s = std::make_shared<eng::Sprite>();
  s->name = "thumbnail " + path;
  s->file = path;
  // The encoded PNG bytes go into `svg`. This copy has to come before `bytes` is moved into the
  // cache slot below.
  s->svg = bytes;
  // The sprite takes the standard thumbnail size whatever the PNG header reported, so a 320×180
  // file is still laid out as 160×90.
  s->pixelSize = {static_cast<float>(SandboxSaves::kThumbnailWidth), static_cast<float>(SandboxSaves::kThumbnailHeight)};
  s->size = s->pixelSize / s->pixelsPerUnit;
  slot = {std::move(bytes), s};
  return s;
}

}  // namespace

void PauseMenu::BuildSaves(eng::Transform* root) {
  // On a narrow canvas: 396 wide, 880 tall, rows 360 x 140 in two lines.
  eng::Object* screen = Panel(root, "SavesMenu", {780, 620}, "Saves", "Сохранения", {396, 880});
  savesMenu_ = screen;
  // Panel returns the whole screen, dim layer included. The controls belong under its child
  // "Panel", which is also part of the paths the input scripts click.
  eng::Transform* panel = screen->transform().Find("Panel");
  eng::Object* save = MakeButton(panel, "Save", {-150, 215}, {300, 60}, [this] { SaveNew(); }, kLoad);
  WhenNarrow(save, {0, 315}, {300, 60});
  Translate(MakeText(&save->transform(), "Label", {0, 0}, {300, 60}, 24, eng::TextAnchor::MiddleCenter),
            "Save the sandbox", "Сохранить песочницу");
  savesStatus_ = MakeText(panel, "Status", {180, 215}, {340, 60}, 18, eng::TextAnchor::MiddleLeft);
  WhenNarrow(&savesStatus_->gameObject(), {0, 262}, {360, 36});
  // A first visit shows an empty list; say what the screen is for.
  savesEmpty_ = MakeText(panel, "Empty", {0, 60}, {640, 80}, 20, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&savesEmpty_->gameObject(), {0, 150}, {360, 120});
  savesEmpty_->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
  savesEmpty_->color = kGreyText;
  for (int i = 0; i < kRowsPerPage; ++i) {
    SaveRow r;
    // Wide rows step by 96, giving centres at 140, 44, -52 and -148. The last one ends at -192,
    // above the footer, whose top is at -222. The narrow rows step by 148 from 170 and end at
    // -344, above a footer top of -372.
    float y = 140 - i * (kRowHeight + 8);
    eng::Object* row = Placed(world(), "Row" + std::to_string(i), panel, {0, y}, {720, kRowHeight});
    WhenNarrow(row, {0, 170.0f - 148.0f * static_cast<float>(i)}, {360, 140});
    r.row = row;
    r.background = row->AddComponent<eng::Image>();
    r.background->sprite = eng::Sprite::Find("button");
    r.background->type = eng::ImageType::Sliced;
    r.background->raycastTarget = false;
    // Across the 720-wide row the parts run from the left: picture -354 to -226, texts -210 to
    // 150, Load 157 to 287, Delete 294 to 338. Widening one means moving its neighbours.
    eng::Object* thumb = Placed(world(), "Thumbnail", &row->transform(), {-290, 0}, {128, 72});
    WhenNarrow(thumb, {-116, 28}, {128, 72});
    r.thumbnail = thumb->AddComponent<eng::Image>();
    r.thumbnail->preserveAspect = true;
    r.thumbnail->raycastTarget = false;
    r.name = MakeText(&row->transform(), "Name", {-30, 16}, {360, 34}, 22, eng::TextAnchor::MiddleLeft);
    WhenNarrow(&r.name->gameObject(), {64, 44}, {220, 34});
    r.detail = MakeText(&row->transform(), "Detail", {-30, -18}, {360, 30}, 16, eng::TextAnchor::MiddleLeft);
    WhenNarrow(&r.detail->gameObject(), {64, 10}, {220, 30});
    r.detail->horizontalOverflow = eng::HorizontalWrapMode::Wrap;
    // The handler captures the row's index and looks up the id when clicked, so it loads whichever
    // save the row shows by then. A reference to `r` would dangle, because `r` is moved into
    // saveRows_ at the end of each pass.
    r.load = MakeButton(&row->transform(), "Load", {222, 0}, {130, 56}, [this, i] {
      std::string error;
      if (SandboxSaves::Load(world(), saveRows_[i].id, &error)) {
        Close();
      } else {
        savesStatus_->SetText(error);
      }
    }, kLoad);
    WhenNarrow(r.load.get(), {-85, -42}, {170, 50});
    eng::Text* loadLabel = MakeText(&r.load->transform(), "Label", {0, 0}, {130, 56}, 20, eng::TextAnchor::MiddleCenter);
    WhenNarrow(&loadLabel->gameObject(), {0, 0}, {170, 50});
    Translate(loadLabel, "Load", "Загрузить");
    // A save cannot come back: the first tap asks, a second one soon after deletes.
    r.remove = MakeButton(&row->transform(), "Delete", {316, 0}, {44, 56}, [this, i] {
      // Unscaled time keeps running while the open menu holds its pause, so the confirmation can
      // still expire.
      const double now = world().time.unscaledTime;
      if (deleteArmed_ != i || now > deleteArmedUntil_) {
        // The refresh must come first: it clears deleteArmed_ and rewrites the visible rows, which
        // removes a warning left on another row. Run after the lines below, it would undo the
        // arming and its text. A tap at 10 s arms the row up to 14 s; a tap at 14.5 s only arms it
        // again.
        RefreshSaves();
        deleteArmed_ = i;
        deleteArmedUntil_ = now + kDeleteConfirmSeconds;
        SaveRow& row = saveRows_[static_cast<size_t>(i)];
        row.detail->color = eng::Color{1, 0.6f, 0.5f, 1};
        row.detail->SetText(Tr("Tap × again to delete this save", "Нажмите × ещё раз, чтобы удалить"));
        return;
      }
      deleteArmed_ = -1;
      std::string error;
      // The refresh that follows leaves the status line alone, so an error written here stays
      // readable.
      if (!SandboxSaves::Delete(saveRows_[i].id, &error)) savesStatus_->SetText(error);
      RefreshSaves();
    }, kDelete);
    WhenNarrow(r.remove.get(), {100, -42}, {140, 50});
    eng::Text* cross = MakeText(&r.remove->transform(), "Label", {0, 2}, {44, 56}, 26, eng::TextAnchor::MiddleCenter);
    WhenNarrow(&cross->gameObject(), {0, 2}, {140, 50});
    cross->SetText("×");
    saveRows_.push_back(std::move(r));
  }
  // Only the lower end is clamped here; RefreshSaves knows the number of saves and clamps the
  // upper end. The buttons capture this lambda by value because it is a local that ends with
  // BuildSaves.
  auto page = [this](int delta) {
    savesPageIndex_ = std::max(0, savesPageIndex_ + delta);
    RefreshSaves();
  };
  // The footer: wide at y = -250, narrow along the bottom of the 880-tall panel.
  eng::Object* prev = MakeButton(panel, "Prev", {-250, -250}, {70, 56}, [page] { page(-1); }, kLoad);
  WhenNarrow(prev, {-145, -400}, {60, 56});
  eng::Text* prevLabel = MakeText(&prev->transform(), "Label", {0, 0}, {70, 56}, 26, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&prevLabel->gameObject(), {0, 0}, {60, 56});
  prevLabel->SetText("<");
  savesPage_ = MakeText(panel, "Page", {-150, -250}, {120, 56}, 20, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&savesPage_->gameObject(), {-80, -400}, {64, 56});
  eng::Object* next = MakeButton(panel, "Next", {-50, -250}, {70, 56}, [page] { page(1); }, kLoad);
  WhenNarrow(next, {-15, -400}, {60, 56});
  eng::Text* nextLabel = MakeText(&next->transform(), "Label", {0, 0}, {70, 56}, 26, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&nextLabel->gameObject(), {0, 0}, {60, 56});
  nextLabel->SetText(">");
  eng::Object* back = MakeButton(panel, "Back", {210, -250}, {260, 56}, [this] { CloseSaves(); }, kLoad);
  WhenNarrow(back, {105, -400}, {150, 56});
  eng::Text* backLabel = MakeText(&back->transform(), "Label", {0, 0}, {260, 56}, 24, eng::TextAnchor::MiddleCenter);
  WhenNarrow(&backLabel->gameObject(), {0, 0}, {150, 56});
  Translate(backLabel, "Back", "Назад");
}

void PauseMenu::OpenSaves() {
  // The saves screen opens before the menu closes, so the pause passes from one to the other
  // without a gap. CloseSaves keeps the same order in reverse.
  if (savesMenu_) savesMenu_->SetActive(true);
  if (menu_) menu_->SetActive(false);
  if (savesStatus_) savesStatus_->SetText("");
  // Must be reset before RefreshSaves, which fills the rows from this index.
  savesPageIndex_ = 0;
  RefreshTexts();
  RefreshSaves();
  ScrollToTop(savesMenu_.get());
}

void PauseMenu::CloseSaves() {
  if (menu_) menu_->SetActive(true);
  if (savesMenu_) savesMenu_->SetActive(false);
}

void PauseMenu::SaveNew() {
  std::string name = SandboxSaves::DefaultName(Tr("Sandbox", "Песочница"));
  std::string error;
  bool ok = SandboxSaves::Save(world(), name, &error);
  if (savesStatus_) savesStatus_->SetText(ok ? Tr("Saved: ", "Сохранено: ") + name : error);
  // The list is newest first, so the first page is where the new save appears. The page is reset
  // after a failed save too.
  savesPageIndex_ = 0;
  RefreshSaves();
}

void PauseMenu::RefreshSaves() {
  // The armed value is a row number, not a save id. After a page change or a deletion the same row
  // may hold another save, so each refresh disarms it.
  deleteArmed_ = -1;
  std::vector<SandboxSaveInfo> saves = SandboxSaves::List();
  // Rounds up, with one page even for an empty list: 0 saves give 1, 4 give 1, 9 give 3.
  int pages = std::max(1, static_cast<int>((saves.size() + kRowsPerPage - 1) / kRowsPerPage));
  // Deleting the only save on the last page lands here: with 5 saves on page 2, removing the fifth
  // leaves one page and the index falls from 1 to 0.
  savesPageIndex_ = std::min(savesPageIndex_, pages - 1);
  if (savesPage_) savesPage_->SetText(std::to_string(savesPageIndex_ + 1) + " / " + std::to_string(pages));
  if (savesEmpty_) {
    // The hint lies across the first two rows, so it is shown only when the list is empty and the
    // rows are hidden.
    savesEmpty_->gameObject().SetActive(saves.empty());
    savesEmpty_->SetText(Tr("No saves yet: \"Save the sandbox\" keeps it as it is now.",
                            "Сохранений пока нет: «Сохранить песочницу» запомнит её как есть."));
  }
  for (int i = 0; i < static_cast<int>(saveRows_.size()); ++i) {
    SaveRow& r = saveRows_[i];
    // With 9 saves, page index 2 and row 0 give entry 8, the last one; row 1 gives 9, which is
    // past the end, so that row is hidden.
    size_t at = static_cast<size_t>(savesPageIndex_ * kRowsPerPage + i);
    bool shown = at < saves.size();
    if (r.row) r.row->SetActive(shown);
    // A hidden row keeps its old id and texts; they are overwritten before it is shown again.
    if (!shown) continue;
    const SandboxSaveInfo& s = saves[at];
    r.id = s.id;
    r.background->color = s.readable ? kRow : kRowUnreadable;
    r.name->SetText(s.name);
    r.name->color = s.readable ? eng::Color::White() : kGreyText;
    r.detail->color = s.readable ? kGreyText : eng::Color{0.9f, 0.55f, 0.45f, 1};
    r.detail->SetText(s.readable ? s.date + "  ·  " + std::to_string(s.items) + Tr(" items", " предм.")
                                 : Tr("Cannot be loaded: ", "Не загружается: ") + s.reason);
    // The picture of an unreadable save is not even read. Without a sprite the tint below turns
    // dark grey, while white leaves a real picture's colours unchanged.
    auto sprite = s.readable ? Thumbnail(s.thumbnail) : nullptr;
    r.thumbnail->sprite = sprite;
    r.thumbnail->color = sprite ? eng::Color::White() : eng::Color{0.3f, 0.3f, 0.3f, 1};
    r.load->SetActive(s.readable);
    r.remove->SetActive(s.readable);
  }
}

}  // namespace game
