/*
 * Answers ray, line, circle, overlap and camera-ray queries against the Box2D world of the current
 * World, and hands gravity, query flags and ignore rules on to its PhysicsSystem. A query checks
 * its numbers, gets the system through a sync that brings the Box2D world up to date, lets Box2D
 * find fixtures by bounding box or ray, then narrows them by collider state, layer and an exact
 * shape test. One collider can own several fixtures, so results are merged by colliderId. Casts
 * come out by distance and then id, overlaps by id alone. Nothing is remembered here between
 * calls; the lasting state is in PhysicsSystem.
 */
#include "engine/physics/physics2d.hpp"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "engine/core/log.hpp"
#include "engine/physics/physics_system.hpp"

namespace eng {

namespace {
b2Vec2 B(Vec2 v) { return {v.x, v.y}; }
Vec2 V(b2Vec2 v) { return {v.x, v.y}; }
// Turns down NaN as well as infinity, so a bad coordinate is caught before it reaches Box2D.
bool Ok(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Box2D wants finite segments; nothing in a scene is this far away.
constexpr float kFar = 100000.0f;

// The queries take the system from here because SyncForQuery must run before Box2D is asked, or
// they would see bodies where they stood before the latest moves by code. The plain settings below
// need no such sync and call PhysicsSystem::Of directly.
PhysicsSystem& Sys() {
  auto& s = PhysicsSystem::Of(World::Current());
  s.SyncForQuery();
  return s;
}

// The null test has to stay first: callers pass the result of ColliderOf unchecked, and every
// later test reads through the pointer. Triggers pass only while the world's queriesHitTriggers is
// set.
bool Accept(const PhysicsSystem& s, const Collider2D* c, LayerMask mask) {
  if (!c || !c->enableDelivered() || c->IsDestroyed() || c->gameObject().IsDestroyed()) return false;
  if (!mask.Contains(c->gameObject().layer())) return false;
  if (c->isTrigger && !s.queriesHitTriggers) return false;
  return true;
}
// An empty filter takes everything. The caller's function runs last, so it is only ever handed a
// live, non-null collider on a wanted layer.
bool Accept(const PhysicsSystem& s, const Collider2D* c, LayerMask mask, const Physics2D::Filter& accept) {
  return Accept(s, c, mask) && (!accept || accept(c));
}

// Fills in only who was hit. Point, normal, distance and fraction stay zero, which CircleAll
// relies on for a circle that starts inside a collider.
RaycastHit2D MakeHit(Collider2D* c) {
  RaycastHit2D h;
  h.collider = c;
  h.rigidbody = c->attachedRigidbody();
  h.transform = h.rigidbody ? &h.rigidbody->transform() : &c->transform();
  return h;
}

// Every fixture whose box touches `box`.
std::vector<b2Fixture*> Candidates(PhysicsSystem& s, const b2AABB& box) {
  // Box2D compares slightly enlarged boxes, so a fixture listed here may not touch at all and
  // callers still need an exact test. Returning true keeps the search going. The list is finished
  // before any caller works through it.
  struct Q : b2QueryCallback {
    std::vector<b2Fixture*> out;
    bool ReportFixture(b2Fixture* f) override {
      out.push_back(f);
      return true;
    }
  } q;
  s.b2().QueryAABB(&q, box);
  return q.out;
}

// Box2D expects the lower corner first, and a ray may run in any direction. Corners (5, 0) and (2,
// 3) give lower (2, 0) and upper (5, 3); two equal points give a box of no size, which serves as a
// point probe.
b2AABB Box(Vec2 lo, Vec2 hi) {
  b2AABB b;
  b.lowerBound = {std::min(lo.x, hi.x), std::min(lo.y, hi.y)};
  b.upperBound = {std::max(lo.x, hi.x), std::max(lo.y, hi.y)};
  return b;
}

void SortHits(std::vector<RaycastHit2D>& hits) {
  // Distances are compared exactly, without a tolerance, as a tolerance would break the strict
  // ordering that sorting needs. Equal distances fall back to the collider id, which keeps the
  // order the same from run to run.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->colliderId() < b.collider->colliderId();
  });
}

// The map already runs in ascending id, so copying its values out gives oldest first with no
// further sorting.
std::vector<Collider2D*> SortColliders(std::map<uint64_t, Collider2D*>& m) {
  std::vector<Collider2D*> v;
  v.reserve(m.size());
  for (auto& [id, c] : m) v.push_back(c);
  return v;
}

// Keeps the nearest hit per collider.
void Keep(std::map<uint64_t, RaycastHit2D>& best, const RaycastHit2D& h) {
  auto it = best.find(h.collider->colliderId());
  // A strict comparison, so of two equally near fixtures of one collider the first one offered
  // stays.
  if (it == best.end() || h.distance < it->second.distance) best[h.collider->colliderId()] = h;
}

std::vector<RaycastHit2D> Values(std::map<uint64_t, RaycastHit2D>& best) {
  std::vector<RaycastHit2D> v;
  for (auto& [id, h] : best) v.push_back(h);
  SortHits(v);
  return v;
}

// (distance, creation id): the order casts report in.
bool Before(float d, const Collider2D* c, const RaycastHit2D& than) {
  // With a best hit at distance 3 from collider 7, a hit at 3 from collider 4 comes before it and
  // one at 3 from collider 9 does not. This has to agree with SortHits, or Raycast and RaycastAll
  // would name different first colliders.
  return d < than.distance || (d == than.distance && c->colliderId() < than.collider->colliderId());
}

// Ray hits, kept per collider (nearest each), or with `closestOnly` just the
// first of them in report order.
struct RayHits {
  bool closestOnly = false;
  std::map<uint64_t, RaycastHit2D> best;
  RaycastHit2D nearest;
  void Offer(Collider2D* c, Vec2 point, Vec2 normal, float dist, float fraction) {
    // A null nearest.collider means nothing has been hit yet. Losing hits leave before MakeHit
    // looks up the rigidbody.
    if (closestOnly && nearest.collider && !Before(dist, c, nearest)) return;
    RaycastHit2D h = MakeHit(c);
    h.point = point;
    h.normal = normal;
    h.distance = dist;
    h.fraction = fraction;
    if (closestOnly) nearest = h;
    else Keep(best, h);
  }
};

// Every collider along the ray, or with `closestOnly` just the first: the
// same answer, found by shortening the ray to the best hit so far instead of
// collecting and sorting them all.
std::vector<RaycastHit2D> RayCastImpl(Vec2 origin, Vec2 dir, float distance, LayerMask mask, bool closestOnly,
                                      const Physics2D::Filter& accept) {
  // Despite its name this is also the result list in closestOnly mode, where it ends up with one
  // hit or stays empty.
  std::vector<RaycastHit2D> none;
  // Only NaN is refused for the distance; infinity is the default and is cut down to kFar below.
  if (!Ok(origin) || !Ok(dir) || std::isnan(distance)) {
    Log::Error("Physics2D.Raycast: origin, direction and distance must be numbers");
    return none;
  }
  PhysicsSystem& s = Sys();
  Vec2 d = dir.Normalized();
  // Without a direction there is no answer, not even for colliders around the origin. CircleAll
  // differs: it treats a zero direction as a test in place.
  if (d == Vec2{}) return none;
  // A negative distance becomes 0, which leaves only the test of the start point, and infinity
  // becomes 100000.
  float len = std::min(std::max(distance, 0.0f), kFar);
  RayHits hits;
  hits.closestOnly = closestOnly;
  // Box2D's ray test does not report a shape the ray starts in, so those are gathered by a
  // separate point probe and offered at distance 0 with the normal against the ray.
  if (s.queriesStartInColliders) {
    struct Q : b2QueryCallback {
      const PhysicsSystem* s;
      LayerMask mask;
      const Physics2D::Filter* accept;
      Vec2 origin, d;
      RayHits* hits;
      bool ReportFixture(b2Fixture* f) override {
        Collider2D* c = PhysicsSystem::ColliderOf(f);
        if (Accept(*s, c, mask, *accept) && f->TestPoint(B(origin))) hits->Offer(c, origin, -d, 0, 0);
        return true;
      }
    } q;
    q.s = &s;
    q.mask = mask;
    q.accept = &accept;
    q.origin = origin;
    q.d = d;
    q.hits = &hits;
    s.b2().QueryAABB(&q, Box(origin, origin));
  }
  // Starting inside something is as near as a hit gets.
  if (len > 0 && !(closestOnly && hits.nearest.collider)) {
    struct R : b2RayCastCallback {
      PhysicsSystem* s;
      LayerMask mask;
      const Physics2D::Filter* accept;
      float len;
      RayHits* hits;
      float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fraction) override {
        Collider2D* c = PhysicsSystem::ColliderOf(f);
        // Returning -1 tells Box2D to pass over this fixture and leave the ray at its present
        // length, so a rejected collider cannot hide the ones behind it.
        if (!Accept(*s, c, mask, *accept)) return -1;
        // Box2D gives the hit as a share of the ray: a fraction of 0.25 on a ray of length 40 is a
        // distance of 10.
        hits->Offer(c, V(p), V(n), fraction * len, fraction);
        // Nearest only: nothing beyond this hit can win (an equal one still
        // can, by creation order); a zero would end the whole cast.
        if (hits->closestOnly) return std::max(fraction, std::numeric_limits<float>::min());
        return 1;  // keep going: every collider along the ray is wanted
      }
    } r;
    r.s = &s;
    r.mask = mask;
    r.accept = &accept;
    r.len = len;
    r.hits = &hits;
    s.b2().RayCast(&r, B(origin), B(origin + d * len));
  }
  if (closestOnly) {
    if (hits.nearest.collider) none.push_back(hits.nearest);
    return none;
  }
  return Values(hits.best);
}

std::vector<RaycastHit2D> RayAll(Vec2 origin, Vec2 dir, float distance, LayerMask mask,
                                 const Physics2D::Filter& accept = {}) {
  return RayCastImpl(origin, dir, distance, mask, false, accept);
}

// Closest approach of a circle moving from `origin` along `d` for `len`
// against one fixture, by conservative advancement on exact distances.
bool CircleSweep(b2Fixture* f, Vec2 origin, float radius, Vec2 d, float len, float& t, Vec2& point) {
  b2CircleShape circle;
  circle.m_radius = radius;
  b2DistanceInput in;
  in.proxyA.Set(f->GetShape(), 0);
  in.proxyB.Set(&circle, 0);
  in.transformA = f->GetBody()->GetTransform();
  // With radii counted, the distance is the gap between the real outlines, not between the
  // circle's centre and the fixture's core.
  in.useRadii = true;
  t = 0;
  const float tol = 0.25f * b2_linearSlop;
  // Moving on by the whole gap cannot jump past the fixture, since nothing is nearer than that
  // gap. A circle of radius 1 moving right from x 0 toward a round fixture of radius 1 at x 6 has
  // a gap of 4, steps to t = 4, finds a gap of 0 and stops. When it slides past at an angle the
  // steps shrink, and 64 of them without contact count as a miss.
  for (int i = 0; i < 64; ++i) {
    in.transformB.Set(B(origin + d * t), 0);
    b2SimplexCache cache;
    // A count of zero makes b2Distance start afresh instead of reading an uninitialised cache.
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (out.distance <= tol) {
      // The touching point: on the fixture's surface, toward the circle.
      in.useRadii = false;
      cache.count = 0;
      b2Distance(&out, &cache, &in);
      // When outlines touch, the distance call with radii puts both points at one middle spot,
      // which is why it was run again without them. The core point is then pushed out by the
      // fixture's own radius: core (6, 0), circle centre (4, 0) and radius 1 give the point (5,
      // 0).
      Vec2 core = V(out.pointA);
      Vec2 n = ((origin + d * t) - core).Normalized();
      point = core + n * in.proxyA.m_radius;
      return true;
    }
    t += out.distance;
    // t is the distance the circle's centre has travelled, so passing len means it stops short of
    // the fixture.
    if (t > len) return false;
  }
  return false;
}

std::vector<RaycastHit2D> CircleAll(Vec2 origin, float radius, Vec2 dir, float distance, LayerMask mask,
                                    const Physics2D::Filter& accept) {
  std::vector<RaycastHit2D> none;
  if (!Ok(origin) || !Ok(dir) || std::isnan(distance) || !std::isfinite(radius) || radius <= 0) {
    Log::Error("Physics2D.CircleCast: origin, direction and distance must be numbers and the radius positive");
    return none;
  }
  PhysicsSystem& s = Sys();
  Vec2 d = dir.Normalized();
  // No direction means no travel, and the cast becomes an overlap test at the origin.
  float len = d == Vec2{} ? 0.0f : std::min(std::max(distance, 0.0f), kFar);
  Vec2 end = origin + d * len;
  // The box covers the whole sweep: the path of the centre, grown by the radius on every side.
  b2AABB box = Box(origin, end);
  box.lowerBound -= b2Vec2(radius, radius);
  box.upperBound += b2Vec2(radius, radius);
  b2CircleShape circle;
  circle.m_radius = radius;
  b2Transform at;
  at.Set(B(origin), 0);
  std::map<uint64_t, RaycastHit2D> best;
  for (b2Fixture* f : Candidates(s, box)) {
    Collider2D* c = PhysicsSystem::ColliderOf(f);
    if (!Accept(s, c, mask, accept)) continue;
    bool startsInside = b2TestOverlap(&circle, 0, f->GetShape(), 0, at, f->GetBody()->GetTransform());
    if (startsInside) {
      // queriesStartInColliders is consulted only for a cast that moves. At zero length the
      // starting overlap is the whole question, so it is reported whatever the flag says.
      if (!s.queriesStartInColliders && len > 0) continue;
      RaycastHit2D h = MakeHit(c);
      h.point = origin;
      h.centroid = origin;
      h.normal = d == Vec2{} ? Vec2{} : -d;
      Keep(best, h);
      continue;
    }
    // Past this point len is above zero, which the division for the fraction depends on.
    if (len <= 0) continue;
    float t;
    Vec2 p;
    if (!CircleSweep(f, origin, radius, d, len, t, p)) continue;
    RaycastHit2D h = MakeHit(c);
    h.distance = t;
    h.fraction = t / len;
    h.centroid = origin + d * t;
    h.point = p;
    // The normal points from the touched spot to the circle's centre. Should the two coincide it
    // has no direction, and the reverse of the travel stands in.
    h.normal = (h.centroid - p).Normalized();
    if (h.normal == Vec2{}) h.normal = -d;
    Keep(best, h);
  }
  return Values(best);
}

// Colliders whose fixtures overlap `shape` placed at `xf`, oldest first.
std::vector<Collider2D*> OverlapShape(PhysicsSystem& s, const b2Shape& shape, const b2Transform& xf, LayerMask mask) {
  struct Q : b2QueryCallback {
    const PhysicsSystem* s;
    const b2Shape* shape;
    b2Transform xf;
    LayerMask mask;
    std::vector<Collider2D*> found;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = PhysicsSystem::ColliderOf(f);
      // The same collider is added once for each of its fixtures that overlaps; the repeats are
      // removed after the query.
      if (Accept(*s, c, mask) && b2TestOverlap(shape, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
        found.push_back(c);
      return true;
    }
  } q;
  q.s = &s;
  q.shape = &shape;
  q.xf = xf;
  q.mask = mask;
  b2AABB box;
  shape.ComputeAABB(&box, xf, 0);
  s.b2().QueryAABB(&q, box);
  auto& v = q.found;
  // Sorting by id gives the oldest-first order and also puts repeats side by side, which
  // std::unique needs in order to drop them.
  std::sort(v.begin(), v.end(), [](Collider2D* a, Collider2D* b) { return a->colliderId() < b->colliderId(); });
  v.erase(std::unique(v.begin(), v.end()), v.end());
  // v is a reference to a member of q, so without std::move the return would copy the whole list.
  return std::move(v);
}
}  // namespace

// The layer mask counts only while useLayerMask is set. The world's queriesHitTriggers plays no
// part here; useTriggers alone decides about triggers.
bool ContactFilter2D::Accepts(const Collider2D& c) const {
  if (!useTriggers && c.isTrigger) return false;
  if (useLayerMask && !layerMask.Contains(c.gameObject().layer())) return false;
  return true;
}

Vec2 Physics2D::gravity() { return PhysicsSystem::Of(World::Current()).gravity(); }
void Physics2D::SetGravity(Vec2 g) { PhysicsSystem::Of(World::Current()).SetGravity(g); }
bool Physics2D::queriesHitTriggers() { return PhysicsSystem::Of(World::Current()).queriesHitTriggers; }
void Physics2D::SetQueriesHitTriggers(bool on) { PhysicsSystem::Of(World::Current()).queriesHitTriggers = on; }
bool Physics2D::queriesStartInColliders() { return PhysicsSystem::Of(World::Current()).queriesStartInColliders; }
void Physics2D::SetQueriesStartInColliders(bool on) { PhysicsSystem::Of(World::Current()).queriesStartInColliders = on; }
// Calls the full Sync, not the SyncForQuery used by queries, so edits to plain fields are picked
// up too.
void Physics2D::SyncTransforms() { PhysicsSystem::Of(World::Current()).Sync(); }

// Finds the nearest solid collider on a segment without building RaycastHit2D lists. Triggers are
// skipped whatever queriesHitTriggers says. On a miss `hit` is left as the caller passed it, so
// the return value must be checked before reading it.
bool PhysicsSystem::CastSegment(Vec2 from, Vec2 to, LayerMask mask, SegmentHit& hit) {
  if (!Ok(from) || !Ok(to) || from == to) return false;
  SyncForQuery();
  // Box2D's own ray test never reports a shape the ray starts in, which is
  // what a particle born inside its emitter's collider needs.
  struct R : b2RayCastCallback {
    LayerMask mask;
    Collider2D* best = nullptr;
    b2Vec2 point, normal;
    // Box2D's fractions run from 0 to 1, so 2 lies beyond any real hit.
    float fraction = 2;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float fr) override {
      Collider2D* c = ColliderOf(f);
      if (!c || c->isTrigger || !c->enableDelivered() || c->IsDestroyed() || c->gameObject().IsDestroyed() ||
          !mask.Contains(c->gameObject().layer()))
        return -1;
      // A farther hit, or an equal one from a younger collider, loses, and the ray stays cut at
      // the best fraction. Box2D reports fixtures in no fixed order, so the tie has to be settled
      // by id.
      if (best && (fr > fraction || (fr == fraction && c->colliderId() >= best->colliderId()))) return fraction;
      best = c;
      point = p;
      normal = n;
      fraction = fr;
      return std::max(fr, std::numeric_limits<float>::min());
    }
  } r;
  r.mask = mask;
  b2().RayCast(&r, B(from), B(to));
  if (!r.best) return false;
  hit.point = V(r.point);
  hit.normal = V(r.normal);
  hit.fraction = r.fraction;
  hit.object = &r.best->gameObject();
  hit.collider = r.best;
  return true;
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, LayerMask mask, const Filter& accept) {
  // With closestOnly set the list holds one hit at most.
  auto all = RayCastImpl(origin, direction, distance, mask, true, accept);
  return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, LayerMask mask,
                                                const Filter& accept) {
  return RayAll(origin, direction, distance, mask, accept);
}
RaycastHit2D Physics2D::Linecast(Vec2 start, Vec2 end, LayerMask mask, const Filter& accept) {
  auto all = LinecastAll(start, end, mask, accept);
  return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::LinecastAll(Vec2 start, Vec2 end, LayerMask mask, const Filter& accept) {
  Vec2 d = end - start;
  float len = d.Length();
  if (len <= 1e-6f) {
    // A zero-length line still reports what it starts in.
    auto hits = RayAll(start, {1, 0}, 0, mask, accept);
    for (auto& h : hits) h.normal = {};
    return hits;
  }
  // d is passed at full length, since RayCastImpl normalises it and takes the reach from len.
  return RayAll(start, d, len, mask, accept);
}

RaycastHit2D Physics2D::CircleCast(Vec2 origin, float radius, Vec2 direction, float distance, LayerMask mask,
                                   const Filter& accept) {
  auto all = CircleAll(origin, radius, direction, distance, mask, accept);
  return all.empty() ? RaycastHit2D{} : all.front();
}
std::vector<RaycastHit2D> Physics2D::CircleCastAll(Vec2 origin, float radius, Vec2 direction, float distance,
                                                   LayerMask mask, const Filter& accept) {
  return CircleAll(origin, radius, direction, distance, mask, accept);
}

Collider2D* Physics2D::OverlapPoint(Vec2 p, LayerMask mask) {
  auto all = OverlapPointAll(p, mask);
  return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 p, LayerMask mask) {
  if (!Ok(p)) {
    Log::Error("Physics2D.OverlapPoint: the point is not finite");
    return {};
  }
  PhysicsSystem& s = Sys();
  // Keyed by id, so a collider with several fixtures over the point appears once and the order
  // comes out oldest first.
  std::map<uint64_t, Collider2D*> found;
  for (b2Fixture* f : Candidates(s, Box(p, p))) {
    Collider2D* c = PhysicsSystem::ColliderOf(f);
    if (Accept(s, c, mask) && f->TestPoint(B(p))) found[c->colliderId()] = c;
  }
  return SortColliders(found);
}

Collider2D* Physics2D::OverlapCircle(Vec2 center, float radius, LayerMask mask) {
  auto all = OverlapCircleAll(center, radius, mask);
  return all.empty() ? nullptr : all.front();
}
Collider2D* Physics2D::OverlapCircleAny(Vec2 center, float radius, LayerMask mask,
                                        const std::function<bool(const Collider2D*)>& accept) {
  if (!Ok(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error("Physics2D.OverlapCircle: centre must be finite and radius zero or positive");
    return nullptr;
  }
  PhysicsSystem& s = Sys();
  struct Q : b2QueryCallback {
    const PhysicsSystem* s;
    const std::function<bool(const Collider2D*)>* accept;
    b2CircleShape circle;
    b2Transform xf;
    LayerMask mask;
    Collider2D* found = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = PhysicsSystem::ColliderOf(f);
      // The caller's test first: it is cheaper than the exact overlap.
      if (!Accept(*s, c, mask) || (*accept && !(*accept)(c))) return true;
      // A circle of radius zero becomes a point test, matching what OverlapCircleAll does for that
      // radius.
      bool overlaps = circle.m_radius > 0 ? b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())
                                          : f->TestPoint(xf.p);
      if (!overlaps) return true;
      found = c;
      // Returning false makes Box2D end the query, so which collider is found depends on its
      // search order.
      return false;
    }
  } q;
  q.s = &s;
  // Only the address of the caller's function is kept, which is enough because the query finishes
  // before this method returns.
  q.accept = &accept;
  q.circle.m_radius = radius;
  q.xf.Set(B(center), 0);
  q.mask = mask;
  s.b2().QueryAABB(&q, Box(center - Vec2{radius, radius}, center + Vec2{radius, radius}));
  return q.found;
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 center, float radius, LayerMask mask) {
  if (!Ok(center) || !std::isfinite(radius) || radius < 0) {
    Log::Error("Physics2D.OverlapCircle: centre must be finite and radius zero or positive");
    return {};
  }
  // Negative radii were refused above, so only an exact zero takes this path.
  if (radius <= 0) return OverlapPointAll(center, mask);
  PhysicsSystem& s = Sys();
  b2CircleShape c;
  c.m_radius = radius;
  b2Transform xf;
  xf.Set(B(center), 0);
  return OverlapShape(s, c, xf, mask);
}

Collider2D* Physics2D::OverlapBox(Vec2 center, Vec2 size, float angle, LayerMask mask) {
  auto all = OverlapBoxAll(center, size, angle, mask);
  return all.empty() ? nullptr : all.front();
}
std::vector<Collider2D*> Physics2D::OverlapBoxAll(Vec2 center, Vec2 size, float angle, LayerMask mask) {
  if (!Ok(center) || !Ok(size) || !std::isfinite(angle)) {
    Log::Error("Physics2D.OverlapBox: centre, size and angle must be finite");
    return {};
  }
  // A negative size counts as its positive twin, and Box2D takes half extents: a size of (4, 2)
  // gives hx 2 and hy 1.
  float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
  if (hx < b2_linearSlop && hy < b2_linearSlop) return OverlapPointAll(center, mask);
  // A box flat in one direction keeps a little thickness. A size of (4, 0) is tested with hx 2 and
  // hy b2_linearSlop; only a box tiny in both directions is treated as a point.
  hx = std::max(hx, b2_linearSlop);
  hy = std::max(hy, b2_linearSlop);
  PhysicsSystem& s = Sys();
  b2PolygonShape box;
  box.SetAsBox(hx, hy);
  b2Transform xf;
  xf.Set(B(center), angle * kDeg2Rad);
  return OverlapShape(s, box, xf, mask);
}

int Physics2D::OverlapCollider(const Collider2D* collider, const ContactFilter2D& filter, std::vector<Collider2D*>& results) {
  // Cleared before the null check, so the caller never reads results left from an earlier call.
  results.clear();
  if (!collider) return 0;
  PhysicsSystem& s = Sys();
  std::map<uint64_t, Collider2D*> found;
  // Each fixture of the collider is tested where its body stands now, and the finds are merged, so
  // a neighbour touching two of them is listed once.
  for (b2Fixture* mine : collider->fixtures()) {
    const b2Transform& xf = mine->GetBody()->GetTransform();
    b2AABB box;
    mine->GetShape()->ComputeAABB(&box, xf, 0);
    for (b2Fixture* f : Candidates(s, box)) {
      Collider2D* c = PhysicsSystem::ColliderOf(f);
      // The collider's other fixtures are candidates too and must not count as overlaps with
      // itself. One already found skips the exact test.
      if (!c || c == collider || found.count(c->colliderId())) continue;
      if (!c->isActiveAndEnabled() || c->gameObject().IsDestroyed() || !filter.Accepts(*c)) continue;
      if (b2TestOverlap(mine->GetShape(), 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform()))
        found[c->colliderId()] = c;
    }
  }
  results = SortColliders(found);
  return static_cast<int>(results.size());
}

std::vector<RaycastHit2D> Physics2D::GetRayIntersectionAll(const Ray& ray, float distance, LayerMask mask) {
  std::vector<RaycastHit2D> hits;
  Vec3 o = ray.origin, d = ray.direction;
  float dl = d.Length();
  // Written as !(dl > 1e-6f) so that a NaN length fails as well; dl < 1e-6f would let it through.
  if (!(dl > 1e-6f) || !std::isfinite(dl) || !Ok(o.xy()) || !std::isfinite(o.z) || std::isnan(distance)) return hits;
  d = d * (1.0f / dl);
  PhysicsSystem& s = Sys();
  float len = std::min(std::max(distance, 0.0f), kFar);
  // The part of the ray inside the distance, seen from the front.
  Vec2 a = o.xy(), b = (o + d * len).xy();
  std::map<uint64_t, RaycastHit2D> best;
  for (b2Fixture* f : Candidates(s, Box(a, b))) {
    Collider2D* c = PhysicsSystem::ColliderOf(f);
    if (!Accept(s, c, mask) || best.count(c->colliderId())) continue;
    float z = c->transform().position().z;
    float t;
    // t is where the ray meets the plane at the collider's z: from z -10 along +z, a collider at z
    // 5 gives t = 15. A ray running flat in x and y meets only colliders at its own z, and those
    // at its origin.
    if (std::fabs(d.z) > 1e-6f) t = (z - o.z) / d.z;
    else if (std::fabs(z - o.z) < 1e-6f) t = 0;
    else continue;
    if (t < 0 || t > len) continue;
    Vec2 p = (o + d * t).xy();
    bool inside = false;
    // All fixtures of the collider are asked at once, because the depth is the same for the whole
    // object and the order of candidates then does not matter.
    for (b2Fixture* mine : c->fixtures()) inside = inside || mine->TestPoint(B(p));
    if (!inside) continue;
    RaycastHit2D h = MakeHit(c);
    h.point = p;
    h.distance = t;
    // The normal is left at zero, as a pick through the plane touches no edge.
    h.fraction = len > 0 ? t / len : 0;
    best[c->colliderId()] = h;
  }
  for (auto& [id, h] : best) hits.push_back(h);
  // The distance here is measured along the ray in three dimensions. The hits enter in id order,
  // and ties are still settled by id.
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& x, const RaycastHit2D& y) {
    if (x.distance != y.distance) return x.distance < y.distance;
    return x.collider->colliderId() < y.collider->colliderId();
  });
  return hits;
}

RaycastHit2D Physics2D::GetRayIntersection(const Ray& ray, float distance, LayerMask mask) {
  auto all = GetRayIntersectionAll(ray, distance, mask);
  return all.empty() ? RaycastHit2D{} : all.front();
}

void Physics2D::IgnoreCollision(Collider2D* a, Collider2D* b, bool ignore) {
  PhysicsSystem::Of(World::Current()).IgnoreCollision(a, b, ignore);
}
void Physics2D::IgnoreCollisionsWithin(const std::vector<Collider2D*>& colliders) {
  PhysicsSystem::Of(World::Current()).IgnoreCollisionsWithin(colliders);
}
bool Physics2D::GetIgnoreCollision(const Collider2D* a, const Collider2D* b) {
  return PhysicsSystem::Of(World::Current()).IsIgnored(a, b);
}
void Physics2D::IgnoreLayerCollision(int l1, int l2, bool ignore) {
  PhysicsSystem::Of(World::Current()).IgnoreLayerCollision(l1, l2, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int l1, int l2) {
  // A layer outside 0 to 31 is reported as not ignored and is never passed to LayersCollide.
  if (l1 < 0 || l1 > 31 || l2 < 0 || l2 > 31) return false;
  // The system stores which layers do collide, so the answer is turned round.
  return !PhysicsSystem::Of(World::Current()).LayersCollide(l1, l2);
}
LayerMask Physics2D::GetLayerCollisionMask(int layer) {
  return PhysicsSystem::Of(World::Current()).LayerCollisionMask(layer);
}
void Physics2D::SetLayerCollisionMask(int layer, LayerMask mask) {
  PhysicsSystem::Of(World::Current()).SetLayerCollisionMask(layer, mask);
}

}  // namespace eng
