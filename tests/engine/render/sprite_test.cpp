/*
 * Checks how sprites are made from SVG text or loaded by name, how a PNG's size is read, and how a
 * renderer places a sprite in the world. Sprite::FromSvg and Sprite::Find both answer null on
 * failure, and the former can also explain itself through an error string. The last test goes on
 * from a parsed sprite to a SpriteRenderer, whose bounds combine the sprite's size with its
 * object's transform.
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
  // 100 view box units make one world unit, so 200 by 50 becomes 2 by 0.5.
  EXPECT_EQ(s->size, Vec2(2, 0.5f));
  EXPECT_EQ(s->pivot, Vec2(0.5f, 0));
  EXPECT_EQ(s->border[3], 7);
  // Bounds are measured from the pivot: x starts at -0.5 * 2 = -1, y at 0.
  EXPECT_EQ(s->LocalBounds(), (Rect{-1, 0, 2, 0.5f}));
  std::string err;
  EXPECT_EQ(Sprite::FromSvg("bad", "<svg><rect/></svg>", &err), nullptr);
  EXPECT_FALSE(err.empty());
}

TEST(Sprite, EveryShippedSpriteLoads) {
  for (const char* n : {"ground", "crate", "ball", "human_head", "zombie_torso", "move", "World_Lock", "star", "ticket"}) {
    // Must stop here on null, since the next check dereferences the sprite.
    auto s = Sprite::Find(n);
    ASSERT_TRUE(s) << n;
    EXPECT_GT(s->size.x, 0) << n;
  }
  EXPECT_EQ(Sprite::Find("no_such_sprite"), nullptr);
}

// Work the rasteriser would never finish is refused before it starts; the
// game's own dashed sprites pass.
TEST(Sprite, ADashBombIsRefusedBeforeRasterising) {
  const std::string head = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100">)";
  // Path length over dash length sets the work: 100000000 / 0.001 is 1e11 dashes, while 100000000
  // / 1000 is 1e5 and passes.
  struct Case {
    const char* what;
    std::string svg;
    bool refused;
  } cases[] = {
      {"attribute", head + R"(<path d="M0 0 L100000000 0" stroke="#000" stroke-dasharray="0.001"/></svg>)", true},
      {"style", head + R"(<path d="M0 0 L100000000 0" style="stroke:#000;stroke-dasharray: 0.01 0.01"/></svg>)", true},
      {"long but coarse", head + R"(<path d="M0 0 L100000000 0" stroke="#000" stroke-dasharray="1000"/></svg>)", false},
      {"ordinary", head + R"(<path d="M0 0 L100 0" stroke="#000" stroke-dasharray="4 3"/></svg>)", false},
      // A colour's digits are no length, even where they read like an exponent.
      {"colour like 4e80", head + R"(<path d="M0 0 L100 0" stroke="#6b4e80" stroke-dasharray="4 4"/></svg>)", false},
  };
  for (auto& c : cases) {
    std::string err;
    EXPECT_EQ(Sprite::FromSvg("dash", c.svg, &err) == nullptr, c.refused) << c.what << ": " << err;
    // The message must name the dashes, so a refusal for some other parse error doesn't count.
    if (c.refused) EXPECT_NE(err.find("dashes"), std::string::npos) << err;
  }
  for (const char* shipped : {"chainsaw", "ticket", "product_tickets_50"}) EXPECT_TRUE(Sprite::Find(shipped)) << shipped;
}

// A PNG's size comes from its header without decoding it.
TEST(Sprite, APngsPixelSizeIsReadFromItsHeader) {
  auto header = [](uint32_t w, uint32_t h) {
    // The explicit length of 16 keeps the zero bytes, at which a plain C string would end.
    std::string b("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (uint32_t v : {w, h})
      for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<char>((v >> shift) & 0xff));
    // Width, height and these five bytes fill IHDR's 13 bytes of data.
    return b + std::string(5, '\0');
  };
  int w = 0, h = 0;
  ASSERT_TRUE(Sprite::PngPixelSize(header(30000, 30000), w, h));
  EXPECT_EQ(w, 30000);
  EXPECT_EQ(h, 30000);
  EXPECT_FALSE(Sprite::PngPixelSize(header(0, 5), w, h));
  // Twenty bytes end right after the width, before the height.
  EXPECT_FALSE(Sprite::PngPixelSize(header(160, 90).substr(0, 20), w, h));
  EXPECT_FALSE(Sprite::PngPixelSize("<svg/>", w, h));
}

TEST(SpriteRenderer, BoundsFollowTheTransformAndSortingLayersOrder) {
  World w;
  auto* o = w.CreateObject("Box");
  auto* sr = o->AddComponent<SpriteRenderer>();
  sr->sprite = Sprite::FromSvg("box", R"(<svg viewBox="0 0 100 100"/>)");
  o->transform().SetPosition(Vec3(3, 4, 0));
  o->transform().SetLocalScale(Vec3(2, 2, 1));
  auto b = sr->bounds();
  // The 1 unit sprite is scaled to 2 and centred on x = 3, so its left edge is at 2.
  EXPECT_NEAR(b.x, 2, 1e-5);
  EXPECT_NEAR(b.w, 2, 1e-5);
  EXPECT_LT(SortingLayerIndex("Background"), SortingLayerIndex("Default"));
  EXPECT_LT(SortingLayerIndex("Foreground"), SortingLayerIndex("UI"));
  EXPECT_EQ(SortingLayerIndex("Nonsense"), SortingLayerIndex("Default"));
}

}  // namespace
}  // namespace eng
