/*
 * Gives the sandbox its picking, block grid arithmetic and scene changes as static functions.
 * Picking turns a world point into a ray from the main camera and chooses among the hits by
 * distance, then by drawing order. The grid functions share one step that expresses a block's
 * offset in the anchor's rotated frame and rounds it to a cell. Scene changes fire the curtain
 * trigger and then request the load at once, without waiting for the animation.
 */
#include "game/sandbox/tools.hpp"

#include <cmath>
#include <limits>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/animator.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/render/renderer.hpp"

namespace game {

namespace {
constexpr float kUnlimited = std::numeric_limits<float>::infinity();

bool CameraRay(eng::Vec2 point, eng::Ray& ray) {
  eng::Camera* cam = eng::Camera::main();
  if (!cam) return false;
  // The point is taken on the plane z = 0 and passed through screen space, so the ray is the one
  // the camera casts through that pixel.
  ray = cam->ScreenPointToRay(cam->WorldToScreenPoint(eng::Vec3(point, 0)));
  return true;
}

// Where a collider's picture is drawn in the stack: its own renderer's, or
// the nearest parent's for parts that carry no picture (a foot under its
// leg). Unpainted colliders sort below everything painted.
std::pair<int, int> DrawnOrder(const eng::Collider2D& c) {
  // The pair compares by layer first and order second, so {2, 0} lies above {1, 50}.
  for (const eng::Transform* t = &c.transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<eng::Renderer>()) return {r->sortingLayerID(), r->sortingOrder};
  return {std::numeric_limits<int>::min(), std::numeric_limits<int>::min()};
}

// The nearest hit (only those with a body when `withBody`). Colliders in one
// depth plane tie on distance; the finger means the one the player sees, so
// the picture drawn on top wins (the front arm over the torso it covers).
eng::RaycastHit2D TopHit(const std::vector<eng::RaycastHit2D>& hits, bool withBody) {
  // Relies on the hits arriving nearest first, since the loop stops at the first usable hit with a
  // different distance. With distances 10, 10, 12 and orders 1, 5, 9 in one layer, the second
  // wins. On a full tie the earlier hit stays.
  const eng::RaycastHit2D* best = nullptr;
  for (const eng::RaycastHit2D& h : hits) {
    if (!h.collider || (withBody && !h.collider->attachedRigidbody())) continue;
    if (!best) best = &h;
    else if (h.distance != best->distance) break;
    else if (DrawnOrder(*h.collider) > DrawnOrder(*best->collider)) best = &h;
  }
  // The default hit stands for nothing found; callers test its collider.
  return best ? *best : eng::RaycastHit2D{};
}
}  // namespace

eng::Vec3 Tools::ScreenToWorldPoint(eng::Vec3 screen) {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->ScreenToWorldPoint(screen) : eng::Vec3{};
}

eng::Vec3 Tools::WorldToScreenPoint(eng::Vec3 world) {
  eng::Camera* cam = eng::Camera::main();
  return cam ? cam->WorldToScreenPoint(world) : eng::Vec3{};
}

eng::RaycastHit2D Tools::CheckCollision(eng::Vec2 point, eng::LayerMask mask) {
  eng::Ray ray;
  if (!CameraRay(point, ray)) return {};
  return TopHit(eng::Physics2D::GetRayIntersectionAll(ray, kUnlimited, mask), false);
}

eng::RaycastHit2D Tools::CheckCollisionRb(eng::Vec2 point, eng::LayerMask mask) {
  eng::Ray ray;
  if (!CameraRay(point, ray)) return {};
  return TopHit(eng::Physics2D::GetRayIntersectionAll(ray, kUnlimited, mask), true);
}

// ------------------------------------------------------------------ grid

const std::array<eng::Vec2, 4> Tools::gridPositions{eng::Vec2{1, 0}, eng::Vec2{0, -1}, eng::Vec2{-1, 0},
                                                    eng::Vec2{0, 1}};

int Tools::RoundHalfEven(float v) {
  double d = static_cast<double>(v);
  double f = std::floor(d);
  double frac = d - f;
  if (frac > 0.5) return static_cast<int>(f + 1);
  if (frac < 0.5) return static_cast<int>(f);
  // An exact half goes to whichever neighbour is even: 2.5 gives 2, 3.5 gives 4, and -0.5 has
  // floor -1, which is odd, so it gives 0.
  return static_cast<int>(std::fmod(f, 2.0) == 0 ? f : f + 1);
}

namespace {
// The other block's offset in the anchor's frame, as a whole cell.
struct Cell {
  int x, y;
};
Cell CellOf(const eng::Transform& center, const eng::Transform& position) {
  eng::Vec2 d = position.position().xy() - center.position().xy();
  // Turning by the negative angle undoes the anchor's rotation. With the anchor at the origin
  // turned 90 degrees, a block at (0.1, 0.9) has the local offset (0.9, -0.1) and so the cell (1,
  // 0).
  eng::Vec2 local = Tools::Rotate(d, -center.rotation());
  return {Tools::RoundHalfEven(local.x), Tools::RoundHalfEven(local.y)};
}
int IndexOf(Cell c) {
  for (size_t i = 0; i < Tools::gridPositions.size(); ++i)
    if (Tools::gridPositions[i].x == static_cast<float>(c.x) && Tools::gridPositions[i].y == static_cast<float>(c.y))
      return static_cast<int>(i);
  // The anchor's own cell (0, 0), diagonals and cells further out all end here.
  return -1;
}
float Normalised(float degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 and needs the full turn added to become
  // 270.
  float a = std::fmod(degrees, 360.0f);
  return a < 0 ? a + 360.0f : a;
}
}  // namespace

bool Tools::SnapToGridAllowed(const eng::Transform& center, const eng::Transform& position) {
  return IndexOf(CellOf(center, position)) >= 0;
}

eng::Vec2 Tools::SnapToGrid(const eng::Transform& center, const eng::Transform& position) {
  Cell c = CellOf(center, position);
  eng::Log::Info("Block positioned in cell X: " + std::to_string(c.x) + ", Y: " + std::to_string(c.y) +
                 ", Position Index: " + std::to_string(IndexOf(c)));
  // Turns the cell back into world axes: cell (1, 0) of an anchor at the origin turned 90 degrees
  // is the point (0, 1).
  return center.position().xy() + Rotate({static_cast<float>(c.x), static_cast<float>(c.y)}, center.rotation());
}

eng::Vec2 Tools::GiveSnapPos(const eng::Transform& center, const eng::Transform& position) {
  Cell c = CellOf(center, position);
  return {static_cast<float>(c.x), static_cast<float>(c.y)};
}

float Tools::RoundRotation(float parentDegrees, float childDegrees) {
  float p = Normalised(parentDegrees), c = Normalised(childDegrees);
  // The result is not wrapped: parent 10 and child 350 differ by 340, which rounds to four quarter
  // turns and gives 370. Compare such angles modulo 360.
  return p + static_cast<float>(RoundHalfEven((c - p) / 90.0f)) * 90.0f;
}

float Tools::ToNormal(float angle) {
  float best = 0, bestDiff = std::numeric_limits<float>::infinity();
  for (float n : {0.0f, 90.0f, 180.0f, 270.0f}) {
    float diff = std::fabs(eng::mathf::DeltaAngle(angle, n));
    // The strict comparison keeps the earlier candidate on a tie, so 45 gives 0. The difference
    // wraps around, so 350 also gives 0.
    if (diff < bestDiff) {
      bestDiff = diff;
      best = n;
    }
  }
  return best;
}

eng::Vec2 Tools::Rotate(eng::Vec2 v, float degrees) {
  float a = degrees * eng::kDeg2Rad;
  float c = std::cos(a), s = std::sin(a);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

// ---------------------------------------------------------------- scenes

std::string Tools::loadLevelTeg;

void Tools::PlayLoadAnimation() {
  if (loadLevelTeg.empty()) return;
  eng::World* w = eng::World::CurrentOrNull();
  if (!w) return;
  for (eng::Object* o : w->FindWithTag(loadLevelTeg))
    if (auto* animator = o->GetComponent<eng::Animator>()) {
      // Only the first tagged object that has an animator is triggered; tagged objects without one
      // are passed over.
      animator->SetTrigger(LOADLEVELTIGGER);
      return;
    }
}

void Tools::LoadScene(const std::string& name) {
  PlayLoadAnimation();
  if (eng::World* w = eng::World::CurrentOrNull()) w->LoadScene(name);
}

void Tools::ReloadScene() {
  eng::World* w = eng::World::CurrentOrNull();
  if (!w) return;
  std::string name = w->sceneName();
  PlayLoadAnimation();
  w->LoadScene(name);
}

void Tools::LoadNextScene() {
  eng::World* w = eng::World::CurrentOrNull();
  if (!w) return;
  PlayLoadAnimation();
  w->LoadScene(w->sceneBuildIndex() + 1);
}

}  // namespace game
