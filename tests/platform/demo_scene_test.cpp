/*
 * Builds the "Demo" scene in a bare world and checks that its parts work together: physics,
 * particles, a button, an animation and rendering. The steps share one world, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics_system.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/particles.hpp"
#include "engine/ui/ui.hpp"
#include "platform/backend.hpp"

namespace eng {
namespace {

TEST(DemoScene, LoadsFallsOntoTheGroundAndItsButtonLogs) {
  World w;
  // Installed by hand before the scene is built; the crate's fall depends on it.
  PhysicsSystem::Install(w);
  auto load = content::BuildScene(w, "Demo");
  ASSERT_TRUE(load.found);
  for (auto& e : load.errors) ADD_FAILURE() << e;

  w.StepSeconds(3);
  auto* crate = w.FindByName("Crate");
  ASSERT_TRUE(crate);
  float y = crate->transform().position().y;
  EXPECT_LT(y, 2.5f);     // fell from 3
  EXPECT_GT(y, -3.6f);    // and rests on the ground's top (-3.5)

  auto* sparks = w.FindByName("Sparks")->GetComponent<ParticleSystem>();
  ASSERT_TRUE(sparks);
  EXPECT_TRUE(sparks->isPlaying());

  // Emptied first, so the message found below must come from this click.
  Log::Clear();
  auto* button = w.FindByPath("Canvas/Button")->GetComponent<Button>();
  ASSERT_TRUE(button);
  button->onClick.Invoke();
  EXPECT_TRUE(Log::Contains("Demo button clicked"));
  w.Step();
  EXPECT_EQ(w.FindByName("Star")->GetComponent<Animator>()->currentState(), "Spin");

  auto path = (std::filesystem::temp_directory_path() / "ragbox_demo_test.png").string();
  // Passes if the backend reports success; the picture itself is not compared.
  EXPECT_TRUE(platform::RenderScreenshot(w, path, 640, 360));
}

}  // namespace
}  // namespace eng
