#pragma once
// Construction groups: blocks that touch along the grid axes are counted
// into named groups under the spawner, which pay stars when they reach 10,
// 100 and 1000 blocks or the full width (or height) of the map.
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/physics/physics2d.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

class Block;

// Added to blocks placed after the scene's first second: puts the block
// into the group of the blocks it touches.
class BlockController : public eng::Behaviour, public ISavedState {
  RB_COMPONENT(BlockController, eng::Behaviour)
 public:
  eng::LayerMask mask = eng::LayerMask::Layer(9);

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  static bool isBlock(const eng::Object* o);
  // A loaded block found its group when it was placed: it does not look again.
  eng::Json SaveState(const RefWriter&) const override { return {{"started", started_}}; }
  void LoadState(const eng::Json& state, const RefReader&) override {
    if (state.is_object() && state.contains("started") && state["started"] == true) started_ = true;
  }

 private:
  bool started_ = false;
};

class ConstructionBehaviour : public eng::Behaviour, public ISavedState {
  RB_COMPONENT(ConstructionBehaviour, eng::Behaviour)
 public:
  int BlocksInConstruction = 0;
  int ConstructionLenght = 0;
  int ConstructionHeight = 0;
  int TypesBlocksInConstruction = 0;
  int BlockTouchsGround = 0;
  eng::LayerMask LayerGround = eng::LayerMask::Layer(6);
  float leftBorder = 0, rightBorder = 0, downBorder = 0, upBorder = 0;
  std::vector<int> typesBlocks;
  bool fullMap = false;

  // Milestones: block counts and what each pays.
  static constexpr int kMilestones[3][2] = {{10, 100}, {100, 1500}, {1000, 20000}};
  static constexpr int kFullMapSize = 80;
  static constexpr int kFullMapStars = 1000;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void AddNewBlock(Block* block, bool check);
  void ConnectConstructions(const std::vector<ConstructionBehaviour*>& others);
  void CheckAchievement();
  // A loaded construction has counted its blocks already.
  eng::Json SaveState(const RefWriter&) const override { return {{"started", started_}}; }
  void LoadState(const eng::Json& state, const RefReader&) override {
    if (state.is_object() && state.contains("started") && state["started"] == true) started_ = true;
  }
  eng::Vec2 GetPos() const;

 private:
  bool started_ = false;
};

// Anything with health that touches this object dies.
class CollisionDestroyBlock : public eng::Behaviour {
  RB_COMPONENT(CollisionDestroyBlock, eng::Behaviour)
 public:
  static constexpr float kDamage = 10000000;
  static void Describe(eng::TypeInfo&) {}
  void OnCollisionEnter2D(const eng::Collision2D& c) override;
};

// The construction's analytics events ("Blocks 10", ...), through the advert facade.
void SendBlocksEvent(const std::string& name);

}  // namespace game
