// The tank in the sandbox scene through its shipped template and the scene's
// driving controls: taking and giving back control, the camera, driving and
// turning, the gun, and aiming the turret with the drag hand.
#include <cmath>

#include "app/runner/input_script.hpp"
#include "engine/render/animator.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/damage.hpp"
#include "game/machines/vehicles.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {

// The item bar panel's state, in place of the menus' own panel.
class BarState : public eng::Behaviour, public IItemBarPanel {
  RB_COMPONENT(BarState, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  bool IsOpen() const override { return open; }
  void SetOpen(bool o) override { open = o; }
  bool open = true;
};
RB_TYPE(BarState)

namespace {

class Vehicles : public SandboxScene {
 protected:
  void SetUp() override {
    SandboxScene::SetUp();
    management = world.FindFirst<TransportManagement>();
    ASSERT_NE(management, nullptr);
    tank = Tank(4);
  }
  eng::Object* Tank(float x) {
    eng::Object* o = Spawn("Tank", {x, 0.6f});
    world.Step(25);
    return o;
  }
  Transport* Of(eng::Object* t) { return t->GetComponent<Transport>(); }
  eng::Rigidbody2D* Hull(eng::Object* t) { return Of(t)->transportBase->gameObject().GetComponent<eng::Rigidbody2D>(); }
  eng::Rigidbody2D* Turret(eng::Object* t) {
    return Of(t)->transportMuzzle->gameObject().GetComponent<eng::Rigidbody2D>();
  }
  void Activate(eng::Object* t) { Of(t)->transportBase->gameObject().GetComponent<ActivationTank>()->Activate(); }
  size_t Shells() {
    size_t n = 0;
    for (auto* name : world.FindAll<ItemName>())
      if (name->itemName == "TankShell") ++n;
    return n;
  }

  TransportManagement* management = nullptr;
  eng::Object* tank = nullptr;
};

TEST_F(Vehicles, ActivatingHandsTheTankToThePlayerAndTheCameraGlidesToIt) {
  Activate(tank);
  EXPECT_TRUE(management->isControl);
  EXPECT_TRUE(Of(tank)->activeTransport);
  EXPECT_TRUE(Of(tank)->IsRunning());
  EXPECT_TRUE(management->rightButton->activeSelf());
  EXPECT_TRUE(management->shotButton->activeSelf());
  EXPECT_TRUE(world.FindFirst<CameraMovement>(true)->vehicleDriving);
  world.Step(70);
  // Across to the tank (the view's own bounds keep it above the ground).
  EXPECT_NEAR(management->mainCamera->transform().position().x, Hull(tank)->position().x, 0.1f);

  // A second vehicle's activation ends control instead of taking it.
  eng::Object* other = Tank(-4);
  Activate(other);
  EXPECT_FALSE(management->isControl);
  EXPECT_FALSE(Of(tank)->activeTransport);
  EXPECT_FALSE(Of(other)->activeTransport);
  EXPECT_FALSE(management->rightButton->activeSelf());
  EXPECT_FALSE(world.FindFirst<CameraMovement>(true)->vehicleDriving);
}

TEST_F(Vehicles, HeldButtonsDriveAndTurnTheHullOnce) {
  Activate(tank);
  eng::Rigidbody2D* hull = Hull(tank);
  auto* balance = Turret(tank)->gameObject().GetComponent<Balance>();
  float aim = balance->restingAngle;
  management->OnRightButtonDown();
  world.Step(10);
  EXPECT_NEAR(hull->velocity().x, Of(tank)->speed, 0.15f);
  EXPECT_TRUE(Of(tank)->transportDrive);
  management->OnRightButtonUp();
  world.Step(2);
  EXPECT_NEAR(hull->velocity().x, 0, 1e-3f);
  EXPECT_FALSE(Of(tank)->transportDrive);

  management->OnLeftButtonDown();
  world.Step(20);
  EXPECT_LT(hull->transform().localScale().x, 0);
  EXPECT_NEAR(hull->velocity().x, -Of(tank)->speed, 0.15f);
  EXPECT_EQ(balance->restingAngle, -aim);  // turned once, however long left is held
  management->OnLeftButtonUp();

  // A frozen hull does not drive.
  body::SetConstraints(*hull, body::kFreezeAll);
  management->OnRightButtonDown();
  world.Step(5);
  EXPECT_LT(hull->transform().localScale().x, 0);
  EXPECT_FALSE(Of(tank)->transportDrive);
}

TEST_F(Vehicles, TheGunFiresOnceInHalfASecondAndTheShellBlowsUpACrate) {
  eng::Object* crate = Spawn("Crate", {9, 0.6f});
  eng::Ref<eng::Object> crateRef(crate);
  world.Step(10);
  Activate(tank);
  auto* gun = tank->GetComponent<TankController>();
  management->OnShotButtonClick();
  management->OnShotButtonClick();
  world.Step(2);
  EXPECT_EQ(Shells(), 1u);
  world.Step(20);
  management->OnShotButtonClick();
  EXPECT_TRUE(gun->canShoot == false);
  // Aimed low at the crate: the shell goes off on it and takes it apart.
  gun->tankMuzzleBalance->restingAngle = -4;
  for (int i = 0; i < 150 && crateRef && !crateRef->IsDestroyed(); ++i) {
    world.Step();
    if (gun->canShoot) management->OnShotButtonClick();
  }
  EXPECT_TRUE(!crateRef || crateRef->IsDestroyed());
}

TEST_F(Vehicles, ErasingTheDrivenTankGivesControlBack) {
  Activate(tank);
  world.Step(2);
  world.Destroy(tank);
  world.Step(2);
  EXPECT_FALSE(management->isControl);
  EXPECT_EQ(management->currentTransport.get(), nullptr);
  EXPECT_FALSE(management->leftButton->activeSelf());
}

TEST_F(Vehicles, OpeningTheItemBarGivesControlBackAfterAMoment) {
  eng::Object* bar = world.CreateObject("Bar");
  auto* state = bar->AddComponent<BarState>();
  management->shopPanel = bar->AddComponent<eng::Animator>();
  state->open = true;
  Activate(tank);
  EXPECT_FALSE(state->open);  // the bar slid away
  world.Step(3);
  ASSERT_TRUE(management->isControl);
  // Opening it this soon is the same tap; later it ends control.
  state->open = true;
  world.Step(2);
  EXPECT_TRUE(management->isControl);
  world.Step(8);
  EXPECT_FALSE(management->isControl);
}

TEST_F(Vehicles, DraggingTheTurretLocksTheHullAndGivesBackWhatItHad) {
  for (bool frozen : {false, true}) {
    SCOPED_TRACE(frozen);
    eng::Rigidbody2D* hull = Hull(tank);
    eng::Rigidbody2D* turret = Turret(tank);
    if (frozen) body::SetConstraints(*hull, body::kFreezeAll);
    eng::Vec2 grip = turret->transform().TransformPoint({0.8f, 0});
    Down(grip);
    world.Step();
    ASSERT_EQ(hand->_rig.get(), turret);
    DragTo(grip, grip + eng::Vec2{0, 0.8f}, 10);
    EXPECT_NE(body::Constraints(*hull), body::kNone);
    EXPECT_TRUE(Of(tank)->rotatingTransport);
    EXPECT_TRUE(eng::Log::Contains(frozen ? "tankFreeze true" : "tankFreeze false"));
    Up(grip + eng::Vec2{0, 0.8f});
    world.Step(3);
    EXPECT_FALSE(Of(tank)->rotatingTransport);
    EXPECT_EQ(body::Constraints(*hull), frozen ? body::kFreezeAll : body::kNone);
    // The aim stays where the drag left it.
    auto* balance = turret->gameObject().GetComponent<Balance>();
    EXPECT_GT(balance->restingAngle, 8);
    body::SetConstraints(*hull, body::kNone);
    world.Step(20);
  }
}

}  // namespace
}  // namespace game::testing

namespace game::testing {
namespace {

// The input scripts kept beside these tests, played on the sandbox scene.
class VehicleScripts : public SandboxScene {
 protected:
  // Plays `file` for `frames` frames, calling `each` after every frame.
  template <class F>
  void Play(const std::string& file, int frames, F each) {
    eng::InputScript script;
    std::string error;
    ASSERT_TRUE(eng::InputScript::Load(std::string(RAGBOX_SOURCE_DIR) + "/tests/game/machines/scripts/" + file, script,
                                       error))
        << error;
    eng::ScriptPlayer player(std::move(script));
    for (int f = 0; f < frames; ++f) {
      player.Feed(world, f, f * 0.02);
      world.Frame(0.02f);
      each(f);
    }
    EXPECT_TRUE(player.Finished());
  }
};

TEST_F(VehicleScripts, TheTankDrivesBothWaysAndItsShellBlowsUpACrate) {
  float leftmost = 1e9f, rightmost = -1e9f;
  bool crateSeen = false;
  Play("tank_drive.json", 320, [&](int) {
    for (auto* name : world.FindAll<ItemName>()) {
      if (name->itemName == "Crate") crateSeen = true;
      if (name->itemName != "Tank") continue;
      float x = name->GetComponent<Transport>()->transportBase->position().x;
      leftmost = std::min(leftmost, x);
      rightmost = std::max(rightmost, x);
    }
  });
  EXPECT_TRUE(crateSeen);
  EXPECT_LT(leftmost, 1.0f);
  EXPECT_GT(rightmost, 2.5f);
  for (auto* name : world.FindAll<ItemName>()) EXPECT_NE(name->itemName, "Crate") << "blown up";
  // The bar came out again: control is back, the drive buttons gone.
  auto* management = world.FindFirst<TransportManagement>();
  EXPECT_FALSE(management->isControl);
  EXPECT_TRUE(management->ItemBarOpen());
  EXPECT_FALSE(management->rightButton->activeSelf());
  EXPECT_TRUE(world.FindByPath("Canvas/ItemBar/Items")->activeSelf());
}

}  // namespace
}  // namespace game::testing
