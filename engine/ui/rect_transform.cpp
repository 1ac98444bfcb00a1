/*
 * Turns anchors, pivots and sizes into rectangles, and turns those into Transform positions.
 * UISystem starts a pass twice a frame. Each root canvas then walks its tree from the top, so an
 * element reads its parent's finished rectangle, and a second walk numbers the graphics for
 * drawing. Setters take a shorter path through the same Recompute for one branch. The pair
 * written_ and hasWritten_ links the passes: it records the last position stored in the Transform,
 * so a different value is recognised as a move made by code. The scale factor of the root canvas
 * converts between pixels and canvas units throughout.
 */
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/camera/camera.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"

namespace eng {

const std::vector<std::pair<const char*, TextAnchor>>& EnumNames<TextAnchor>::Table() {
  static const std::vector<std::pair<const char*, TextAnchor>> t = {
      {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
      {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
      {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
      {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
      {"LowerRight", TextAnchor::LowerRight}};
  return t;
}
const std::vector<std::pair<const char*, RenderMode>>& EnumNames<RenderMode>::Table() {
  static const std::vector<std::pair<const char*, RenderMode>> t = {
      {"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
      {"WorldSpace", RenderMode::WorldSpace}};
  return t;
}
const std::vector<std::pair<const char*, ScaleMode>>& EnumNames<ScaleMode>::Table() {
  static const std::vector<std::pair<const char*, ScaleMode>> t = {
      {"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}};
  return t;
}
const std::vector<std::pair<const char*, ScreenMatchMode>>& EnumNames<ScreenMatchMode>::Table() {
  static const std::vector<std::pair<const char*, ScreenMatchMode>> t = {
      {"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
      {"Expand", ScreenMatchMode::Expand},
      {"Shrink", ScreenMatchMode::Shrink}};
  return t;
}

// Relies on the enumerators running in rows of three from the upper left. MiddleRight is 5: 5 % 3
// = 2 gives x = 1, and 5 / 3 = 1 gives y = 0.5. Reordering TextAnchor would break this.
Vec2 TextAnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return {(i % 3) * 0.5f, 1.0f - (i / 3) * 0.5f};
}

// RectTransform ---------------------------------------------------------------

void RectTransform::Describe(TypeInfo& t) {
  t.field("anchorMin", &RectTransform::anchorMin);
  t.field("anchorMax", &RectTransform::anchorMax);
  t.field("pivot", &RectTransform::pivot);
  t.field("anchoredPosition", &RectTransform::anchoredPosition);
  t.field("sizeDelta", &RectTransform::sizeDelta);
  t.method("SetAnchoredPositionX", &RectTransform::SetAnchoredPositionX);
  t.method("SetAnchoredPositionY", &RectTransform::SetAnchoredPositionY);
}

RectTransform* RectTransform::Of(Object& o) {
  if (auto* r = o.GetComponent<RectTransform>()) return r;
  return o.AddComponent<RectTransform>();
}

void RectTransform::Awake() {
  // A canvas root waits for the layout pass: code that adds a Canvas usually
  // sets its render mode right after, and the mode decides who places it.
  if (!gameObject().GetComponent<Canvas>()) Recompute();
}

// With hasWritten_ cleared, the local position under the new parent is not mistaken for a code
// move. If the new parent has no RectTransform, Recompute reads anchoredPosition from the
// Transform instead.
void RectTransform::OnParentChanged() {
  // A re-parented element keeps its layout settings in the new parent.
  hasWritten_ = false;
  Recompute();
}

// Looks at the direct parent only. A plain object in between gives null, and the element is then
// placed by its Transform.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform().parent();
  return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

// The climb goes on after a match, so the outermost enabled canvas wins and disabled ones are
// skipped.
Canvas* RectTransform::canvas() const {
  Canvas* found = nullptr;
  for (Object* o = &gameObject(); o; o = o->parentObject())
    if (auto* c = o->GetComponent<Canvas>())
      if (c->enabled()) found = c;
  return found;
}

// The pivot position is a fixed offset plus anchoredPosition, so a move of the Transform carries
// over one to one: written at x = 10 and tweened to 15, anchoredPosition.x grows by 5. The
// tolerance keeps rounding noise from piling up as moves.
void RectTransform::AdoptCodeMoves() {
  if (!hasWritten_) return;
  Vec2 lp = transform().localPosition().xy();
  Vec2 d = lp - written_;
  if (std::fabs(d.x) > 1e-4f || std::fabs(d.y) > 1e-4f) {
    anchoredPosition += d;
    // Setters call this and then Recompute calls it again; without this line the same move would
    // be added twice.
    written_ = lp;
  }
}

void RectTransform::Recompute() {
  Transform& tr = transform();
  AdoptCodeMoves();
  computed_ = true;
  Canvas* own = gameObject().GetComponent<Canvas>();
  // This branch overwrites the root's anchors, position and size on each pass, so values authored
  // there have no effect while the canvas is in screen space.
  if (own && own->enabled() && own->isRootCanvas() && own->screenSpace()) {
    // The screen drives a screen-space root: it covers the screen in canvas units.
    const ScreenState& s = world().screen;
    // scaleFactor() falls back to 1 for zero or non-finite scales, so the division holds. A
    // 1920x1080 screen at factor 2 gives a canvas of 960x540 units.
    float k = own->scaleFactor();
    Vec2 size{s.width / k, s.height / k};
    rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    anchorMin = anchorMax = {0, 0};
    sizeDelta = size;
    // Putting the pivot at this point lands the rectangle's lower-left corner on the canvas
    // origin. The world position is compared and set, not the local one, because the root may sit
    // under another object.
    anchoredPosition = {pivot.x * size.x, pivot.y * size.y};
    Vec3 p = tr.position();
    if (p.x != anchoredPosition.x || p.y != anchoredPosition.y) tr.SetPosition(Vec3(anchoredPosition, p.z));
    if (tr.localScale().x != 1 || tr.localScale().y != 1) tr.SetLocalScale({1, 1, tr.localScale().z});
    hasWritten_ = false;  // should it turn world-space, its Transform places it
    return;
  }
  RectTransform* parent = parentRect();
  // A child can get here before its parent has been worked out, for instance from its own Awake;
  // the default rectangle would then be used as if it were real.
  if (parent && !parent->computed_) parent->Recompute();
  if (!parent && !hasWritten_) {
    // Without a parent rectangle the Transform places the element.
    anchoredPosition = tr.localPosition().xy();
  }
  // An empty parent rectangle makes both anchor points zero, so the size is sizeDelta and the
  // pivot lands on anchoredPosition.
  Rect pr = parent ? parent->rect_ : Rect{};
  // The parent's rectangle is relative to its pivot, which is the origin of the child's local
  // position. Example: a parent spanning x from -100 to 100, anchors 0 and 1, pivot 0.5,
  // sizeDelta.x -20 and anchoredPosition.x 0 give span 200, size 180, pivot at 0 and a rectangle
  // from -90 to 90.
  Vec2 amin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
  Vec2 amax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
  Vec2 span = amax - amin;
  Vec2 size = span + sizeDelta;
  Vec2 pivotPos{amin.x + span.x * pivot.x + anchoredPosition.x, amin.y + span.y * pivot.y + anchoredPosition.y};
  rect_ = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
  Vec3 lp = tr.localPosition();
  if (lp.x != pivotPos.x || lp.y != pivotPos.y) tr.SetLocalPosition(Vec3(pivotPos, lp.z));
  written_ = pivotPos;
  hasWritten_ = true;
}

// The order matters: the fitter may change the size, the group places children inside the final
// size, and only then do the children update their own branches. AdaptiveRect and FitInParent are
// not applied here but in LayoutTree.
void RectTransform::ForceUpdateRectTransforms() {
  Recompute();
  if (auto* f = gameObject().GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
  if (auto* g = gameObject().GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout();
  for (auto* c : transform().children())
    if (auto* r = c->gameObject().GetComponent<RectTransform>()) r->ForceUpdateRectTransforms();
}

// A pending code move must be adopted before the new value is stored. Otherwise, with 10 written
// and the Transform moved to 15, setting 100 would end at 105 once Recompute adopted the move.
void RectTransform::SetAnchoredPosition(Vec2 p) {
  AdoptCodeMoves();
  anchoredPosition = p;
  ForceUpdateRectTransforms();
}
void RectTransform::SetSizeDelta(Vec2 s) {
  AdoptCodeMoves();
  sizeDelta = s;
  ForceUpdateRectTransforms();
}
void RectTransform::SetAnchors(Vec2 mn, Vec2 mx) {
  AdoptCodeMoves();
  anchorMin = mn;
  anchorMax = mx;
  ForceUpdateRectTransforms();
}
// anchoredPosition is kept, so the rectangle shifts around the pivot: at width 100 with both
// anchors on one point, going from pivot.x 0.5 to 0 moves it 50 units right.
void RectTransform::SetPivot(Vec2 p) {
  AdoptCodeMoves();
  pivot = p;
  ForceUpdateRectTransforms();
}
// Moves the lower-left corner and leaves offsetMax as it was. With pivot 0.5, position 0 and size
// 100 the offsets are -50 and 50; setting -30 gives d = 20, size 80 and position 10, so the
// offsets become -30 and 50.
void RectTransform::SetOffsetMin(Vec2 v) {
  AdoptCodeMoves();
  Vec2 d = v - offsetMin();
  sizeDelta -= d;
  anchoredPosition += Vec2{d.x * (1 - pivot.x), d.y * (1 - pivot.y)};
  ForceUpdateRectTransforms();
}

// The mirror of SetOffsetMin: the position shifts by the pivot's share of the change, which keeps
// offsetMin fixed.
void RectTransform::SetOffsetMax(Vec2 v) {
  AdoptCodeMoves();
  Vec2 d = v - offsetMax();
  sizeDelta += d;
  anchoredPosition += Vec2{d.x * pivot.x, d.y * pivot.y};
  ForceUpdateRectTransforms();
}

void RectTransform::DriveByLayout(Vec2 ap, Vec2 sz) {
  // The size is saved on the first call only, before sizeDelta is overwritten. Later calls would
  // save a size the group itself had set.
  if (!driven_) {
    baseSize_ = size();
    driven_ = true;
  }
  // Makes Recompute skip adoption, so the group's placement wins over a tween on the same element.
  hasWritten_ = false;
  anchorMin = anchorMax = {0, 1};
  anchoredPosition = ap;
  sizeDelta = sz;
  Recompute();
}

// Solves size = span + sizeDelta for sizeDelta. In a parent 200 wide with anchors 0 and 1, asking
// for 150 stores -50. With updateChildren off, the caller has to bring the descendants up to date.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float sz, bool updateChildren) {
  AdoptCodeMoves();
  RectTransform* parent = parentRect();
  Rect pr = parent ? parent->rect_ : Rect{};
  float span = axis == 0 ? (anchorMax.x - anchorMin.x) * pr.w : (anchorMax.y - anchorMin.y) * pr.h;
  if (axis == 0) sizeDelta.x = sz - span;
  else sizeDelta.y = sz - span;
  if (updateChildren) ForceUpdateRectTransforms();
  else Recompute();
}

void RectTransform::GetWorldCorners(Vec2 out[4]) const {
  const Transform& tr = transform();
  out[0] = tr.TransformPoint({rect_.x, rect_.y});
  out[1] = tr.TransformPoint({rect_.x, rect_.y + rect_.h});
  out[2] = tr.TransformPoint({rect_.x + rect_.w, rect_.y + rect_.h});
  out[3] = tr.TransformPoint({rect_.x + rect_.w, rect_.y});
}

// Reads p[0] unconditionally, so n must be at least 1.
static Rect Bounds(const Vec2* p, int n) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, p[i].x);
    x1 = std::max(x1, p[i].x);
    y0 = std::min(y0, p[i].y);
    y1 = std::max(y1, p[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect RectTransform::worldRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  return Bounds(c, 4);
}

Rect RectTransform::screenRect() const {
  Vec2 c[4];
  GetWorldCorners(c);
  if (Canvas* cv = canvas())
    for (auto& p : c) p = cv->CanvasToScreen(p);
  return Bounds(c, 4);
}

// Without a canvas the point is taken as already being in canvas space. On failure `local` is left
// untouched.
bool RectTransform::ScreenToLocal(Vec2 screen, Vec2& local) const {
  Vec2 cp = screen;
  if (Canvas* cv = canvas())
    if (!cv->ScreenToCanvas(screen, cp)) return false;
  local = transform().InverseTransformPoint(cp);
  return true;
}

// Testing in local units respects rotation and scale, where screenRect() would also accept the
// empty corners of a turned element's bounding box.
bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  return ScreenToLocal(screen, l) && rect_.Contains(l);
}

// Canvas -----------------------------------------------------------------------

void Canvas::Describe(TypeInfo& t) {
  t.field("renderMode", &Canvas::renderMode);
  t.field("sortingOrder", &Canvas::sortingOrder);
}

void Canvas::Awake() {
  UISystem::Install(world());
  RectTransform::Of(gameObject());
}

// Tests the ancestors only, so a disabled canvas can still answer true; callers check
// isActiveAndEnabled as well.
bool Canvas::isRootCanvas() const {
  for (Object* o = gameObject().parentObject(); o; o = o->parentObject())
    if (auto* c = o->GetComponent<Canvas>())
      if (c->enabled()) return false;
  return true;
}

Canvas* Canvas::rootCanvas() const {
  Canvas* found = const_cast<Canvas*>(this);
  for (Object* o = gameObject().parentObject(); o; o = o->parentObject())
    if (auto* c = o->GetComponent<Canvas>())
      if (c->enabled()) found = c;
  return found;
}

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  if (!root->screenSpace()) return 1;
  // Only the root's scaler counts; one on a nested canvas has no effect.
  auto* s = root->gameObject().GetComponent<CanvasScaler>();
  if (!s || !s->enabled()) return 1;
  const ScreenState& sc = world().screen;
  float k = s->ScaleFor(static_cast<float>(sc.width), static_cast<float>(sc.height), sc.pixelRatio);
  return k > 1e-6f && std::isfinite(k) ? k : 1;
}

bool Canvas::ScreenToCanvas(Vec2 screen, Vec2& out) const {
  const Canvas* root = rootCanvas();
  if (root->screenSpace()) {
    out = screen / scaleFactor();
    return true;
  }
  Camera* cam = Camera::main();
  if (!cam) return false;
  Ray r = cam->ScreenPointToRay(Vec3(screen, 0));
  // Intersects the camera ray with the plane at the root's z. A ray starting at z = -10 with
  // direction z = 1 meets a canvas at z = 0 at t = 10; a ray parallel to the plane has no such
  // point.
  float z = root->transform().position().z;
  if (std::fabs(r.direction.z) < 1e-6f) return false;
  float t = (z - r.origin.z) / r.direction.z;
  out = {r.origin.x + r.direction.x * t, r.origin.y + r.direction.y * t};
  return true;
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const Canvas* root = rootCanvas();
  if (root->screenSpace()) return p * scaleFactor();
  Camera* cam = Camera::main();
  if (!cam) return p;
  return cam->WorldToScreenPoint(Vec3(p, root->transform().position().z)).xy();
}

namespace {

// Whether an element is active is carried down the walk: asking each one
// would climb to the root again for every element of the interface.
void LayoutTree(Transform& t, bool parentActive, bool activeOnly) {
  Object& o = t.gameObject();
  const bool active = parentActive && o.activeSelf();
  if (activeOnly && !active) return;
  if (auto* rt = o.GetComponent<RectTransform>()) {
    FitInParent* fit = active ? o.GetComponent<FitInParent>() : nullptr;
    if (fit && !fit->enabled()) fit = nullptr;
    // Undo comes first so that Adapt and Recompute work on the element's own settings. SetLayout
    // comes last because both fitters can still change the rectangle it fills.
    if (fit) fit->Undo();
    if (active)
      if (auto* a = o.GetComponent<AdaptiveRect>(); a && a->enabled()) a->Adapt();
    rt->Recompute();
    if (active) {
      if (auto* f = o.GetComponent<ContentSizeFitter>(); f && f->enabled()) f->Fit();
      if (fit) fit->Fit();
      if (auto* g = o.GetComponent<LayoutGroup>(); g && g->enabled()) g->SetLayout();
    }
  }
  for (auto* c : t.children()) LayoutTree(*c, active, activeOnly);
}

bool HiddenMaskGraphic(const Object& o) {
  auto* m = o.GetComponent<Mask>();
  return m && m->isActiveAndEnabled() && !m->showMaskGraphic;
}

}  // namespace

void Canvas::UpdateLayout(bool activeOnly) {
  const Object* parent = gameObject().parentObject();
  const bool above = !parent || parent->activeInHierarchy();
  LayoutTree(transform(), above, activeOnly);
  // Numbering is a separate walk that also enters inactive branches, even with activeOnly, so
  // graphics that were just switched off get -1 instead of keeping an old depth.
  int depth = 0;
  // Depth first, children in sibling order: later means drawn on top.
  auto number = [&depth](auto& self, Transform& t, bool parentActive) -> void {
    Object& o = t.gameObject();
    const bool active = parentActive && o.activeSelf();
    for (auto& c : o.components())
      if (auto* g = FastCast<Graphic>(c.get())) g->depth_ = (active && g->enabled() && !g->IsDestroyed()) ? depth++ : -1;
    for (auto* ch : t.children()) self(self, *ch, active);
  };
  number(number, transform(), above);
}

void Canvas::GetDrawList(std::vector<Graphic*>& out) const {
  std::function<void(Transform&)> walk = [&](Transform& t) {
    Object& o = t.gameObject();
    if (!o.activeInHierarchy()) return;
    // Hides only the graphics on the mask's own object; its children are still walked.
    bool hide = HiddenMaskGraphic(o);
    for (auto& c : o.components())
      if (auto* g = FastCast<Graphic>(c.get()))
        if (!hide && !g->IsDestroyed() && g->isActiveAndEnabled()) out.push_back(g);
    for (auto* ch : t.children()) walk(*ch);
  };
  walk(transform());
}

void Canvas::ForceUpdateCanvases(World* w, bool activeOnly) {
  if (!w) w = World::CurrentOrNull();
  if (!w) return;
  // Nested canvases are skipped because their root's walk reaches them; a pass of their own would
  // restart the depth numbers at 0.
  for (auto* c : w->FindEnabled<Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) c->UpdateLayout(activeOnly);
}

std::vector<Canvas*> Canvas::AllInDrawOrder(World& w) {
  std::vector<Canvas*> out;
  for (auto* c : w.FindEnabled<Canvas>())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // The mode outranks sortingOrder: a world-space canvas with order 5 still comes before a
  // screen-space one with order 0. Being stable, the sort keeps ties in the order they were found.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    if (a->screenSpace() != b->screenSpace()) return !a->screenSpace();
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

// CanvasScaler -----------------------------------------------------------------

void CanvasScaler::Describe(TypeInfo& t) {
  t.field("uiScaleMode", &CanvasScaler::uiScaleMode);
  t.field("scaleFactor", &CanvasScaler::scaleFactor);
  t.field("referenceResolution", &CanvasScaler::referenceResolution);
  t.field("screenMatchMode", &CanvasScaler::screenMatchMode);
  t.field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
  t.field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
  t.field("minPointsPerUnit", &CanvasScaler::minPointsPerUnit);
  t.field("minCanvasUnits", &CanvasScaler::minCanvasUnits);
}

float CanvasScaler::ScaleFor(float w, float h, float pixelRatio) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  // With a screen-size scale, scaleFactor multiplies it: the player's UI scale.
  float k = scaleFactor > 0 ? scaleFactor : 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || w <= 0 || h <= 0) return k;
  float sx = w / referenceResolution.x, sy = h / referenceResolution.y;
  float screenScale = 1;
  // For a reference of 800x600 and a screen of 1600x900, sx is 2 and sy is 1.5. Expand takes 1.5,
  // so the canvas is at least the reference size each way; Shrink takes 2, so it is at most that
  // size. Matching at 0.5 gives about 1.73.
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand: screenScale = std::min(sx, sy); break;
    case ScreenMatchMode::Shrink: screenScale = std::max(sx, sy); break;
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending on a log scale keeps a 2x wider and a 2x taller screen symmetric.
      float m = mathf::Clamp01(matchWidthOrHeight);
      float lw = std::log2(sx), lh = std::log2(sy);
      screenScale = std::pow(2.0f, lw + (lh - lw) * m);
    }
  }
  const float ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1;
  if (minPointsPerUnit > 0) screenScale = std::max(screenScale, minPointsPerUnit * ratio);
  float scale = k * screenScale;
  // The limit takes back only the player's enlargement. On a screen 1200 wide with screenScale 2
  // and k 1.5, the scale of 3 leaves 400 units; a minimum of 480 caps it at 2.5. A minimum of 800
  // would ask for 1.5, but screenScale holds it at 2.
  if (k > 1) {
    float cap = scale;
    if (minCanvasUnits.x > 0) cap = std::min(cap, w / minCanvasUnits.x);
    if (minCanvasUnits.y > 0) cap = std::min(cap, h / minCanvasUnits.y);
    scale = std::max(screenScale, cap);
  }
  return scale;
}

// CanvasGroup ------------------------------------------------------------------

void CanvasGroup::Describe(TypeInfo& t) {
  t.field("alpha", &CanvasGroup::alpha);
  t.field("interactable", &CanvasGroup::interactable);
  t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  t.method("SetAlpha", &CanvasGroup::SetAlpha);
}

namespace {
// Visits enabled groups from `start` upwards until fn returns false. A group with
// ignoreParentGroups is still visited itself, as are others on its object; the walk ends after
// that object. A disabled group does not shield its branch.
template <class F>
void ForGroups(const Object& start, F&& fn) {
  for (const Object* o = &start; o; o = o->parentObject()) {
    bool stop = false;
    for (auto& c : o->components()) {
      auto* g = FastCast<CanvasGroup>(c.get());
      if (!g || g->IsDestroyed() || !g->enabled()) continue;
      if (!fn(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::GroupAlpha(const Object& o) {
  float a = 1;
  ForGroups(o, [&](CanvasGroup& g) {
    // The field can be set without going through SetAlpha, hence the clamp here. Two nested groups
    // at 0.5 give 0.25, and no group gives 1.
    a *= mathf::Clamp01(g.alpha);
    return true;
  });
  return a;
}
bool CanvasGroup::GroupsAllowInteraction(const Object& o) {
  bool ok = true;
  // The assignment is also the return value, so the first group that refuses ends the walk and its
  // answer stands.
  ForGroups(o, [&](CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}
bool CanvasGroup::GroupsAllowRaycasts(const Object& o) {
  bool ok = true;
  ForGroups(o, [&](CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

// UISystem ---------------------------------------------------------------------

UISystem& UISystem::Install(World& w) {
  if (auto* s = w.GetSystem<UISystem>()) return *s;
  return *w.EmplaceSystem<UISystem>();
}
void UISystem::BeginFrame(World& w) { Canvas::ForceUpdateCanvases(&w, true); }
void UISystem::LateFrame(World& w) { Canvas::ForceUpdateCanvases(&w); }

RB_TYPE(RectTransform)
RB_TYPE(Canvas)
RB_TYPE(CanvasScaler)
RB_TYPE(CanvasGroup)

}  // namespace eng
