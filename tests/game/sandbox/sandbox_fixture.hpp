/*
 * Turns world positions into pointer and key events and steps the world after each one, so a
 * press, a move and a release fall in separate frames. SetUp has to succeed before a helper is
 * used, since it loads the scene and fills the pointers they dereference. A derived fixture that
 * spawns objects calls it first; one that prepares files for the scene load calls it last.
 */
#pragma once
#include "tests/support/returning_player.hpp"
// The sandbox scene "Game" loaded into a headless world with real physics,
// driven through the engine's input feed one 0.02 s frame at a time.
#include <gtest/gtest.h>

#include <string>

#include "engine/camera/camera.hpp"
#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "app/runner/headless.hpp"
#include "game/sandbox/follow_to_mouse.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/mode.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/tool_modes.hpp"
#include "game/sandbox/tools.hpp"

namespace game::testing {

class SandboxScene : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Log::Clear();
    world.MakeCurrent();
    eng::AppOptions options;
    options.headless = true;
    eng::SetupWorld(world, options);
    // Fixes what a step count means in the tests: Step(50) is one simulated second.
    world.time.fixedDeltaTime = 0.02f;
    game::testing::ReturningPlayer();
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    input = eng::InputSystem::Of(world);
    ASSERT_NE(input, nullptr);
    world.Step(2);
    spawner = world.FindFirst<SpawnObject>();
    hand = world.FindFirst<FollowToMouse>(true);
    mode = world.FindFirst<Mode>();
    ASSERT_NE(spawner, nullptr);
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(mode, nullptr);
  }

  eng::Vec2 Screen(eng::Vec2 w) { return Tools::WorldToScreenPoint(eng::Vec3(w, 0)).xy(); }
  void Down(eng::Vec2 w) {
    input->PointerDown(Screen(w));
    world.Step();
  }
  void Move(eng::Vec2 w) {
    input->PointerMove(Screen(w));
    world.Step();
  }
  void Up(eng::Vec2 w) {
    input->PointerUp(Screen(w));
    world.Step();
  }
  void Tap(eng::Vec2 w) {
    Down(w);
    Up(w);
  }
  // Moves the held pointer to `to` in `steps` frames.
  void DragTo(eng::Vec2 from, eng::Vec2 to, int steps) {
    // Starts at 1 because the pointer is already at `from`, and ends with a factor of 1, exactly
    // on `to`. With 10 steps the first move covers a tenth of the way. The cast prevents integer
    // division, which would give 0 until the last step.
    for (int i = 1; i <= steps; ++i) Move(eng::Vec2::Lerp(from, to, static_cast<float>(i) / steps));
  }
  void Key(eng::KeyCode k) {
    input->KeyDown(k);
    world.Step();
    input->KeyUp(k);
    world.Step();
  }

  // Returns the first match, or null if no button offers the template. Buttons may have no prefab,
  // hence the check before its name is read.
  ItemButton* ButtonFor(const std::string& templateName) {
    for (ItemButton* b : world.FindAll<ItemButton>(true))
      if (b->prefab && b->prefab->name == templateName) return b;
    return nullptr;
  }
  // An unknown template name gives null instead of failing, so tests assert on the result where it
  // matters.
  eng::Object* Spawn(const std::string& templateName, eng::Vec2 at) {
    auto t = eng::Template::Find(templateName);
    return t ? spawner->SpawnPrefab(t, at) : nullptr;
  }
  size_t Spawned() const { return spawner->transform().childCount(); }

  eng::World world;
  eng::InputSystem* input = nullptr;
  SpawnObject* spawner = nullptr;
  FollowToMouse* hand = nullptr;
  Mode* mode = nullptr;
};

// Index of each tool in the scene's tool bar.
enum ToolIndex { kMove = 0, kErase = 1, kFreeze = 2, kActivate = 3 };

}  // namespace game::testing
