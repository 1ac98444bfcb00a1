/*
 * Counts placed blocks into groups and pays stars as a group grows. BlockController::Start looks
 * one cell out in four directions and then starts a group, joins the one it found, or merges
 * several. ConstructionBehaviour keeps the running count, block types and borders, and checks them
 * against the milestones. A group made for a first block counts it in its own Start, while later
 * blocks come in through AddNewBlock. CollisionDestroyBlock stands apart and deals damage on
 * touch.
 */
#include "game/construction/construction_group.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/construction/block.hpp"
#include "game/services/ad.hpp"
#include "game/sandbox/spawn_object.hpp"

namespace game {

RB_TYPE(BlockController)
RB_TYPE(ConstructionBehaviour)
static_assert(std::is_base_of_v<ISavedState, ConstructionBehaviour>);
static_assert(std::is_base_of_v<ISavedState, BlockController>);
RB_TYPE(CollisionDestroyBlock)

void SendBlocksEvent(const std::string& name) { Ad::SetEvent(name); }

// --------------------------------------------------------- BlockController

void BlockController::Describe(eng::TypeInfo& t) { t.field("mask", &BlockController::mask); }

// Tests for the BlockController, not for Block, so a block without one answers false, as does
// null.
bool BlockController::isBlock(const eng::Object* o) { return o && o->GetComponent<BlockController>(); }

namespace {
// The group a block is counted in: the nearest ancestor carrying one. A
// joined block hangs under its construction's holder, which hangs under
// the group, so the direct parent alone would lose the group after the
// first join.
ConstructionBehaviour* GroupOf(eng::Object* o) {
  // Starts at the parent, so a group on the object itself is not looked at. A destroyed group is
  // passed over and the climb goes on.
  for (eng::Object* p = o ? o->parentObject() : nullptr; p; p = p->parentObject())
    if (auto* g = p->GetComponent<ConstructionBehaviour>(); g && !p->IsDestroyed()) return g;
  return nullptr;
}
}  // namespace

void BlockController::Start() {
  if (started_) return;
  started_ = true;
  // started_ is already set here, so a block this early is never tried again later.
  if (world().time.timeSinceLevelLoad <= Block::kGroupAfter) return;
  Block* block = GetComponent<Block>();
  if (!block) return;
  eng::BoxCollider2D* own = nullptr;
  for (auto* box : gameObject().GetComponents<eng::BoxCollider2D>())
    if (!box->usedByComposite) {
      own = box;
      break;
    }
  bool wasOn = own && own->enabled();
  // The rays start at the block's centre, inside its own box, and could hit that box instead of
  // the neighbour. It is switched back on below only if it was on before.
  if (wasOn) own->SetEnabled(false);
  eng::Vec2 here = transform().position().xy();
  std::vector<ConstructionBehaviour*> groups;
  for (eng::Vec2 dir : {eng::Vec2{0, 1}, eng::Vec2{1, 0}, eng::Vec2{0, -1}, eng::Vec2{-1, 0}}) {
    // Neighbouring centres lie 1 apart, so a ray of length 1 reaches well into the next cell but
    // not past it.
    eng::RaycastHit2D hit = eng::Physics2D::Raycast(here, dir, 1, mask);
    if (!hit.collider) continue;
    ConstructionBehaviour* g = GroupOf(&hit.collider->gameObject());
    // Each group is kept once: a block in a corner that touches two blocks of one group still
    // finds a single group and is counted normally. The first group in the order up, right, down,
    // left is the one that survives a merge.
    if (g && std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
  }
  if (wasOn) own->SetEnabled(true);

  if (groups.empty()) {
    auto* spawner = world().FindFirst<SpawnObject>(true);
    // Taken before the new group exists: with two groups present the next is named "Construction
    // #3".
    size_t before = world().FindAll<ConstructionBehaviour>(true).size();
    eng::Object* group =
        world().CreateObject("Construction #" + std::to_string(before + 1), spawner ? &spawner->transform() : nullptr);
    group->AddComponent<ConstructionBehaviour>();
    transform().SetParent(&group->transform(), true);  // counted when the group starts
    return;
  }
  ConstructionBehaviour* first = groups.front();
  transform().SetParent(&first->transform(), true);
  if (groups.size() == 1) {
    first->AddNewBlock(block, true);
  } else {
    // This block bridges groups: the first takes in the others. The bridge
    // itself joins uncounted, so milestones count the blocks the groups had.
    first->ConnectConstructions({groups.begin() + 1, groups.end()});
  }
}

// --------------------------------------------------- ConstructionBehaviour

void ConstructionBehaviour::Describe(eng::TypeInfo& t) {
  t.field("BlocksInConstruction", &ConstructionBehaviour::BlocksInConstruction);
  t.field("ConstructionLenght", &ConstructionBehaviour::ConstructionLenght);
  t.field("ConstructionHeight", &ConstructionBehaviour::ConstructionHeight);
  t.field("TypesBlocksInConstruction", &ConstructionBehaviour::TypesBlocksInConstruction);
  t.field("BlockTouchsGround", &ConstructionBehaviour::BlockTouchsGround);
  t.field("LayerGround", &ConstructionBehaviour::LayerGround);
  t.field("leftBorder", &ConstructionBehaviour::leftBorder);
  t.field("rightBorder", &ConstructionBehaviour::rightBorder);
  t.field("downBorder", &ConstructionBehaviour::downBorder);
  t.field("upBorder", &ConstructionBehaviour::upBorder);
  t.field("typesBlocks", &ConstructionBehaviour::typesBlocks);
  t.field("fullMap", &ConstructionBehaviour::fullMap);
}

// A loaded group has started_ set and keeps its counts; running this again would count its first
// block twice.
void ConstructionBehaviour::Start() {
  if (started_) return;
  started_ = true;
  if (transform().childCount() == 0) return;
  if (auto* b = transform().GetChild(0)->gameObject().GetComponent<Block>()) AddNewBlock(b, true);
}

void ConstructionBehaviour::AddNewBlock(Block* block, bool check) {
  if (!block) return;
  ++BlocksInConstruction;
  // typesBlocks holds each TypeBlock value once, so its size is the number of different types.
  if (std::find(typesBlocks.begin(), typesBlocks.end(), block->TypeBlock) == typesBlocks.end()) {
    typesBlocks.push_back(block->TypeBlock);
    TypesBlocksInConstruction = static_cast<int>(typesBlocks.size());
  }
  eng::Vec2 p = block->transform().position().xy();
  // The first block sets the borders outright, since measuring from their initial 0 would stretch
  // the group to the origin. Blocks at x 10.5 and 11.5 give 10 to 11, then 10 to 12, a length of
  // 2.
  if (BlocksInConstruction == 1) {
    leftBorder = p.x - 0.5f;
    rightBorder = p.x + 0.5f;
    downBorder = p.y - 0.5f;
    upBorder = p.y + 0.5f;
  } else {
    leftBorder = std::min(leftBorder, p.x - 0.5f);
    rightBorder = std::max(rightBorder, p.x + 0.5f);
    downBorder = std::min(downBorder, p.y - 0.5f);
    upBorder = std::max(upBorder, p.y + 0.5f);
  }
  // A little slack: borders are sums of halves and may land a hair under a whole number.
  ConstructionLenght = static_cast<int>(std::floor(rightBorder - leftBorder + 1e-3f));
  ConstructionHeight = static_cast<int>(std::floor(upBorder - downBorder + 1e-3f));
  // A ray of length 1 straight down from the centre reaches half a cell below the block's lower
  // edge.
  if (eng::Physics2D::Raycast(p, {0, -1}, 1, LayerGround).collider) ++BlockTouchsGround;
  if (check) CheckAchievement();
}

void ConstructionBehaviour::ConnectConstructions(const std::vector<ConstructionBehaviour*>& others) {
  for (ConstructionBehaviour* other : others) {
    if (!other || other == this) continue;
    // Takes child 0 each time, because reparenting removes it from the other group; a rising index
    // would skip children.
    while (other->transform().childCount() > 0) {
      eng::Transform* child = other->transform().GetChild(0);
      child->SetParent(&transform(), true);
      // A child is a block or a whole construction holder: count its blocks.
      std::vector<Block*> blocks;
      child->gameObject().GetComponentsInChildren(blocks, true);
      // Counting goes through AddNewBlock so that types, borders and ground contacts merge along
      // with the count. The check is off, so stars are looked at once, after all groups are in.
      for (Block* b : blocks) AddNewBlock(b, false);
    }
    // Destroyed only when empty, since children still under it would go too.
    world().Destroy(&other->gameObject());
  }
  CheckAchievement();
}

void ConstructionBehaviour::CheckAchievement() {
  auto pay = [&](int stars, const char* event) {
    // Without a star giver in the scene no stars are paid, but the event is still sent.
    if (auto* giver = world().FindFirst<IStarGiver>()) giver->Give(stars, GetPos(), 0);
    SendBlocksEvent(event);
  };
  static const char* const kEvents[3] = {"Blocks 10", "Blocks 100", "Blocks 1000"};
  // kEvents runs parallel to kMilestones, so both need the same order. The match is by equality:
  // with >= every check past 10 blocks would pay the 100 stars again.
  for (int i = 0; i < 3; ++i)
    if (BlocksInConstruction == kMilestones[i][0]) pay(kMilestones[i][1], kEvents[i]);
  // The size can stay at 80 while more blocks come in, so fullMap lets this pay once. Centres from
  // 0.5 to 79.5 give borders 0 and 80, which is a full row.
  if (!fullMap && (ConstructionLenght == kFullMapSize || ConstructionHeight == kFullMapSize)) {
    fullMap = true;
    pay(kFullMapStars, "Blocks Full Map");
  }
}

// The last child's position, or the group's own when it has no children.
eng::Vec2 ConstructionBehaviour::GetPos() const {
  size_t n = transform().childCount();
  return n ? transform().GetChild(n - 1)->position().xy() : transform().position().xy();
}

// --------------------------------------------------- CollisionDestroyBlock

void CollisionDestroyBlock::OnCollisionEnter2D(const eng::Collision2D& c) {
  // The collider's own object comes first, with the collision's gameObject used only when there is
  // no collider. An object without IDamageable is left alone.
  eng::Object* other = c.collider ? &c.collider->gameObject() : c.gameObject;
  if (!other) return;
  if (auto* hp = other->GetComponent<IDamageable>()) hp->Damage(kDamage);
}

}  // namespace game
