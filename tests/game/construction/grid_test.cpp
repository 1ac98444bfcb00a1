// The block grid functions of Tools, as tables.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "game/construction/block.hpp"
#include "game/sandbox/tools.hpp"

namespace game::testing {
namespace {

TEST(BlockGrid, RoundsHalvesToEven) {
  // Ordinary rounding away from zero would turn 0.5 into 1 and 2.5 into 3. The table fixes the
  // even neighbour for both signs, and the rows near 0.5 show that the rule applies to exact ties
  // alone.
  const std::pair<float, int> cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {-0.5f, 0}, {-1.5f, -2},
                                         {0.49f, 0}, {0.51f, 1}, {-0.51f, -1}, {3, 3}};
  for (auto [v, n] : cases) EXPECT_EQ(Tools::RoundHalfEven(v), n) << v;
}

TEST(BlockGrid, CellCentres) {
  // A point on the border between two cells is a tie and goes to the even side. y = 1.0 gives 0.5,
  // which rounds to 0 and so to the centre 0.5; x = -1.0 gives -1.5, which rounds to -2 and so to
  // -1.5.
  const std::pair<eng::Vec2, eng::Vec2> cases[] = {
      {{2.3f, 4.9f}, {2.5f, 4.5f}},
      {{3.0f, 0.2f}, {2.5f, 0.5f}},  // x - 0.5 = 2.5 is a tie: the even 2 wins
      {{-0.2f, 1.0f}, {-0.5f, 0.5f}},
      {{-1.0f, -3.7f}, {-1.5f, -3.5f}},
  };
  for (auto& [in, out] : cases) {
    eng::Vec2 c = Block::CellCentre(in);
    EXPECT_FLOAT_EQ(c.x, out.x) << in.x << "," << in.y;
    EXPECT_FLOAT_EQ(c.y, out.y) << in.x << "," << in.y;
  }
}

TEST(BlockGrid, ToNormalTakesTheNearestQuarterAndTheFirstOnATie) {
  // Angles are taken around the full circle: -100 equals 260, which is 10 from 270. On a tie the
  // earlier of 0, 90, 180, 270 wins, so 135 gives 90 and 315 gives 0.
  const std::pair<float, float> cases[] = {{45, 0},   {-100, 270}, {90, 90},   {134, 90}, {135, 90},
                                           {136, 180}, {315, 0},   {-10, 0},   {269, 270}, {720, 0}};
  for (auto [in, out] : cases) EXPECT_FLOAT_EQ(Tools::ToNormal(in), out) << in;
}

TEST(BlockGrid, RoundRotationPutsTheChildOnAQuarterFromTheParent) {
  struct Case {
    float parent, child, out;
  };
  // The difference between child and parent is rounded to quarters and added to the parent. For
  // {90, 10} it is -80, which becomes -90 and gives 0. Ties go to the even quarter, so 135 gives
  // 180 here, while ToNormal gives 90.
  const Case cases[] = {{0, 44, 0}, {0, 46, 90}, {0, 45, 0}, {0, 135, 180}, {90, 10, 0}, {30, -50, 30 + 270 - 360}};
  for (auto& c : cases) {
    float r = Tools::RoundRotation(c.parent, c.child);
    // Compared as a difference of angles, so a result that is off by a full turn still passes.
    EXPECT_NEAR(eng::mathf::DeltaAngle(r, c.out), 0, 1e-3f) << c.parent << " " << c.child << " -> " << r;
  }
}

TEST(BlockGrid, RotateTurnsCounterClockwise) {
  eng::Vec2 v = Tools::Rotate({1, 0}, 90);
  EXPECT_NEAR(v.x, 0, 1e-6f);
  EXPECT_NEAR(v.y, 1, 1e-6f);
  v = Tools::Rotate({2, 1}, -90);
  EXPECT_NEAR(v.x, 1, 1e-6f);
  EXPECT_NEAR(v.y, -2, 1e-6f);
}

// An anchor block at (2.5, 4.5), turned by `angle`, and another block at a
// world offset from it.
class GridFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    world.MakeCurrent();
    eng::Log::Clear();
    anchor = world.CreateObject("Anchor");
    other = world.CreateObject("Other");
  }
  // The anchor alone is turned. The offset stays in world axes, which is why a case has to give
  // its cell separately in the anchor's frame.
  void Place(float angle, eng::Vec2 worldOffset) {
    anchor->transform().SetPosition(eng::Vec3{2.5f, 4.5f, 0});
    anchor->transform().SetRotation(angle);
    other->transform().SetPosition(eng::Vec3(eng::Vec2{2.5f, 4.5f} + worldOffset, 0));
  }
  eng::World world;
  eng::Object* anchor = nullptr;
  eng::Object* other = nullptr;
};

TEST_F(GridFixture, EachSideOfTheAnchor) {
  struct Case {
    const char* name;
    float angle;
    eng::Vec2 offset;  // world
    eng::Vec2 cell;    // in the anchor's frame
    bool allowed;
    int index;
  };
  // The index names the side: 0 right, 1 below, 2 left, 3 above, and -1 for a cell that does not
  // share a side. With the anchor at 90 degrees, the world offset (-1, 0) turned back by -90
  // becomes (0, 1), which is above.
  const Case cases[] = {
      {"right", 0, {1.1f, 0.2f}, {1, 0}, true, 0},
      {"below", 0, {-0.3f, -0.9f}, {0, -1}, true, 1},
      {"left", 0, {-1, 0}, {-1, 0}, true, 2},
      {"above", 0, {0.4f, 1.2f}, {0, 1}, true, 3},
      {"above in the turned frame", 90, {-1, 0}, {0, 1}, true, 3},
      {"right in the turned frame", 90, {0, 1}, {1, 0}, true, 0},
      {"diagonal", 0, {1, 1}, {1, 1}, false, -1},
      {"two cells away", 0, {2, 0}, {2, 0}, false, -1},
      {"the same cell", 0, {0.2f, -0.3f}, {0, 0}, false, -1},
      {"a tie rounds to even", 0, {1.5f, 0.5f}, {2, 0}, false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Place(c.angle, c.offset);
    eng::Vec2 cell = Tools::GiveSnapPos(anchor->transform(), other->transform());
    EXPECT_NEAR(cell.x, c.cell.x, 1e-6f);
    EXPECT_NEAR(cell.y, c.cell.y, 1e-6f);
    EXPECT_EQ(Tools::SnapToGridAllowed(anchor->transform(), other->transform()), c.allowed);
    // Some rows expect the same log line, so one left from an earlier row would hide a missing
    // one.
    eng::Log::Clear();
    // SnapToGrid returns a position for cells that are not allowed too, so its result alone does
    // not tell whether a block may go there.
    eng::Vec2 snapped = Tools::SnapToGrid(anchor->transform(), other->transform());
    eng::Vec2 expected = eng::Vec2{2.5f, 4.5f} + Tools::Rotate(c.cell, c.angle);
    EXPECT_NEAR(snapped.x, expected.x, 1e-5f);
    EXPECT_NEAR(snapped.y, expected.y, 1e-5f);
    std::string line = "Block positioned in cell X: " + std::to_string(static_cast<int>(c.cell.x)) +
                       ", Y: " + std::to_string(static_cast<int>(c.cell.y)) +
                       ", Position Index: " + std::to_string(c.index);
    EXPECT_TRUE(eng::Log::Contains(line)) << line;
  }
}

}  // namespace
}  // namespace game::testing
