// Undo and redo of the sandbox's actions.
#include "engine/physics/joints2d.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/catalogue/events.hpp"
#include "tests/game/ui/ui_fixture.hpp"

namespace game::testing {
namespace {

namespace RC = eng::RigidbodyConstraints2D;

// A limb's hinge sits on the limb that hangs: connectedBody names the limb nearer the torso it
// hangs from. The result is not checked, so pass only limbs that have a hinge.
eng::HingeJoint2D* Hinge(eng::Transform* limb) { return limb->gameObject().GetComponent<eng::HingeJoint2D>(); }

// The upper arm is the middle of a chain, forearm to upper arm to torso. Erasing it breaks two
// links, its own hinge to the torso and the forearm's hinge to it, and undo has to mend both
// although the second belongs to a limb that was never erased.
TEST_F(UiScene, AnUndoneEraseBringsTheLimbBackJointedToItsCharacter) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(5);
  size_t limbs = human->transform().childCount();
  eng::Transform* arm = human->transform().Find("UpperArmFront");
  eng::Transform* torso = human->transform().Find("Torso");
  eng::Transform* forearm = human->transform().Find("LowerArmFront");
  ASSERT_TRUE(arm && torso && forearm);
  // Shows the link exists beforehand; without this the null check after the erase would prove
  // nothing.
  ASSERT_EQ(Hinge(forearm)->connectedBody.get(), arm->gameObject().GetComponent<eng::Rigidbody2D>());
  // Set before the erase so that the restored body can be searched for a setting made after the
  // spawn.
  arm->gameObject().GetComponent<eng::Rigidbody2D>()->SetConstraints(RC::FreezeRotation);
  mode->Choose(kErase);
  Tap(arm->position().xy());
  world.Step();
  ASSERT_EQ(human->transform().childCount(), limbs - 1);
  EXPECT_EQ(Hinge(forearm)->connectedBody.get(), nullptr);

  mode->Choose(kMove);
  Ctrl(eng::KeyCode::Z);
  ASSERT_EQ(human->transform().childCount(), limbs) << "the character is whole again";
  // Looked up again by name, because the old arm pointer belongs to the erased object. The torso
  // and forearm pointers stay good, as those limbs were never destroyed.
  eng::Transform* back = human->transform().Find("UpperArmFront");
  ASSERT_NE(back, nullptr);
  auto* backBody = back->gameObject().GetComponent<eng::Rigidbody2D>();
  EXPECT_EQ(Hinge(back)->connectedBody.get(), torso->gameObject().GetComponent<eng::Rigidbody2D>());
  EXPECT_EQ(Hinge(forearm)->connectedBody.get(), backBody) << "the forearm hangs on the arm again";
  EXPECT_EQ(backBody->constraints(), RC::FreezeRotation) << "its settings come back with it";
  // Jointed for real: thrown about, the arm stays at the shoulder.
  torso->gameObject().GetComponent<eng::Rigidbody2D>()->SetVelocity({6, 4});
  world.Step(40);
  // The two anchors are stored in different spaces, connectedAnchor in the torso's and anchor in
  // the arm's. Brought into world space they coincide while the joint holds; 0.1 allows for some
  // give in the solver.
  eng::Vec2 shoulder = torso->TransformPoint(Hinge(back)->connectedAnchor);
  eng::Vec2 armEnd = back->TransformPoint(Hinge(back)->anchor);
  EXPECT_LT(eng::Vec2::Distance(shoulder, armEnd), 0.1f);

  Ctrl(eng::KeyCode::Z, true);
  world.Step();
  EXPECT_EQ(human->transform().childCount(), limbs - 1) << "redo erases it again";
  Ctrl(eng::KeyCode::Y);  // nothing left to redo
  EXPECT_EQ(human->transform().childCount(), limbs - 1);
}

// What the character itself holds on to comes back too: its body (the torso)
// and the feet it checks the ground with.
TEST_F(UiScene, AnUndoneEraseGivesTheCharacterItsOwnReferencesBack) {
  eng::Object* human = Spawn("Human", {0, 0.2f});
  if (!human) GTEST_SKIP() << "no Human template in this build";
  world.Step(5);
  auto* controller = human->GetComponent<CharacterController>();
  auto* behaviour = human->GetComponent<PlayerBehaviourController>();
  ASSERT_TRUE(controller && behaviour && controller->body && behaviour->groundChecks.size() >= 2);
  // Each limb carries one of the two references: the front lower leg has the foot that is
  // groundChecks[0], the torso has the controller's body. A pass undoes its own erase, so the
  // second limb is taken from a whole character, and both references are checked in both passes.
  for (const char* limb : {"LowerLegFront", "Torso"}) {
    eng::Transform* t = human->transform().Find(limb);
    ASSERT_NE(t, nullptr) << limb;
    // As the eraser does it (the torso lies under the arms, out of a tap's reach).
    world.bus().Publish(ItemErased{&t->gameObject(), t->position().xy(), ItemErased::Cause::Eraser});
    // Destroy follows the event, so subscribers are handed a limb that still exists and can be
    // read.
    world.Destroy(&t->gameObject());
    world.Step();
    ASSERT_EQ(human->transform().Find(limb), nullptr) << limb;
    Ctrl(eng::KeyCode::Z);
    eng::Transform* back = human->transform().Find(limb);
    ASSERT_NE(back, nullptr) << limb;
    EXPECT_TRUE(behaviour->groundChecks[0]) << limb;
    // Compared by identity: the reference has to lead to the foot now in the hierarchy, not just
    // be non-null.
    EXPECT_EQ(behaviour->groundChecks[0].get(), human->transform().Find("LowerLegFront/Foot")) << limb;
    EXPECT_EQ(controller->body.get(), human->transform().Find("Torso")->gameObject().GetComponent<eng::Rigidbody2D>())
        << limb;
  }
  world.Step(50);  // and it goes on without trouble
  EXPECT_FALSE(human->IsDestroyed());
}

// Two items fall freely and a third hangs frozen, so the restored set can be told apart by its
// constraints.
TEST_F(UiScene, AnUndoneClearBringsEverythingBackWithItsFrozenState) {
  Spawn("Crate", {-2, 2});
  Spawn("Ball", {0, 2});
  eng::Object* frozen = Spawn("Crate", {2, 4});
  frozen->GetComponent<eng::Rigidbody2D>()->SetConstraints(RC::FreezeAll);
  world.Step(5);
  // Only the frozen crate keeps its place from here to the click, which is why its position can be
  // compared to within a thousandth.
  eng::Vec2 frozenAt = frozen->transform().position().xy();
  Click("Canvas/DeleteButton");
  world.Step();
  ASSERT_EQ(Spawned(), 0u);

  Click("Canvas/Hud/Undo");
  ASSERT_EQ(Spawned(), 3u) << "one undo brings back the whole clear";
  int frozenCount = 0;
  // The cleared objects are gone, so the frozen crate is found among the spawner's present
  // children by its constraints and not through the old pointer.
  for (eng::Transform* t : spawner->transform().children()) {
    if (t->gameObject().GetComponent<eng::Rigidbody2D>()->constraints() != RC::FreezeAll) continue;
    ++frozenCount;
    EXPECT_LT(eng::Vec2::Distance(t->position().xy(), frozenAt), 1e-3f);
  }
  EXPECT_EQ(frozenCount, 1);
  world.Step(50);
  EXPECT_EQ(Spawned(), 3u);

  // A second round: this redo has to clear the items the undo brought back, and the next undo has
  // to restore them once more.
  Click("Canvas/Hud/Redo");
  world.Step();
  EXPECT_EQ(Spawned(), 0u);
  Click("Canvas/Hud/Undo");
  EXPECT_EQ(Spawned(), 3u);
}

TEST_F(UiScene, SpawnsFreezesAndDragsUndoInOrder) {
  int spawnedEvents = 0;
  eng::Subscription sub = world.bus().Subscribe<ItemSpawned>([&](const ItemSpawned&) { ++spawnedEvents; });
  eng::Object* crate = Spawn("Crate", {0, 1});
  world.Step(60);  // at rest on the ground
  int stars = StarStorage::Instance().GetStar();
  ASSERT_GT(stars, 0) << "the spawn paid";
  eng::Vec2 rest = crate->transform().position().xy();
  // The depth with the spawn on top. Undoing down to this number spares the test from knowing how
  // many entries a drag and a tap leave.
  size_t beforeDrag = undo->undoCount();
  // Drag it up and let go.
  Down(rest);
  DragTo(rest, rest + eng::Vec2{3, 3}, 10);
  // The pointer rests at its end point for ten steps so the crate can catch up. The full way is
  // about 4.24, the length of (3, 3), and the check below asks for just over 2.
  world.Step(10);
  eng::Vec2 dropped = crate->transform().position().xy();
  Up(dropped);
  ASSERT_GT(eng::Vec2::Distance(dropped, rest), 2.0f);
  // Freeze it with the context button's key.
  Tap(crate->transform().position().xy());
  Key(eng::KeyCode::Q);
  ASSERT_EQ(crate->GetComponent<eng::Rigidbody2D>()->constraints(), RC::FreezeAll);

  Ctrl(eng::KeyCode::Z);
  EXPECT_EQ(crate->GetComponent<eng::Rigidbody2D>()->constraints(), RC::None) << "unfrozen";
  while (undo->undoCount() > beforeDrag) Ctrl(eng::KeyCode::Z);  // the tap, then the throw
  EXPECT_LT(eng::Vec2::Distance(crate->transform().position().xy(), rest), 0.05f) << "back where the drag began";
  // One more undo goes below beforeDrag and takes the spawn itself; the crate pointer must not be
  // used after this.
  Ctrl(eng::KeyCode::Z);
  EXPECT_EQ(Spawned(), 0u) << "the spawn undone";
  Ctrl(eng::KeyCode::Y);
  ASSERT_EQ(Spawned(), 1u);
  EXPECT_EQ(spawnedEvents, 1) << "a redone spawn is no new spawn: no event, no reward";
  // Gives a late reward time to show before the stars are compared.
  world.Step(60);
  EXPECT_EQ(StarStorage::Instance().GetStar(), stars) << "undo and redo never touch the stars";
}

// One spawn and 59 toggles make 60 actions. An odd number of toggles leaves the crate frozen: 59
// do, and so do the 9 left after 50 undos. The closing loop then takes those 9 and the spawn.
TEST_F(UiScene, TheHistoryIsAtLeastFiftyDeep) {
  eng::Object* crate = Spawn("Crate", {0, 1});
  auto* rb = crate->GetComponent<eng::Rigidbody2D>();
  auto* freeze = world.FindFirst<Freeze>(true);
  for (int i = 0; i < 59; ++i) {
    freeze->FreezeRig(rb, {0, 1});
    world.Step();
  }
  ASSERT_EQ(rb->constraints(), RC::FreezeAll) << "59 toggles from free";
  ASSERT_GE(undo->undoCount(), 50u);
  for (int i = 0; i < 50; ++i) ASSERT_TRUE(undo->Undo()) << i;
  EXPECT_EQ(rb->constraints(), RC::FreezeAll) << "9 toggles left";
  // Undo returns false once nothing is left, which ends the loop.
  while (undo->Undo()) {
  }
  world.Step();
  EXPECT_EQ(Spawned(), 0u) << "all 60 actions undone";
  undo->depth = 3;
  // Five spawns against a depth of 3: the first two fall off the old end and three stay.
  for (int i = 0; i < 5; ++i) {
    Spawn("Ball", {-2.0f + i, 5});
    world.Step();
  }
  EXPECT_EQ(undo->undoCount(), 3u) << "past its depth the oldest action is forgotten";
  EXPECT_EQ(undo->redoCount(), 0u) << "a new action ends what could be redone";
}

// A spawn that reaches the item cap costs the oldest item; undoing the spawn
// gives that item back.
TEST_F(UiScene, UndoingASpawnAtTheCapBringsBackWhatTheCapTook) {
  auto* cap = world.FindFirst<CheckCharactersCount>();
  if (!cap) GTEST_SKIP() << "no item cap in this scene";
  // Starts far outside the scene, so if the cap never takes anything no ball can lie within 0.5 of
  // it.
  eng::Vec2 takenAt{1e9f, 1e9f};
  eng::Subscription sub = world.bus().Subscribe<ItemErased>([&](const ItemErased& e) {
    if (e.cause == ItemErased::Cause::ItemCap) takenAt = e.item->transform().position().xy();
  });
  // A Ref turns false when its object is destroyed, so the first and last ball can be asked about
  // after they may have gone.
  std::vector<eng::Ref<eng::Object>> balls;
  for (int i = 0; i < cap->mobileCount; ++i) {
    // Balls are 0.45 apart in x and cycle through heights 4, 5 and 6 to keep neighbours from
    // touching at once; ball 4 starts at (-5.2, 5).
    balls.push_back(Spawn("Ball", {-7.0f + 0.45f * static_cast<float>(i), 4.0f + static_cast<float>(i % 3)}));
    world.Step();
  }
  world.StepSeconds(0.5f);  // the item the cap takes fades out before it goes
  ASSERT_EQ(Spawned(), static_cast<size_t>(cap->mobileCount - 1));
  ASSERT_FALSE(balls.front()) << "the cap took the oldest";
  Ctrl(eng::KeyCode::Z);
  world.Step();
  // The count is the same before and after: undo removes the last ball and returns the oldest. The
  // checks below tell that swap from an undo that did nothing.
  EXPECT_EQ(Spawned(), static_cast<size_t>(cap->mobileCount - 1));
  EXPECT_FALSE(balls.back()) << "the last spawn undone";
  bool oldestBack = false;
  for (eng::Transform* t : spawner->transform().children())
    oldestBack = oldestBack || eng::Vec2::Distance(t->position().xy(), takenAt) < 0.5f;  // it falls a little meanwhile
  EXPECT_TRUE(oldestBack);
}

}  // namespace
}  // namespace game::testing
