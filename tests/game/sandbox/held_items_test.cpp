// Items in the hands and armor on the limbs, given with the drag hand.
#include <gtest/gtest.h>

#include "engine/physics/joints2d.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/damage.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/items/weapon.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// A plain holdable item: a bar with its grip near one end.
constexpr const char* kTestGun = R"({
  "name": "TestGun", "layer": "Default",
  "components": [
    {"type": "SpriteRenderer", "sprite": "plank", "sortingOrder": 10},
    {"type": "Rigidbody2D", "mass": 0.4},
    {"type": "BoxCollider2D", "size": [0.7, 0.16]},
    {"type": "Weapon", "handsPos": "Grip"},
    {"type": "ItemName", "itemName": "TestGun"}
  ],
  "children": [{"name": "Grip", "position": [-0.2, -0.05]}]
})";

// Adds a standing Human to the loaded scene and registers TestGun, so a test starts from a settled
// body rather than one still falling. Tests either call Put and PutArmor directly, to look at the
// result alone, or go through DragOntoHand, to cover the pointer path as well.
class HeldItems : public SandboxScene {
 protected:
  void SetUp() override {
    // The base goes first: Spawn below needs the spawner that it finds in the loaded scene.
    SandboxScene::SetUp();
    std::vector<std::string> errors;
    auto t = eng::Template::Parse(kTestGun, "TestGun.json", errors);
    // Both are checked because Parse can return a template and still report errors for fields it
    // left at their defaults.
    ASSERT_TRUE(t && errors.empty());
    eng::Template::Register(t);
    human = Spawn("Human", {0, 0.2f});
    ASSERT_NE(human, nullptr);
    world.Step(60);  // lands and stands
    hands = human->GetComponent<PutEntityInHands>();
    ASSERT_NE(hands, nullptr);
  }
  // The path runs from the character's root, with slashes between levels, as in
  // "Torso/ChestplatePoint". Callers use the result unchecked, so the part must still be attached.
  eng::Transform* Part(const std::string& path) { return human->transform().Find(path); }
  eng::Object* Gun(eng::Vec2 at) { return Spawn("TestGun", at); }
  // Carries `item` slowly from where it is onto the character's front hand.
  void DragOntoHand(eng::Object* item) {
    eng::Vec2 from = item->transform().position().xy();
    // The target is read once, before the press, so the arm has to stay roughly where it is during
    // the 90 frames (1.8 s) of dragging.
    eng::Vec2 to = Part("LowerArmFront")->position().xy();
    Down(from);
    DragTo(from, to, 90);
    // Ten more frames with the pointer still down let the item catch up with it before the
    // release.
    world.Step(10);
    Up(to);
  }
  // Counts living children only: a destroyed object may still hang in the hierarchy, and counting
  // it would make a broken armor piece look worn.
  size_t Children(const std::string& point) {
    size_t n = 0;
    for (auto* c : Part(point)->children())
      if (!c->gameObject().IsDestroyed()) ++n;
    return n;
  }

  eng::Object* human = nullptr;
  PutEntityInHands* hands = nullptr;
};

TEST_F(HeldItems, AGunDraggedSlowlyOntoACharacterIsWeldedIntoBothHandsAndASecondIsRefused) {
  eng::Object* gun = Spawn("Pistol", {2.5f, 1.2f});
  ASSERT_NE(gun, nullptr);
  // 30 frames are 0.6 s, time for the pistol to drop from its spawn height before it is grabbed.
  // DragOntoHand reads its position afterwards.
  world.Step(30);
  DragOntoHand(gun);
  ASSERT_EQ(hands->_entityNow.get(), &gun->transform());
  EXPECT_TRUE(gun->GetComponent<Weapon>()->putted);
  EXPECT_FLOAT_EQ(gun->transform().position().z, PutEntityInHands::kHeldZ);
  auto* body = gun->GetComponent<eng::Rigidbody2D>();
  // Both hand joints have to be enabled and tied to the same body; one joint alone would leave the
  // gun hanging from a single hand.
  for (auto* j : {hands->leftHand.get(), hands->rightHand.get()}) {
    EXPECT_TRUE(j->enabled());
    EXPECT_EQ(j->connectedBody.get(), body);
  }
  // Held, it goes where the hands go, and the holder walks on once the hand let go.
  world.Step(50);
  // Dragging a held gun freezes its holder, so a constraint left over here would mean the release
  // did not undo it.
  EXPECT_EQ(hands->body->constraints(), eng::RigidbodyConstraints2D::None);
  EXPECT_LT((body->position() - hands->rightHandRig->position()).Length(), 0.8f);

  eng::Object* second = Gun({-2.5f, 1.2f});
  world.Step(30);
  // CanPut is asked directly first, then the same refusal is tried through a full drag, which must
  // leave the first gun in place.
  EXPECT_FALSE(hands->CanPut(&second->transform()));
  DragOntoHand(second);
  EXPECT_EQ(hands->_entityNow.get(), &gun->transform());
  EXPECT_FALSE(second->GetComponent<Weapon>()->putted);
}

TEST_F(HeldItems, CuttingOffAHandDropsTheGunForAnyoneToTake) {
  eng::Object* gun = Gun({1, 3});
  hands->Put(&gun->transform());
  ASSERT_TRUE(gun->GetComponent<Weapon>()->putted);
  // Only the front arm is destroyed. The back arm stays, so its joint has to be removed
  // separately, which is checked below.
  world.Destroy(&Part("LowerArmFront")->gameObject());
  world.Step(3);
  // The component is looked up again because it should be gone by now, and the raw pointer in
  // `hands` must not be used after that.
  EXPECT_EQ(human->GetComponent<PutEntityInHands>(), nullptr);
  EXPECT_FALSE(gun->GetComponent<Weapon>()->putted);
  EXPECT_EQ(Part("LowerArmBack")->gameObject().GetComponent<eng::FixedJoint2D>(), nullptr);
  eng::Object* other = Spawn("Human2", {4, 0.2f});
  world.Step(2);
  // A second character accepting the gun shows that no trace of the old holder blocks it.
  EXPECT_TRUE(other->GetComponent<PutEntityInHands>()->CanPut(&gun->transform()));
}

TEST_F(HeldItems, DraggingTheHeldGunFreezesTheHolderUntilLetGo) {
  eng::Object* gun = Gun({1, 3});
  hands->Put(&gun->transform());
  world.Step(20);
  // Read after the 20 frames, since the gun moves with the hands once it is put there and the
  // press has to land on it.
  eng::Vec2 at = gun->transform().position().xy();
  Down(at);
  Move(at + eng::Vec2{0.1f, 0});
  EXPECT_EQ(hands->body->constraints(), eng::RigidbodyConstraints2D::FreezeAll);
  Up(at + eng::Vec2{0.1f, 0});
  // Up already steps one frame; this is a second one before the holder is expected to be free.
  world.Step();
  EXPECT_EQ(hands->body->constraints(), eng::RigidbodyConstraints2D::None);
}

TEST_F(HeldItems, AChestplateBreaksAsASetAndASecondHelmetIsLeftLying) {
  eng::Object* plate = Spawn("Chestplate", {3, 1});
  hands->PutArmor(&plate->transform());
  world.Step();
  // One chestplate item becomes three pieces, one on each upper arm and one on the torso.
  ASSERT_EQ(Children("UpperArmFront/ArmorPoint"), 1u);
  ASSERT_EQ(Children("UpperArmBack/ArmorPoint"), 1u);
  ASSERT_EQ(Children("Torso/ChestplatePoint"), 1u);
  auto* piece = Part("UpperArmFront/ArmorPoint")->children()[0]->gameObject().GetComponent<ArmorPrefab>();
  EXPECT_FLOAT_EQ(piece->protectCount, 80);
  EXPECT_TRUE(piece->ExemptFromItemCap());

  // The piece protects for 80, so 81 is just enough to break it. The hit goes to the arm's HP,
  // which shows that damage to a limb reaches the armor on it.
  Part("UpperArmFront")->gameObject().GetComponent<HP>()->Damage(81);  // breaks the piece, not the arm
  world.Step();
  world.Step();
  EXPECT_EQ(Children("UpperArmFront/ArmorPoint"), 0u);
  // Only the front arm was hit, so these two pieces vanish because the set breaks together.
  EXPECT_EQ(Children("UpperArmBack/ArmorPoint"), 0u);
  EXPECT_EQ(Children("Torso/ChestplatePoint"), 0u);
  EXPECT_FALSE(hands->_chestplateNow);

  // Refs are used because putting on armor destroys the item: a Ref then tests false, where a raw
  // pointer would dangle.
  eng::Ref<eng::Object> first = Spawn("Helmet", {3, 1});
  eng::Ref<eng::Object> second = Spawn("Helmet", {-3, 1});
  hands->PutArmor(&first->transform());
  world.Step();
  hands->PutArmor(&second->transform());
  world.Step();
  EXPECT_FALSE(first);  // worn: the item became the piece
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->IsDestroyed());
  EXPECT_EQ(Children("Head/HelmetPoint"), 1u);
  EXPECT_TRUE(hands->CanPutArmor());  // the other slots are free
}

TEST_F(HeldItems, ArmorCarriedNearTheLimbThatTakesItLightsItAndGoesOnWhenLetGo) {
  human->GetComponent<CharacterController>()->Idle();
  world.Step(30);
  auto* hand = world.FindFirst<FollowToMouse>();
  ASSERT_NE(hand, nullptr);
  auto* headSprite = Part("Head")->gameObject().GetComponent<eng::SpriteRenderer>();
  ASSERT_NE(headSprite, nullptr);
  // Kept from before the drag, to compare once the highlight has been taken off.
  const eng::Color usual = headSprite->color;
  eng::Ref<eng::Object> helmet = Spawn("Helmet", {3, 1});
  world.Step(30);
  eng::Vec2 from = helmet->transform().position().xy();
  Down(from);
  // Far away: nothing is lit.
  DragTo(from, from + eng::Vec2{0, 1}, 10);
  EXPECT_EQ(hand->armorTarget(), nullptr);
  // Above the head, clear of it: the head is lit, nothing else, and nothing is worn yet.
  eng::Vec2 above = Part("Head")->position().xy() + eng::Vec2{0, 0.8f};
  DragTo(from + eng::Vec2{0, 1}, above, 60);
  world.Step(10);
  // The helmet is clear of the head here, so the target comes from nearness and not from contact.
  ASSERT_EQ(hand->armorTarget(), &Part("Head")->gameObject());
  EXPECT_EQ(headSprite->color, FollowToMouse::kArmorLight);
  EXPECT_EQ(Children("Head/HelmetPoint"), 0u);
  Up(above);
  world.Step(2);
  EXPECT_EQ(Children("Head/HelmetPoint"), 1u) << "let go by the lit head, the helmet goes on";
  EXPECT_FALSE(helmet) << "the item became the worn piece";
  EXPECT_EQ(headSprite->color, usual) << "the light goes with the drag";
  EXPECT_EQ(hand->armorTarget(), nullptr);

  // A worn slot lights nothing.
  eng::Ref<eng::Object> second = Spawn("Helmet", {3, 1});
  world.Step(30);
  // `above` is reused from the first drag, so this helmet is brought to the same spot that lit the
  // head before. The filled slot is what differs.
  from = second->transform().position().xy();
  Down(from);
  DragTo(from, above, 60);
  world.Step(5);
  EXPECT_EQ(hand->armorTarget(), nullptr);
  Up(above);
  world.Step(2);
  EXPECT_TRUE(second);
}

TEST_F(HeldItems, AWalkingCharacterKeepsItsHelmetOnItsHead) {
  eng::Object* helmet = Spawn("Helmet", {3, 1});
  DragOntoHand(helmet);  // armor is taken wherever it touches the character
  // The drag ended at the front arm, yet the helmet sits on the head: the kind of armor picks the
  // slot, not the limb it touched.
  ASSERT_EQ(Children("Head/HelmetPoint"), 1u);
  eng::Transform* point = Part("Head/HelmetPoint");
  eng::Transform* worn = point->children()[0];
  auto* body = worn->gameObject().GetComponent<eng::Rigidbody2D>();
  // Gravity and forces do not move a kinematic body, so the worn helmet stays in place only if
  // something keeps carrying it along with the head.
  ASSERT_EQ(body->bodyType, eng::RigidbodyType2D::Kinematic);
  human->GetComponent<CharacterController>()->Walk();
  eng::Vec2 start = Part("Torso")->position().xy();
  // The largest gap over 150 frames (3 s) is kept, so a helmet that lags for one frame and then
  // catches up still fails.
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    world.Step();
    worst = std::max(worst, (worn->position().xy() - point->position().xy()).Length());
  }
  // Without this, a character that never moved would pass the gap check trivially.
  EXPECT_GT((Part("Torso")->position().xy() - start).Length(), 0.5f);  // it did walk
  EXPECT_LE(worst, 0.05f);
}

}  // namespace
}  // namespace game::testing
