#pragma once
// Grid blocks and the constructions they join into. A block snaps to the
// 1 x 1 grid when placed; dropped next to another one it joins it, and
// joined blocks hang under one holder (BlockParent) with one combined
// collider and one body, created fully frozen so the building stands until
// the player frees it.
#include <vector>

#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/sandbox/follow_to_mouse.hpp"

namespace game {

class BlockConnector;
class BlockParent;

class Block : public eng::Behaviour, public IBlock, public ICapExempt, public IHeldConstruction, public ISavedState {
  RB_COMPONENT(Block, eng::Behaviour)
 public:
  int TypeBlock = 0;
  bool kinematicBlock = true;
  bool rotating = false;
  bool autoBuild = true;
  bool canParent = true;
  bool spawnGrid = true;
  bool enableBuild = true;
  eng::Vec2 _boxSize{1.35f, 1.35f};
  eng::Vec2 boxOffset;
  eng::Vec2 connectPos;
  eng::Ref<FollowToMouse> followToMouse;

  // How long after Start a placed block looks for a neighbour to join.
  static constexpr float kSearchDelay = 0.1f;
  // Blocks placed this soon after a scene loads (the scene's own) join no group.
  static constexpr double kGroupAfter = 1.0;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void LateUpdate() override;

  // The neighbour search: joins the nearest other block in the search box.
  void FindBlocksInRadius();
  // The hand carries this block: snap it into a free neighbour cell.
  bool WhileHeld(FollowToMouse& hand) override;

  // The centre of the grid cell holding a point (cell centres lie on halves).
  static eng::Vec2 CellCentre(eng::Vec2 p);
  // The block the construction of `target` grew from, or `target` when it is loose.
  static Block* AnchorFor(Block* target);

  // A loaded block was placed, snapped and searched for neighbours already.
  eng::Json SaveState(const RefWriter&) const override { return {{"started", started_}}; }
  void LoadState(const eng::Json& state, const RefReader&) override {
    if (state.is_object() && state.contains("started") && state["started"] == true) started_ = true;
  }

 private:
  eng::Routine SearchLater();
  bool started_ = false;
  // The world turn it had when last looked at: a still construction's
  // blocks need no angle worked out again each frame.
  float seenTurn_[4] = {0, 0, 0, 0};
};

class BlockConnector : public eng::Behaviour, public IBlockConnector {
  RB_COMPONENT(BlockConnector, eng::Behaviour)
 public:
  eng::Ref<eng::Rigidbody2D> rb;
  eng::Ref<eng::Transform> parentObject;  // the holder this block belongs to

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  // Joins this block to the target's construction, making one when the
  // target is loose. Blocks already in one holder are left as they are.
  void SetParent(BlockConnector* target);
};

class BlockParent : public eng::Behaviour, public IConstruction, public ICapExempt, public IHeldConstruction {
  RB_COMPONENT(BlockParent, eng::Behaviour)
 public:
  std::vector<eng::Ref<Block>> childBlocks;
  eng::Ref<Block> firstBlock;

  static void Describe(eng::TypeInfo& t);
  void LateUpdate() override;

  void AddChildBlocks();
  void AddBlock(Block* block);
  bool ContainsBlock(const Block* block) const;
  template <class T>
  bool ContainsBlockWithScript() const {
    for (auto& b : childBlocks)
      if (b && b->gameObject().GetComponent<T>()) return true;
    return false;
  }
  // The hand carries the whole construction: merge it into another one.
  bool WhileHeld(FollowToMouse& hand) override;
};

}  // namespace game
