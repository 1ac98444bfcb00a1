/*
 * Builds sprites from SVG text and by name, then checks their size in world units, the bounds a
 * renderer derives from them, and the order of sorting layers. Sprites that cannot be made come
 * back as null.
 */
#include <gtest/gtest.h>

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"

namespace eng {
namespace {

TEST(Sprite, SizePivotAndBorderComeFromTheSvgRoot) {
  auto s = Sprite::FromSvg("t", R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 50" data-pivot="0.5 0" data-border="4 5 6 7"><rect width="200" height="50"/></svg>)");
  ASSERT_TRUE(s);
  // 100 SVG units make one world unit, so 200 by 50 becomes 2 by 0.5. The pivot at bottom centre
  // then puts the left edge at -0.5 * 2 = -1 and the bottom at 0.
  EXPECT_EQ(s->size, Vec2(2, 0.5f));
  EXPECT_EQ(s->pivot, Vec2(0.5f, 0));
  EXPECT_EQ(s->border[3], 7);
  EXPECT_EQ(s->LocalBounds(), (Rect{-1, 0, 2, 0.5f}));
  std::string err;
  EXPECT_EQ(Sprite::FromSvg("bad", "<svg><rect/></svg>", &err), nullptr);
  EXPECT_FALSE(err.empty());
}

TEST(Sprite, EveryShippedSpriteLoads) {
  for (const char* n : {"ground", "crate", "ball", "human_head", "zombie_torso", "move", "World_Lock", "star", "ticket"}) {
    auto s = Sprite::Find(n);
    ASSERT_TRUE(s) << n;
    EXPECT_GT(s->size.x, 0) << n;
  }
  EXPECT_EQ(Sprite::Find("no_such_sprite"), nullptr);
}

TEST(SpriteRenderer, BoundsFollowTheTransformAndSortingLayersOrder) {
  World w;
  auto* o = w.CreateObject("Box");
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromSvg("box", R"(<svg viewBox="0 0 100 100"/>)");
  o->transform().SetPosition(Vec3(3, 4, 0));
  o->transform().SetLocalScale(Vec3(2, 2, 1));
  // The one-unit sprite doubles to 2 and, with no pivot given, is centred on x = 3, so its left
  // edge is at 2.
  auto b = sr->bounds();
  EXPECT_NEAR(b.x, 2, 1e-5);
  EXPECT_NEAR(b.w, 2, 1e-5);
  EXPECT_LT(SortingLayerIndex("Background"), SortingLayerIndex("Default"));
  EXPECT_LT(SortingLayerIndex("Foreground"), SortingLayerIndex("UI"));
  // An unknown layer name falls back to the default layer's index.
  EXPECT_EQ(SortingLayerIndex("Nonsense"), SortingLayerIndex("Default"));
}

}  // namespace
}  // namespace eng
