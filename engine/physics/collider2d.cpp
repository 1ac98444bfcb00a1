/*
 * Turns collider settings into convex pieces in a body's frame and answers questions about one
 * collider from its Box2D fixtures. The lifecycle hooks register a collider with its PhysicsSystem
 * or mark it dirty, and Awake has to supply the system and the id first. BuildPieces appends the
 * geometry to a list, while ShapeKey flattens the same shape settings into floats so that an edit
 * can be noticed by comparison. A composite gathers its members and runs both steps through them,
 * chaining their transforms through its own frame.
 */
#include "engine/physics/collider2d.hpp"

#include "engine/core/bounds.hpp"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/core/log.hpp"
#include "engine/physics/geometry.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/physics/rigidbody2d.hpp"

namespace eng {

RB_ABSTRACT_TYPE(Collider2D)
RB_TYPE(BoxCollider2D)
RB_TYPE(CircleCollider2D)
RB_TYPE(CapsuleCollider2D)
RB_TYPE(PolygonCollider2D)
RB_TYPE(CompositeCollider2D)

namespace {
using phys::Affine;

void ShapeError(const Collider2D& c, const std::string& what) {
  Log::Error(std::string(c.Type().name) + " on " + PathOf(&c.gameObject()) + ": " + what + "; no fixture made");
}
bool FiniteVec(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// A convex outline given in the collider's local space, mapped to the body.
bool AddPolygon(const Collider2D& c, const Affine& toBody, const std::vector<Vec2>& local, float rounding,
                std::vector<ColliderPiece>& out) {
  ColliderPiece p;
  std::vector<Vec2> mapped;
  // The hull is taken after mapping, so its welding of close points works at the final size and a
  // mirroring map cannot leave the outline wound the wrong way.
  for (auto& v : local) mapped.push_back(phys::Apply(toBody, v));
  std::string why;
  if (!phys::ConvexHull(mapped, p.points, why)) {
    ShapeError(c, why);
    return false;
  }
  p.radius = rounding;
  out.push_back(std::move(p));
  return true;
}
// The determinant is the map's area scale. Its absolute value is tested so that a mirror, which
// makes it negative, still passes, while a scale of 1e-6 on both axes gives 1e-12 and is refused.
// Finite comes first because a NaN determinant would compare false and slip through.
bool CheckMap(const Collider2D& c, const Affine& toBody) {
  if (!phys::Finite(toBody) || std::fabs(phys::Det(toBody)) < 1e-10f) {
    ShapeError(c, "the object's scale is zero or not finite");
    return false;
  }
  return true;
}
}  // namespace

// ------------------------------------------------------------- Collider2D

void Collider2D::Describe(TypeInfo& t) {
  t.field("isTrigger", &Collider2D::isTrigger);
  t.field("offset", &Collider2D::offset).bounded(bounds::kMaxSize);
  t.field("friction", &Collider2D::friction);
  t.field("bounciness", &Collider2D::bounciness);
  t.field("density", &Collider2D::density).bounded(bounds::kMaxDensity);
}

Collider2D::Collider2D() = default;

// May run repeatedly: the system and the id are set once and then kept, so a collider holds its
// place in id order when it is disabled and enabled again.
void Collider2D::Awake() {
  if (!system_) system_ = &PhysicsSystem::Of(world());
  if (!id_) id_ = system_->NextColliderId();
}

void Collider2D::OnEnable() {
  // Makes sure system_ and id_ are set before registration, whichever hook runs first.
  Awake();
  system_->AddCollider(this);
}
void Collider2D::OnDisable() {
  if (system_) system_->RemoveCollider(this);
}
void Collider2D::OnDestroy() {
  if (system_) system_->RemoveCollider(this);
}
void Collider2D::OnParentChanged() {
  // A new parent can change which body or composite the collider belongs to, as well as its pose
  // relative to them.
  if (system_) system_->MarkDirty(this);
}
void Collider2D::OnHierarchyComponentsChanged() {
  if (system_) system_->MarkDirty(this);
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // Pending edits are applied before the fields below are read, since a sync can change the body
  // they refer to. This const getter can therefore cause physics work.
  if (system_ && registered_) system_->SyncForQuery();
  return registered_ && attachedBody_ ? rigidbody_ : nullptr;
}

Bounds2D Collider2D::bounds() const {
  if (system_ && registered_) system_->SyncForQuery();
  Bounds2D b;
  bool any = false;
  // Joins the boxes of the fixtures' child shapes. The first one seeds the result, so the world
  // origin is not drawn in: x ranges 5..6 and 8..9 give 5..9, where starting from zero would give
  // 0..9.
  for (auto* f : fixtures_) {
    for (int i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      b2AABB box;
      f->GetShape()->ComputeAABB(&box, f->GetBody()->GetTransform(), i);
      Vec2 lo{box.lowerBound.x, box.lowerBound.y}, hi{box.upperBound.x, box.upperBound.y};
      if (!any) {
        b.min = lo;
        b.max = hi;
        any = true;
      } else {
        b.min = {std::min(b.min.x, lo.x), std::min(b.min.y, lo.y)};
        b.max = {std::max(b.max.x, hi.x), std::max(b.max.y, hi.y)};
      }
    }
  }
  if (!any) b.min = b.max = transform().position().xy();
  return b;
}

// Tests this collider's own fixtures, so a member of a composite answers false even for a point
// inside its outline; ask the composite instead.
bool Collider2D::OverlapPoint(Vec2 p) const {
  if (system_ && registered_) system_->SyncForQuery();
  for (auto* f : fixtures_)
    if (f->TestPoint({p.x, p.y})) return true;
  return false;
}

int Collider2D::OverlapCollider(const ContactFilter2D& filter, std::vector<Collider2D*>& results) const {
  return Physics2D::OverlapCollider(this, filter, results);
}
int Collider2D::OverlapCollider(std::vector<Collider2D*>& results) const {
  return Physics2D::OverlapCollider(this, ContactFilter2D{}, results);
}

// False for a null other and before Awake has found the system. Unlike the fixture queries above,
// no sync is requested here.
bool Collider2D::IsTouching(const Collider2D* other) const {
  return system_ && other && system_->Touching(this, other);
}

bool Collider2D::IsTouchingLayers(LayerMask mask) const {
  if (!system_) return false;
  std::vector<Collider2D*> others;
  system_->TouchingOf(this, others);
  for (auto* o : others)
    if (mask.Contains(o->gameObject().layer())) return true;
  return false;
}

// ---------------------------------------------------------- BoxCollider2D

void BoxCollider2D::Describe(TypeInfo& t) {
  t.field("size", &BoxCollider2D::size).bounded(bounds::kMaxSize);
  t.field("edgeRadius", &BoxCollider2D::edgeRadius).bounded(bounds::kMaxSize);
  t.field("usedByComposite", &BoxCollider2D::usedByComposite);
}

void BoxCollider2D::ShapeKey(std::vector<float>& k) const {
  // The leading number differs for each collider class in this file, which keeps keys of different
  // shapes apart. Trigger and material settings are left out because they do not alter the
  // geometry.
  k.insert(k.end(), {1, offset.x, offset.y, size.x, size.y, edgeRadius});
}

bool BoxCollider2D::BuildPieces(const Affine& toBody, std::vector<ColliderPiece>& out) const {
  if (!CheckMap(*this, toBody)) return false;
  if (!FiniteVec(size) || !FiniteVec(offset) || !(size.x > 0) || !(size.y > 0)) {
    ShapeError(*this, "size must be positive and offset finite");
    return false;
  }
  if (!std::isfinite(edgeRadius) || edgeRadius < 0) {
    ShapeError(*this, "edgeRadius must be zero or positive");
    return false;
  }
  Vec2 h = size * 0.5f;
  // The offset is added before mapping, so the object's scale and rotation act on it too.
  std::vector<Vec2> pts{offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
                        offset + Vec2{-h.x, h.y}};
  // A polygon piece has one rounding radius, so it takes the larger axis scale: edgeRadius 0.1
  // under scale (2, 1) becomes 0.2 on both axes.
  return AddPolygon(*this, toBody, pts, edgeRadius * phys::MaxAxisScale(toBody), out);
}

// -------------------------------------------------------- CircleCollider2D

void CircleCollider2D::Describe(TypeInfo& t) { t.field("radius", &CircleCollider2D::radius).bounded(bounds::kMaxSize); }

void CircleCollider2D::ShapeKey(std::vector<float>& k) const { k.insert(k.end(), {2, offset.x, offset.y, radius}); }

bool CircleCollider2D::BuildPieces(const Affine& toBody, std::vector<ColliderPiece>& out) const {
  if (!CheckMap(*this, toBody)) return false;
  // A circle piece cannot become an ellipse, so radius 0.5 under scale (3, 1) gives a circle of
  // radius 1.5.
  float r = radius * phys::MaxAxisScale(toBody);
  // The scaled radius is tested as well, since a positive radius can still shrink to Box2D's slop
  // on a tiny object. Writing it as a negated comparison also refuses NaN.
  if (!std::isfinite(radius) || !(radius > 0) || !FiniteVec(offset) || !(r > b2_linearSlop)) {
    ShapeError(*this, "radius must be positive and offset finite");
    return false;
  }
  ColliderPiece p;
  p.circle = true;
  p.center = phys::Apply(toBody, offset);
  p.radius = r;
  out.push_back(p);
  return true;
}

// ------------------------------------------------------- CapsuleCollider2D

void CapsuleCollider2D::Describe(TypeInfo& t) {
  t.field("size", &CapsuleCollider2D::size).bounded(bounds::kMaxSize);
  t.field("direction", &CapsuleCollider2D::direction);
}

void CapsuleCollider2D::ShapeKey(std::vector<float>& k) const {
  k.insert(k.end(), {3, offset.x, offset.y, size.x, size.y, direction == CapsuleDirection2D::Vertical ? 0.f : 1.f});
}

bool CapsuleCollider2D::BuildPieces(const Affine& toBody, std::vector<ColliderPiece>& out) const {
  if (!CheckMap(*this, toBody)) return false;
  if (!FiniteVec(size) || !FiniteVec(offset) || !(size.x > 0) || !(size.y > 0)) {
    ShapeError(*this, "size must be positive and offset finite");
    return false;
  }
  bool vertical = direction == CapsuleDirection2D::Vertical;
  float width = vertical ? size.x : size.y;
  float length = vertical ? size.y : size.x;
  float r = width * 0.5f;
  float scale = phys::MaxAxisScale(toBody);
  // With the default size 0.5 by 1, r is 0.25 and half is 0.25: the box spans -0.25 to 0.25 along
  // the axis and the end circles bring the total length to 1. A capsule wider than it is long
  // makes this negative.
  float half = length * 0.5f - r;  // half of the straight part
  auto circle = [&](Vec2 c) {
    ColliderPiece p;
    p.circle = true;
    p.center = phys::Apply(toBody, c);
    p.radius = r * scale;
    out.push_back(p);
  };
  // Has to come before the short-capsule case, which would otherwise emit a circle too small to
  // use.
  if (r * scale <= b2_linearSlop) {
    ShapeError(*this, "size is too small");
    return false;
  }
  // A missing or negative straight part leaves one circle of the full width, so size 1 by 0.5 set
  // to Vertical becomes a circle of radius 0.5.
  if (half * scale <= b2_linearSlop) {
    circle(offset);
    return true;
  }
  Vec2 axis = vertical ? Vec2{0, 1} : Vec2{1, 0};
  Vec2 side = vertical ? Vec2{1, 0} : Vec2{0, 1};
  // The corners run counter-clockwise for a vertical capsule and clockwise for a horizontal one;
  // AddPolygon's hull step makes that difference harmless.
  std::vector<Vec2> box{offset - axis * half - side * r, offset - axis * half + side * r,
                        offset + axis * half + side * r, offset + axis * half - side * r};
  // The box goes first so that a failure returns before the circles are added, leaving no
  // half-built capsule in out.
  if (!AddPolygon(*this, toBody, box, 0, out)) return false;
  circle(offset + axis * half);
  circle(offset - axis * half);
  return true;
}

// ------------------------------------------------------- PolygonCollider2D

void PolygonCollider2D::Describe(TypeInfo& t) {
  t.field("points", &PolygonCollider2D::points).bounded(bounds::kMaxSize, bounds::kMaxPolygonPoints);
  t.field("usedByComposite", &PolygonCollider2D::usedByComposite);
}

void PolygonCollider2D::ShapeKey(std::vector<float>& k) const {
  // The point count marks where this variable-length key ends, which matters when a composite
  // joins its members' keys into one list.
  k.insert(k.end(), {4, offset.x, offset.y, static_cast<float>(points.size())});
  for (auto& p : points) k.insert(k.end(), {p.x, p.y});
}

bool PolygonCollider2D::BuildPieces(const Affine& toBody, std::vector<ColliderPiece>& out) const {
  if (!CheckMap(*this, toBody)) return false;
  if (!FiniteVec(offset)) {
    ShapeError(*this, "offset is not finite");
    return false;
  }
  std::vector<Vec2> local;
  for (auto& p : points) local.push_back(p + offset);
  // Split in the body frame, where the mirror has already reversed the winding.
  std::vector<Vec2> mapped;
  for (auto& v : local) mapped.push_back(phys::Apply(toBody, v));
  std::vector<std::vector<Vec2>> pieces;
  std::string why;
  // Box2D limits the vertices of one polygon, so even a convex outline is split when it has more.
  if (!phys::Decompose(mapped, b2_maxPolygonVertices, pieces, why)) {
    ShapeError(*this, why);
    return false;
  }
  bool any = false;
  for (auto& piece : pieces) {
    ColliderPiece p;
    // Calls ConvexHull directly because AddPolygon would log an error for a dropped sliver. One
    // usable piece is enough for success.
    if (phys::ConvexHull(piece, p.points, why)) {  // slivers of a split are dropped quietly
      out.push_back(std::move(p));
      any = true;
    }
  }
  if (!any) ShapeError(*this, "every convex piece is degenerate");
  return any;
}

// ----------------------------------------------------- CompositeCollider2D

void CompositeCollider2D::Describe(TypeInfo& t) {}

namespace {
// Starts at the collider's own object and climbs. A disabled composite is passed over, so its
// would-be members fall to the next active one above; the k != &c test stops a composite from
// finding itself.
CompositeCollider2D* NearestComposite(const Collider2D& c) {
  for (const Object* o = &c.gameObject(); o; o = o->parentObject()) {
    std::vector<CompositeCollider2D*> cs;
    o->GetComponents(cs);
    for (auto* k : cs)
      if (k != &c && k->isActiveAndEnabled()) return k;
  }
  return nullptr;
}
}  // namespace

namespace {
// One walk down the composite's subtree, leaving out the subtrees of
// objects that carry a composite of their own (the members NearestComposite
// would give them), so a construction of N blocks costs N, not N x depth.
void CollectMembers(const Object& o, const CompositeCollider2D* self, std::vector<Collider2D*>& out) {
  // Testing activeSelf is enough because Members starts from an active composite and the walk
  // checks each level on the way down. An inactive object also cuts off its children.
  if (!o.activeSelf()) return;
  // The starting object is exempt, since it carries self and the walk would otherwise stop at
  // once.
  if (&o != &self->gameObject()) {
    for (auto& c : o.components())
      if (auto* k = FastCast<CompositeCollider2D>(c.get()); k && !k->IsDestroyed() && k->enabled()) return;
  }
  for (auto& c : o.components()) {
    auto* col = FastCast<Collider2D>(c.get());
    if (!col || col == self || col->IsDestroyed() || !col->enabled() || !col->UsesComposite()) continue;
    out.push_back(col);
  }
  for (auto* child : o.transform().children()) CollectMembers(child->gameObject(), self, out);
}
}  // namespace

std::vector<Collider2D*> CompositeCollider2D::Members() const {
  std::vector<Collider2D*> out;
  if (!isActiveAndEnabled()) return out;
  // Of two composites on one object the first takes the members.
  for (auto& c : gameObject().components())
    if (auto* k = FastCast<CompositeCollider2D>(c.get()); k && !k->IsDestroyed() && k->enabled()) {
      if (k != this) return out;
      break;
    }
  CollectMembers(gameObject(), this, out);
  // Sorting by id makes the order independent of the hierarchy walk, so reordering siblings does
  // not change ShapeKey or which box sets the lattice in BuildPieces.
  std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->colliderId() < b->colliderId(); });
  return out;
}

void CompositeCollider2D::GenerateGeometry() {
  if (system_) system_->MarkDirty(this);
}

void CompositeCollider2D::ShapeKey(std::vector<float>& k) const {
  k.insert(k.end(), {5, offset.x, offset.y});
  // Member poses are taken relative to the composite, so moving the whole construction leaves them
  // the same up to rounding, while moving one member inside it changes the key.
  auto inv = phys::Inverse(transform().WorldMatrix());
  for (auto* m : Members()) {
    auto rel = phys::Multiply(inv, m->transform().WorldMatrix());
    k.insert(k.end(), {static_cast<float>(m->colliderId()), rel.a, rel.b, rel.c, rel.d, rel.t.x, rel.t.y});
    m->ShapeKey(k);
  }
}

namespace {
// A member box that lies along the composite's axes: its rectangle in the
// composite's frame.
bool AxisAlignedBox(const Collider2D& m, const Affine& rel, Bounds2D& rect) {
  auto* box = dynamic_cast<const BoxCollider2D*>(&m);
  // Boxes with bad settings are turned away without a message; the caller then runs their own
  // BuildPieces, which logs the error. Rounded boxes are turned away because merged rectangles
  // have sharp corners.
  if (!box || box->edgeRadius != 0 || !FiniteVec(box->size) || !FiniteVec(box->offset) || !(box->size.x > 0) ||
      !(box->size.y > 0) || !phys::Finite(rel))
    return false;
  constexpr float kTilt = 1e-4f;
  // Near-zero off-diagonal terms mean no turn, a half turn or a mirror; near-zero diagonal terms
  // mean a quarter turn. In these cases the box's image is still an upright rectangle.
  bool straight = std::fabs(rel.b) < kTilt && std::fabs(rel.c) < kTilt;
  bool quarter = std::fabs(rel.a) < kTilt && std::fabs(rel.d) < kTilt;
  if (!straight && !quarter) return false;
  Vec2 h = box->size * 0.5f;
  Vec2 p0 = phys::Apply(rel, box->offset - h), p1 = phys::Apply(rel, box->offset + h);
  // A turn or mirror can swap the mapped corners. A 2 by 1 box turned 90 degrees maps them to
  // (0.5, -1) and (-0.5, 1), which sorts into a rectangle 1 wide and 2 tall.
  rect.min = {std::min(p0.x, p1.x), std::min(p0.y, p1.y)};
  rect.max = {std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
  return rect.size().x > b2_linearSlop && rect.size().y > b2_linearSlop;
}
}  // namespace

// Boxes of one size on one lattice (the blocks of a construction) are
// merged into a few large rectangles, so a wall of a thousand blocks is a
// handful of fixtures with no inner edges; every other member keeps its
// own pieces. The composite's offset moves the whole geometry.
bool CompositeCollider2D::BuildPieces(const Affine& toBody, std::vector<ColliderPiece>& out) const {
  auto inv = phys::Inverse(transform().WorldMatrix());
  Affine shift;
  shift.t = offset;
  // The shift is applied before toBody, so the offset is measured in the composite's local units
  // and follows its scale and rotation.
  Affine toLocal = phys::Multiply(toBody, shift);
  bool any = false;
  std::vector<const Collider2D*> boxes;
  std::vector<Bounds2D> rects;
  for (auto* m : Members()) {
    auto rel = phys::Multiply(inv, m->transform().WorldMatrix());
    Bounds2D r;
    if (AxisAlignedBox(*m, rel, r)) {
      boxes.push_back(m);
      rects.push_back(r);
    } else {
      // The call stands left of the || on purpose: with any first, short-circuiting would skip the
      // remaining members after one success.
      any = m->BuildPieces(phys::Multiply(toLocal, rel), out) || any;
    }
  }
  if (rects.empty()) return any;
  // The lattice is the first box's; boxes off it keep their own pieces.
  const Vec2 cell = rects[0].size(), origin = rects[0].min;
  const float tol = 1e-3f * std::max(cell.x, cell.y);
  std::vector<std::pair<int, int>> cells;
  cells.reserve(rects.size());
  for (size_t k = 0; k < rects.size(); ++k) {
    Vec2 rel = (rects[k].min - origin);
    // With cell 1 and origin 0, a box starting at x 2.0004 rounds to column 2 and is within the
    // 0.001 tolerance; one at 2.4 also rounds to 2 but misses by 0.4 and stays separate. Columns
    // and rows can be negative, because the first box need not be the lowest.
    float fi = std::round(rel.x / cell.x), fj = std::round(rel.y / cell.y);
    bool onLattice = std::fabs(rects[k].size().x - cell.x) < tol && std::fabs(rects[k].size().y - cell.y) < tol &&
                     std::fabs(rel.x - fi * cell.x) < tol && std::fabs(rel.y - fj * cell.y) < tol &&
                     std::fabs(fi) < 1e6f && std::fabs(fj) < 1e6f;
    if (onLattice) {
      cells.emplace_back(static_cast<int>(fi), static_cast<int>(fj));
    } else {
      auto m = boxes[k];
      // An off-lattice box is built from its own transform, unlike lattice boxes, whose small
      // misalignments are snapped to whole cells.
      any = m->BuildPieces(phys::Multiply(toLocal, phys::Multiply(inv, m->transform().WorldMatrix())), out) || any;
    }
  }
  std::vector<phys::CellRect> merged;
  phys::MergeCells(std::move(cells), merged);
  for (const phys::CellRect& r : merged) {
    Vec2 lo = origin + Vec2{r.i0 * cell.x, r.j0 * cell.y};
    // The cell indices are inclusive, hence the +1: columns 0 to 2 of row 0 with cell 1 and origin
    // 0 span (0, 0) to (3, 1).
    Vec2 hi = origin + Vec2{(r.i1 + 1) * cell.x, (r.j1 + 1) * cell.y};
    std::vector<Vec2> corners{lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    // The corners are already in the composite's frame, so toLocal is used without a member
    // transform, and an error here names the composite.
    any = AddPolygon(*this, toLocal, corners, 0, out) || any;
  }
  return any;
}

bool NearestCompositeFor(const Collider2D& c, CompositeCollider2D*& out) {
  // The output is written in both cases, so a stale pointer is cleared when the collider does not
  // use a composite or has no active one above it.
  out = c.UsesComposite() ? NearestComposite(c) : nullptr;
  return out != nullptr;
}

}  // namespace eng
