/*
 * Turns local transform values into cached world poses and carries changes of parent, activity and
 * components through the object tree. A setter stores local values and marks its subtree dirty;
 * the next world query rebuilds the matrix, ancestors first. Changes by code also draw stamps from
 * one process-wide counter, while poses written by physics do not. Re-parenting and activation
 * note the old active state before the change and tell the World only if it differs afterwards.
 */
#include "engine/core/object.hpp"

#include <algorithm>
#include <atomic>
#include <string_view>

#include "engine/core/log.hpp"
#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace eng {

TypeInfo& Component::StaticType() {
  static TypeInfo* info = [] {
    auto* t = new TypeInfo();
    t->name = "Component";
    return t;
  }();
  return *info;
}
namespace {
// Starts at 1, the stamp a new transform carries; the increment comes before the read, so the
// first change gets 2.
std::atomic<uint64_t> g_stamp{1};
}  // namespace

RB_ABSTRACT_TYPE(Behaviour)
RB_ABSTRACT_TYPE(Transform)

World& Component::world() const { return object_->world(); }

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) object_->world().UpdateEnableState(this);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

RoutineHandle Behaviour::StartCoroutine(Routine r) { return world().routines().Start(this, std::move(r)); }
void Behaviour::StopCoroutine(RoutineHandle h) { world().routines().Stop(h); }
void Behaviour::StopAllCoroutines() { world().routines().StopAll(this); }

// ---------------------------------------------------------------- Transform

void Transform::Describe(TypeInfo& t) {}

uint64_t Transform::LatestCodeStamp() { return g_stamp.load(std::memory_order_relaxed); }

void Transform::MarkDirty(bool byCode) {
  if (dirty_ && !byCode) return;  // a dirty transform's descendants are dirty already
  dirty_ = true;
  if (byCode) codeStamp_ = ++g_stamp;
  // A change by code goes on through dirty children too, because each descendant needs a new stamp
  // for physics to notice that it moved.
  for (auto* c : children_) c->MarkDirty(byCode);
}

void Transform::SetLocalPosition(Vec3 p) {
  localPos_ = p;
  MarkDirty(true);
}
void Transform::SetLocalRotation(float degrees) {
  localRot_ = mathf::DeltaAngle(0, degrees);
  MarkDirty(true);
}
void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  MarkDirty(true);
}
void Transform::SetLocalYaw180(bool turned) {
  yaw180_ = turned;
  MarkDirty(true);
}

// Const callers fill the mutable cache here. Column (a, b) is where local x ends up and (c, d)
// where local y does: turned 90° with scale (2, 1) and no mirror, they are (0, 2) and (-1, 0).
const Transform::Affine& Transform::WorldMatrix() const {
  if (!dirty_) return world_;
  // Local linear part: mirror (yaw 180) after rotation after scale.
  float r = localRot_ * kDeg2Rad;
  float cs = std::cos(r), sn = std::sin(r);
  float m = yaw180_ ? -1.0f : 1.0f;
  Affine l;
  l.a = m * cs * localScale_.x;
  l.b = sn * localScale_.x;
  l.c = m * -sn * localScale_.y;
  l.d = cs * localScale_.y;
  l.t = {localPos_.x, localPos_.y};
  l.z = localPos_.z;
  // The parent is brought up to date first, so a clean transform has only clean ancestors; the
  // early return in MarkDirty relies on that.
  world_ = parent_ ? parent_->WorldMatrix() * l : l;
  dirty_ = false;
  return world_;
}

Vec3 Transform::position() const {
  auto& w = WorldMatrix();
  return {w.t.x, w.t.y, w.z};
}

bool Transform::yaw180() const {
  auto& w = WorldMatrix();
  // A negative determinant means mirrored. Two mirrors in the chain cancel out, and a negative
  // scale on one axis counts as a mirror.
  return w.a * w.d - w.b * w.c < 0;
}

float Transform::rotation() const {
  auto& w = WorldMatrix();
  bool mirrored = w.a * w.d - w.b * w.c < 0;
  // Negating a takes the mirror out before the angle is read: a mirrored 30° turn has a = -0.87
  // and b = 0.5, which would otherwise read as 150°.
  float deg = std::atan2(w.b, mirrored ? -w.a : w.a) * kRad2Deg;
  return mathf::DeltaAngle(0, deg);
}

Vec3 Transform::lossyScale() const {
  auto& w = WorldMatrix();
  return {std::sqrt(w.a * w.a + w.b * w.b), std::sqrt(w.c * w.c + w.d * w.d), 1};
}

namespace {
Vec2 InverseLinear(const Transform::Affine& m, Vec2 v) {
  float det = m.a * m.d - m.b * m.c;
  // A matrix flattened by a zero scale has no inverse; returning the zero vector avoids the
  // division by zero.
  if (std::fabs(det) < 1e-12f) return {};
  return {(m.d * v.x - m.c * v.y) / det, (-m.b * v.x + m.a * v.y) / det};
}
}  // namespace

void Transform::SetPosition(Vec3 p) {
  if (parent_) {
    auto& pm = parent_->WorldMatrix();
    // Takes away the parent's translation, then undoes its linear part: under an unrotated parent
    // at x = 10 with scale 2, world x 14 gives local 2.
    Vec2 l = InverseLinear(pm, Vec2{p.x, p.y} - pm.t);
    localPos_ = {l.x, l.y, p.z - pm.z};
  } else {
    localPos_ = p;
  }
  MarkDirty(true);
}

// With the parent's world turn p: world = local + p, or local - p for a
// child turned 180° about the vertical axis (the mirror reverses its sense).
float Transform::LocalFromWorldRotation(float worldDeg) const {
  float p = parent_ ? parent_->rotation() : 0.0f;
  // With the parent at 30° and 90° wanted, the local angle is 60°, or 120° for a turned child, as
  // 120 - 30 = 90.
  return mathf::DeltaAngle(0, yaw180_ ? worldDeg + p : worldDeg - p);
}

void Transform::SetRotation(float degrees) {
  localRot_ = LocalFromWorldRotation(degrees);
  MarkDirty(true);
}

void Transform::SetWorldPoseFromPhysics(Vec2 pos, float rotationDegrees) {
  // Same arithmetic as the setters, without bumping the code stamp.
  if (parent_) {
    auto& pm = parent_->WorldMatrix();
    Vec2 l = InverseLinear(pm, pos - pm.t);
    localPos_.x = l.x;
    localPos_.y = l.y;
  } else {
    localPos_.x = pos.x;
    localPos_.y = pos.y;
  }
  localRot_ = LocalFromWorldRotation(rotationDegrees);
  MarkDirty(false);
}

Vec2 Transform::TransformPoint(Vec2 local) const {
  auto& w = WorldMatrix();
  return {w.a * local.x + w.c * local.y + w.t.x, w.b * local.x + w.d * local.y + w.t.y};
}
Vec2 Transform::InverseTransformPoint(Vec2 world) const {
  auto& w = WorldMatrix();
  return InverseLinear(w, world - w.t);
}
Vec2 Transform::TransformDirection(Vec2 local) const {
  float r = rotation() * kDeg2Rad;
  float m = yaw180() ? -1.0f : 1.0f;
  float cs = std::cos(r), sn = std::sin(r);
  return {m * (cs * local.x - sn * local.y), sn * local.x + cs * local.y};
}
Vec2 Transform::InverseTransformDirection(Vec2 world) const {
  float r = rotation() * kDeg2Rad;
  float m = yaw180() ? -1.0f : 1.0f;
  // TransformDirection applies the mirror last, so it is undone first here, and then the turn.
  Vec2 v{m * world.x, world.y};
  float cs = std::cos(r), sn = std::sin(r);
  return {cs * v.x + sn * v.y, -sn * v.x + cs * v.y};
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  if (newParent == parent_) return;
  // IsChildOf is true for the transform itself, so making it its own parent is refused here too.
  if (newParent && newParent->IsChildOf(this)) {
    Log::Error("SetParent: " + gameObject().name + " cannot become a child of its own descendant");
    return;
  }
  Object& obj = gameObject();
  bool wasActive = obj.activeInHierarchy();
  // The old pose must be read before the links change, as these calls go through parent_.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    Vec3 ps = parent_ ? parent_->lossyScale() : Vec3{1, 1, 1};
    // Dividing by the new parent's scale keeps the size: 2 under a parent of 4 becomes 0.5.
    // lossyScale drops signs, so the old local sign is put back, and a zero parent scale leaves
    // the local value alone.
    localScale_ = {ps.x != 0 ? ws.x / ps.x * (localScale_.x < 0 ? -1 : 1) : localScale_.x,
                   ps.y != 0 ? ws.y / ps.y * (localScale_.y < 0 ? -1 : 1) : localScale_.y, localScale_.z};
    MarkDirty(true);
    SetPosition(wp);
    SetRotation(wr);
  } else {
    MarkDirty(true);
  }
  // Colliders re-attach to their new body; enable state follows the new parent.
  std::vector<Transform*> stack{this};
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    for (auto& c : t->gameObject().components_)
      if (!c->IsDestroyed()) c->OnParentChanged();
    for (auto* ch : t->children_) stack.push_back(ch);
  }
  obj.PropagateActive(wasActive);
}

size_t Transform::GetSiblingIndex() const {
  if (!parent_) {
    auto roots = gameObject().world().RootObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == &gameObject()) return i;
    return 0;
  }
  auto& s = parent_->children_;
  return static_cast<size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(size_t i) {
  if (!parent_) return;
  auto& s = parent_->children_;
  std::erase(s, this);
  // The index counts places after the removal, and one past the end is cut to the end: moving A to
  // 1 in A, B, C gives B, A, C.
  s.insert(s.begin() + static_cast<long>(std::min(i, s.size())), this);
}

namespace {
// Transform::Find without building a string per level (animators look their
// targets up every frame).
Transform* FindUnder(const Transform& t, std::string_view path) {
  if (path.empty() || path == ".") return const_cast<Transform*>(&t);
  size_t slash = path.find('/');
  std::string_view head = path.substr(0, slash);
  for (auto* c : t.children()) {
    if (c->gameObject().name == head) {
      if (slash == std::string_view::npos) return c;
      // A miss goes on to the next child of the same name, so with two children called Arm,
      // Arm/Hand is found under whichever has the Hand.
      if (auto* r = FindUnder(*c, path.substr(slash + 1))) return r;
    }
  }
  return nullptr;
}
}  // namespace

Transform* Transform::Find(const std::string& path) const { return FindUnder(*this, path); }

bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == ancestor) return true;
  return false;
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// ------------------------------------------------------------------ Object

Object::~Object() = default;

Object* Object::parentObject() const {
  Transform* p = transform_->parent();
  return p ? &p->gameObject() : nullptr;
}

void Object::SetLayer(int l) {
  if (l < 0 || l > 31) {
    Log::Error("SetLayer: layer " + std::to_string(l) + " of " + name + " is outside 0..31");
    return;
  }
  if (l == layer_) return;
  layer_ = l;
  // The layer is stored first so that components read the new one during this call; child objects
  // keep their own layers.
  for (auto& c : components_) c->OnHierarchyComponentsChanged();
}

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parentObject())
    if (!o->activeSelf_) return false;
  return true;
}

void Object::SetActive(bool on) {
  if (activeSelf_ == on) return;
  // Read before the flip. Under an inactive parent both readings are false, so only activeSelf_
  // changes and the World hears nothing.
  bool was = activeInHierarchy();
  activeSelf_ = on;
  PropagateActive(was);
}

void Object::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  world_->OnActiveChanged(this, now);
}

Component* Object::AddComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::Error("AddComponent: " + type.name + " cannot be created from data");
    return nullptr;
  }
  Component* c = type.create();
  Attach(std::unique_ptr<Component>(c));
  return c;
}

void Object::Attach(std::unique_ptr<Component> c) {
  // The owner is set and the component listed before the World hears of it, so the World can
  // already reach the object from it.
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (world_) world_->OnComponentAdded(raw);
}

Component* Object::GetComponentByType(const TypeInfo& type) const {
  for (auto& c : components_)
    if (!c->IsDestroyed() && c->Type().IsA(type)) return c.get();
  return nullptr;
}

}  // namespace eng
