/*
 * Snaps blocks to the grid and joins them into constructions that move as one body. A block finds
 * a neighbour either shortly after Start or while the hand carries it, works out its cell and
 * connectPos, and then calls BlockConnector::SetParent. That call finds or makes the holder, hangs
 * the block under it, and moves the physics over: colliders feed the holder's combined one, wheel
 * joints are copied to it, and the block's own body goes. A construction held in the hand merges
 * into another by sending its blocks through the same SetParent one at a time. connectPos has to
 * be set before SetParent, which passes it on to doors.
 */
#include "game/construction/block.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/construction/construction_group.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/tools.hpp"

namespace game {

RB_TYPE(Block)
static_assert(std::is_base_of_v<ISavedState, Block>);
RB_TYPE(BlockConnector)
RB_TYPE(BlockParent)

namespace {

// The block's own box: the first one that does not feed a combined collider.
eng::BoxCollider2D* OwnBox(const eng::Object& o) {
  // Null when the object has no box, or when every box it has feeds a combined collider.
  for (auto* box : o.GetComponents<eng::BoxCollider2D>())
    if (!box->usedByComposite) return box;
  return nullptr;
}

// Keeps PutUnder from adding a second feeder when a block moves from one holder to another.
bool HasFeeder(const eng::Object& o) {
  for (auto* box : o.GetComponents<eng::BoxCollider2D>())
    if (box->usedByComposite) return true;
  return false;
}

// Looks at the direct parent only, so a loose block hanging straight under a group has no holder
// and gives null.
BlockParent* HolderOf(const Block* b) {
  eng::Object* parent = b ? b->gameObject().parentObject() : nullptr;
  return parent ? parent->GetComponent<BlockParent>() : nullptr;
}

// A component can be destroyed while its object lives on, so both are checked; null counts as not
// alive.
bool Alive(const eng::Component* c) { return c && !c->IsDestroyed() && !c->gameObject().IsDestroyed(); }

// The blocks whose colliders lie in a search box.
std::vector<Block*> BlocksInBox(eng::Vec2 center, eng::Vec2 size, float angle) {
  // The result can hold the searching block itself, and a block once for each of its colliders
  // found, so callers skip themselves and must not take its size as a number of blocks.
  std::vector<Block*> out;
  for (eng::Collider2D* c : eng::Physics2D::OverlapBoxAll(center, size, angle))
    if (auto* b = c->gameObject().GetComponent<Block>(); b && Alive(b)) out.push_back(b);
  return out;
}

// A copy of a wheel joint on another body's object `to`, holding the same
// wheel at the same point (the joint's own object `from` gives its frame).
void CopyWheelJoint(const eng::WheelJoint2D& wj, const eng::Object& from, eng::Object& to) {
  auto* moved = to.AddComponent<eng::WheelJoint2D>();
  moved->suspension = wj.suspension;
  // The suspension angle is relative to the object that owns the joint, so the difference in
  // rotation is added to keep its direction in the world. An angle of 0 on a block turned by 90
  // becomes 90 on a holder turned by 0.
  moved->suspension.angle = wj.suspension.angle + from.transform().rotation() - to.transform().rotation();
  moved->useMotor = wj.useMotor;
  moved->motor = wj.motor;
  moved->enableCollision = wj.enableCollision;
  moved->breakForce = wj.breakForce;
  moved->breakTorque = wj.breakTorque;
  moved->connectedBody = wj.connectedBody;
  moved->autoConfigureConnectedAnchor = false;
  // The anchor goes through world space, from the old owner's frame into the new one's;
  // connectedAnchor is in the wheel's frame and needs no change.
  moved->anchor = to.transform().InverseTransformPoint(from.transform().TransformPoint(wj.anchor));
  moved->connectedAnchor = wj.connectedAnchor;
}

// A wheel joint of a block that gives up its body goes to the holder.
void MoveWheelJoints(eng::Object& block, eng::Object& holder) {
  for (auto* wj : block.GetComponents<eng::WheelJoint2D>()) {
    CopyWheelJoint(*wj, block, holder);
    // Disabled as well as destroyed, so that the original stops holding the wheel now that the
    // copy does.
    wj->SetEnabled(false);
    block.world().Destroy(wj);
  }
}

// From now on only the holder has a body: the block's drag joints and its
// body go (at once, so its colliders join the holder's body this frame).
void DropBody(eng::Object& block) {
  for (auto* j : block.GetComponents<eng::TargetJoint2D>()) {
    j->SetEnabled(false);
    block.world().Destroy(j);
  }
  for (auto* rb : block.GetComponents<eng::Rigidbody2D>()) {
    rb->SetEnabled(false);
    block.world().Destroy(rb);
  }
}

// Puts a block under a holder, its box duplicated to feed the combined collider.
void PutUnder(eng::Object& block, eng::Object& holder) {
  // The block keeps its own box and the feeder is a copy of it, so OwnBox still finds the original
  // after the join. A block that already has a feeder from an earlier holder is only given the new
  // parent.
  if (eng::BoxCollider2D* own = OwnBox(block); own && own->enabled() && !HasFeeder(block)) {
    auto* feeder = block.AddComponent<eng::BoxCollider2D>();
    feeder->size = own->size;
    feeder->offset = own->offset;
    feeder->friction = own->friction;
    feeder->bounciness = own->bounciness;
    feeder->density = own->density;
    feeder->usedByComposite = true;
  }
  block.transform().SetParent(&holder.transform(), true);
}

}  // namespace

// ------------------------------------------------------------------ Block

void Block::Describe(eng::TypeInfo& t) {
  t.field("TypeBlock", &Block::TypeBlock);
  t.field("kinematicBlock", &Block::kinematicBlock);
  t.field("rotating", &Block::rotating);
  t.field("autoBuild", &Block::autoBuild);
  t.field("canParent", &Block::canParent);
  t.field("spawnGrid", &Block::spawnGrid);
  t.field("enableBuild", &Block::enableBuild);
  t.field("_boxSize", &Block::_boxSize);
  t.field("boxOffset", &Block::boxOffset);
  t.field("connectPos", &Block::connectPos);
  t.method("FindBlocksInRadius", &Block::FindBlocksInRadius);
}

// Shifting by a half turns cell centres into whole numbers for the rounding: 2.3 gives 1.8, rounds
// to 2 and comes back as 2.5. Ties go to the even number, so a point on an edge may fall to either
// side: both 2.0 and 3.0 end at 2.5.
eng::Vec2 Block::CellCentre(eng::Vec2 p) {
  return {static_cast<float>(Tools::RoundHalfEven(p.x - 0.5f)) + 0.5f,
          static_cast<float>(Tools::RoundHalfEven(p.y - 0.5f)) + 0.5f};
}

// Falls back to the target itself when the holder's first block is gone, so a non-null target
// never gives null.
Block* Block::AnchorFor(Block* target) {
  BlockParent* holder = HolderOf(target);
  return holder && holder->firstBlock && Alive(holder->firstBlock.get()) ? holder->firstBlock.get() : target;
}

// Explosives are given no BlockController here, and a block that already has one does not get a
// second.
void Block::Awake() {
  if (!gameObject().GetComponent<IExplosive>() && world().time.timeSinceLevelLoad > kGroupAfter &&
      !gameObject().GetComponent<BlockController>())
    gameObject().AddComponent<BlockController>();
  followToMouse = world().FindFirst<FollowToMouse>(true);
}

// A loaded block has started_ set, so it returns at once and is neither snapped, given a body type
// nor sent searching again.
void Block::Start() {
  if (started_) return;
  started_ = true;
  auto* rb = GetComponent<eng::Rigidbody2D>();
  auto toCell = [&] {
    eng::Vec2 c = CellCentre(transform().position().xy());
    transform().SetPosition(eng::Vec3(c.x, c.y, 0));
  };
  if (spawnGrid) {
    toCell();
    if (rb) body::SetConstraints(*rb, body::kFreezeAll);
  }
  if (followToMouse && autoBuild) {
    if (rb) rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
    // With rotating set, LateUpdate leaves the block's angle alone.
    rotating = true;
    StartCoroutine(SearchLater());
  } else if (!kinematicBlock) {
    if (rb) rb->SetBodyType(eng::RigidbodyType2D::Dynamic);
  } else {
    if (rb) rb->SetBodyType(eng::RigidbodyType2D::Kinematic);
    // A kinematic block is put on its cell even when spawnGrid is off.
    toCell();
  }
}

eng::Routine Block::SearchLater() {
  co_await eng::WaitSeconds{kSearchDelay};
  FindBlocksInRadius();
}

void Block::LateUpdate() {
  if (rotating) return;
  auto turn = [this] {
    const auto& m = transform().WorldMatrix();
    return std::array<float, 4>{m.a, m.b, m.c, m.d};
  };
  // Compares the raw matrix entries, which costs no angle maths while nothing turns. The
  // remembered values start as zeros, which a matrix with any scale cannot equal, so the first
  // look goes on to the check below.
  if (std::equal(seenTurn_, seenTurn_ + 4, turn().begin())) return;
  const float now = transform().rotation();
  const float want = Tools::ToNormal(now);
  // DeltaAngle measures across the wrap, so 359.99999 and 0 count as equal, and the tolerance
  // avoids writing a rotation that is already right.
  if (std::fabs(eng::mathf::DeltaAngle(now, want)) > 1e-4f) transform().SetRotation(want);
  // Read again after the correction; remembering the earlier turn would make the next frame see a
  // change and work it all out once more.
  const auto seen = turn();
  std::copy(seen.begin(), seen.end(), seenTurn_);
}

// Only the nearest block is considered: if that one cannot be joined the search ends, without
// trying the next. On equal distances the first one found stays.
void Block::FindBlocksInRadius() {
  auto* connector = GetComponent<BlockConnector>();
  if (!connector) return;
  eng::Vec2 here = transform().position().xy();
  Block* chosen = nullptr;
  float best = 0;
  for (Block* b : BlocksInBox(here + boxOffset, _boxSize, transform().rotation())) {
    if (b == this) continue;
    float d = eng::Vec2::Distance(here, b->transform().position().xy());
    if (!chosen || d < best) {
      chosen = b;
      best = d;
    }
  }
  // Nothing near: nothing to join and nothing to tell.
  if (!chosen) return;
  eng::Log::Info("\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD " + chosen->gameObject().name);
  auto* target = chosen->GetComponent<BlockConnector>();
  if (&chosen->gameObject() == &gameObject() || !target || !chosen->canParent || !chosen->enableBuild || !enableBuild)
    return;
  Block* anchor = AnchorFor(chosen);
  // Both values are taken before the join, because SetParent turns this block and hands connectPos
  // to a door. The position is written last, after the block has its holder.
  connectPos = Tools::GiveSnapPos(anchor->transform(), transform());
  eng::Vec2 cell = Tools::SnapToGrid(chosen->transform(), transform());
  connector->SetParent(target);
  transform().SetPosition(eng::Vec3(cell.x, cell.y, 0));
}

// Unlike FindBlocksInRadius, this takes the first target that passes every test, not the nearest,
// and returns true only when the block was joined.
bool Block::WhileHeld(FollowToMouse& hand) {
  eng::Rigidbody2D* rb = hand._rig.get();
  if (!rb || &rb->gameObject() != &gameObject()) return false;
  float speed = body::Speed(*rb);
  // Both ends are excluded, so a speed of exactly 1 or 6 does not join. Written as a negated
  // range, it also turns away a speed that is not a number.
  if (!(speed > 1 && speed < 6)) return false;
  auto* connector = GetComponent<BlockConnector>();
  // A block that already has a holder is left to BlockParent::WhileHeld, which moves the whole
  // construction.
  if (!connector || connector->parentObject || !enableBuild) return false;
  eng::Vec2 here = transform().position().xy();
  for (Block* target : BlocksInBox(here + boxOffset, _boxSize, 0)) {
    if (&target->gameObject() == &gameObject()) continue;
    auto* targetConnector = target->GetComponent<BlockConnector>();
    if (!targetConnector || !target->canParent || !target->enableBuild) continue;
    if (!Tools::SnapToGridAllowed(target->transform(), transform())) continue;
    if (!MovesToward(here, target->transform().position().xy(), rb->velocity())) continue;
    hand.freezed = false;
    rb->SetVelocity({0, 0});
    eng::Vec2 cell = Tools::SnapToGrid(target->transform(), transform());
    // Moved into the cell first, so that connectPos is worked out from the place where the block
    // will stay.
    transform().SetPosition(eng::Vec3(cell.x, cell.y, 0));
    hand.buildEvent.Invoke();
    connectPos = Tools::GiveSnapPos(AnchorFor(target)->transform(), transform());
    // SetParent destroys this block's body, so rb must not be used after this call.
    connector->SetParent(targetConnector);
    return true;
  }
  return false;
}

// --------------------------------------------------------- BlockConnector

void BlockConnector::Describe(eng::TypeInfo& t) {
  t.field("rb", &BlockConnector::rb);
  t.field("parentObject", &BlockConnector::parentObject);
}

void BlockConnector::Awake() { rb = GetComponent<eng::Rigidbody2D>(); }

// Four cases: blocks sharing a holder are left alone; a loose target joins this block's holder; a
// target with a holder takes this block in; two loose blocks get a new holder, with the target as
// its first block.
void BlockConnector::SetParent(BlockConnector* target) {
  if (!target || target == this || !Alive(target)) return;
  eng::Object* mine = parentObject ? &parentObject->gameObject() : nullptr;
  eng::Object* theirs = target->parentObject ? &target->parentObject->gameObject() : nullptr;
  // Already one construction: joining again would only duplicate colliders.
  if (mine && mine == theirs) return;
  if (!theirs && mine) {
    // A loose block meets one of ours: it joins our holder (never a holder
    // inside a holder).
    if (auto* tb = target->GetComponent<Block>(); tb && GetComponent<Block>())
      tb->connectPos = Tools::GiveSnapPos(Block::AnchorFor(GetComponent<Block>())->transform(), tb->transform());
    // The roles swap here. In the inner call the loose block has no holder and its target has one,
    // so it goes straight on to the join and cannot swap back.
    target->SetParent(this);
    return;
  }
  Block* them = target->GetComponent<Block>();
  eng::Object* holder = theirs;
  bool fresh = !holder;
  if (fresh) {
    // Made beside the joining block, under the same parent, so a construction stays inside the
    // group its block was in.
    holder = world().CreateObject("BlockParent", transform().parent());
    holder->SetLayer(eng::World::LayerByName("BlockParent"));
    // The holder takes the target's place and turn before anything hangs under it, so its frame
    // matches the first block's.
    holder->transform().SetPosition(eng::Vec3(target->transform().position().xy(), 0));
    holder->transform().SetRotation(target->transform().rotation());
    auto* body = holder->AddComponent<eng::Rigidbody2D>();
    body->useAutoMass = true;
    holder->AddComponent<eng::CompositeCollider2D>();
    auto* bp = holder->AddComponent<BlockParent>();
    holder->AddComponent<ItemName>()->itemName = "Construction";
    bp->firstBlock = them;
    target->parentObject = &holder->transform();
    PutUnder(target->gameObject(), *holder);
  }
  parentObject = &holder->transform();
  // Turned before PutUnder, so the block goes under the holder at its final angle.
  transform().SetRotation(Tools::RoundRotation(target->transform().rotation(), transform().rotation()));
  PutUnder(gameObject(), *holder);
  auto* bp = holder->GetComponent<BlockParent>();
  // Has to follow PutUnder, since AddChildBlocks finds blocks by walking the holder's children.
  if (bp) bp->AddChildBlocks();
  for (eng::Object* o : {&target->gameObject(), &gameObject()}) {
    // Joints are copied before the body goes. A target that joined earlier has neither left, so
    // for it both calls do nothing.
    MoveWheelJoints(*o, *holder);
    DropBody(*o);
  }
  // Only a new holder is frozen; doing it on every join would freeze again a construction the
  // player had freed.
  if (fresh) body::SetConstraints(*holder->GetComponent<eng::Rigidbody2D>(), body::kFreezeAll);
  if (auto* door = GetComponent<IDoor>())
    if (auto* me = GetComponent<Block>()) door->BuiltInto(holder->transform(), me->connectPos);
}

// ------------------------------------------------------------ BlockParent

void BlockParent::Describe(eng::TypeInfo& t) {
  t.field("childBlocks", &BlockParent::childBlocks);
  t.field("firstBlock", &BlockParent::firstBlock);
}

// Dead entries go first, then children not yet listed are added at the end, so the blocks already
// listed keep their order. insert reports false for a listed block, which keeps out duplicates.
void BlockParent::AddChildBlocks() {
  std::erase_if(childBlocks, [](const eng::Ref<Block>& b) { return !Alive(b.get()); });
  std::unordered_set<const Block*> listed;
  for (auto& b : childBlocks) listed.insert(b.get());
  std::vector<Block*> all;
  gameObject().GetComponentsInChildren(all, true);
  for (Block* b : all)
    if (Alive(b) && listed.insert(b).second) childBlocks.push_back(b);
}

// Null and blocks already listed are ignored.
void BlockParent::AddBlock(Block* block) {
  if (block && !ContainsBlock(block)) childBlocks.push_back(block);
}

bool BlockParent::ContainsBlock(const Block* block) const {
  for (auto& b : childBlocks)
    if (b.get() == block) return true;
  return false;
}

// A holder whose last block was erased goes too.
void BlockParent::LateUpdate() {
  if (transform().childCount() == 0) world().Destroy(&gameObject());
}

bool BlockParent::WhileHeld(FollowToMouse& hand) {
  eng::Rigidbody2D* rb = hand._rig.get();
  if (!rb || &rb->gameObject() != &gameObject()) return false;
  float speed = body::Speed(*rb);
  if (!(speed > 1 && speed < 6)) return false;
  // Each call tests one block picked from the construction, so another call may find a join that
  // this one missed.
  eng::Ref<Block> pickedRef = hand.GetRandomBlockFromChildBlocks(childBlocks);
  Block* picked = pickedRef.get();
  if (!Alive(picked) || !picked->GetComponent<BlockConnector>()) return false;
  eng::Vec2 from = picked->transform().position().xy();
  for (Block* target : BlocksInBox(from + picked->boxOffset, picked->_boxSize, 0)) {
    BlockParent* other = HolderOf(target);
    // The target must belong to another holder; loose blocks are passed over here.
    if (!other || other == this || target == picked || ContainsBlock(target)) continue;
    auto* targetConnector = target->GetComponent<BlockConnector>();
    if (!targetConnector || !target->canParent || !target->enableBuild) continue;
    if (!Tools::SnapToGridAllowed(target->transform(), picked->transform())) continue;
    if (!MovesToward(from, target->transform().position().xy(), rb->velocity())) continue;
    hand.freezed = false;
    Block* anchor = Block::AnchorFor(target);
    eng::Object& otherHolder = other->gameObject();
    // The wheels of this construction ride on with the one it joins.
    for (auto* wj : gameObject().GetComponents<eng::WheelJoint2D>()) CopyWheelJoint(*wj, gameObject(), otherHolder);
    // A copy, so the loop does not depend on childBlocks staying unchanged during the joins.
    std::vector<eng::Ref<Block>> blocks = childBlocks;
    for (auto& ref : blocks) {
      Block* b = ref.get();
      if (!Alive(b)) continue;
      auto* connector = b->GetComponent<BlockConnector>();
      if (!connector) continue;
      // Every block takes its cell from the same target and its connectPos from the same anchor,
      // both before its own SetParent.
      eng::Vec2 cell = Tools::SnapToGrid(target->transform(), b->transform());
      b->transform().SetPosition(eng::Vec3(cell.x, cell.y, 0));
      b->connectPos = Tools::GiveSnapPos(anchor->transform(), b->transform());
      connector->parentObject.reset();  // it leaves this holder, which goes
      connector->SetParent(targetConnector);
    }
    // Comes after the loop because destroying an object takes its children along, and by now the
    // joined blocks hang under the other holder.
    world().Destroy(&gameObject());
    hand.buildEvent.Invoke();
    return true;
  }
  return false;
}

}  // namespace game
