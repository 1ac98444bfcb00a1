/*
 * Runs rays, casts and overlap queries against a small fixed scene and checks which colliders come
 * back, in what order and with what hit data. The fixture builds two overlapping boxes and a small
 * probe on three different layers, then turns each kind of result into a list of names so that all
 * queries can be compared alike. No test steps the world: the queries answer from the colliders as
 * they were placed or last changed.
 */
#include "tests/engine/physics/physics_fixture.hpp"

#include <functional>

namespace eng::test {

// Two overlapping static boxes: "A" on Default (0) spans x -1..1, "B" on
// Armor (8) spans x -0.5..1.5; every query below would find both.
class QueryTest : public PhysicsTest {
 protected:
  Collider2D* a = nullptr;
  Collider2D* b = nullptr;
  Collider2D* probe = nullptr;
  void SetUp() override {
    PhysicsTest::SetUp();
    a = MakeBox("A", {0, 0}, {2, 2}, false)->GetComponent<Collider2D>();
    Object* ob = MakeBox("B", {0.5f, 0}, {2, 2}, false);
    ob->SetLayer(8);
    b = ob->GetComponent<Collider2D>();
    // Lies inside both boxes, spanning x 0.15..0.35. Its own layer keeps it out of the masks made
    // from layers 0 and 8, but queries over the default layers do find it.
    Object* op = MakeBox("Probe", {0.25f, 0}, {0.2f, 0.2f}, false);
    op->SetLayer(5);
    probe = op->GetComponent<Collider2D>();
  }
  // Keeps the order of the results, so comparing the names checks the sorting as well as the
  // membership.
  static std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> v;
    for (auto* c : cs) v.push_back(c->gameObject().name);
    return v;
  }
  static std::vector<std::string> Names(const std::vector<RaycastHit2D>& hs) {
    std::vector<std::string> v;
    for (auto& h : hs) v.push_back(h.collider->gameObject().name);
    return v;
  }
  // A miss becomes an empty list, the same value the "All" form gives when nothing matches.
  static std::vector<std::string> One(Collider2D* c) {
    return c ? std::vector<std::string>{c->gameObject().name} : std::vector<std::string>{};
  }
  static std::vector<std::string> One(const RaycastHit2D& h) { return h ? One(h.collider) : One(nullptr); }
};

TEST_F(QueryTest, EveryQueryHonoursLayerMasks) {
  using Q = std::function<std::vector<std::string>(LayerMask)>;
  // A point inside both boxes; the small circles and the tilted box placed here also stay inside
  // both, so only the mask decides what is found.
  const Vec2 in{0.25f, 0};
  struct Kind {
    const char* name;
    Q all;       // the "All" form
    Q single;    // the single-result form
  } kinds[] = {
      {"Raycast", [](LayerMask m) { return Names(Physics2D::RaycastAll({-5, 0}, {1, 0}, 20, m)); },
       [](LayerMask m) { return One(Physics2D::Raycast({-5, 0}, {1, 0}, 20, m)); }},
      {"Linecast", [](LayerMask m) { return Names(Physics2D::LinecastAll({-5, 0}, {5, 0}, m)); },
       [](LayerMask m) { return One(Physics2D::Linecast({-5, 0}, {5, 0}, m)); }},
      {"CircleCast", [](LayerMask m) { return Names(Physics2D::CircleCastAll({-5, 0}, 0.3f, {1, 0}, 20, m)); },
       [](LayerMask m) { return One(Physics2D::CircleCast({-5, 0}, 0.3f, {1, 0}, 20, m)); }},
      {"CircleCastAtOrigin", [&](LayerMask m) { return Names(Physics2D::CircleCastAll(in, 0.1f, {0, 0}, 0, m)); },
       [&](LayerMask m) { return One(Physics2D::CircleCast(in, 0.1f, {1, 0}, 0, m)); }},
      {"OverlapPoint", [&](LayerMask m) { return Names(Physics2D::OverlapPointAll(in, m)); },
       [&](LayerMask m) { return One(Physics2D::OverlapPoint(in, m)); }},
      {"OverlapCircle", [&](LayerMask m) { return Names(Physics2D::OverlapCircleAll(in, 0.05f, m)); },
       [&](LayerMask m) { return One(Physics2D::OverlapCircle(in, 0.05f, m)); }},
      {"OverlapBox", [&](LayerMask m) { return Names(Physics2D::OverlapBoxAll(in, {0.1f, 0.1f}, 30, m)); },
       [&](LayerMask m) { return One(Physics2D::OverlapBox(in, {0.1f, 0.1f}, 30, m)); }},
      {"GetRayIntersection",
       [&](LayerMask m) { return Names(Physics2D::GetRayIntersectionAll(Ray{{in.x, in.y, -10}, {0, 0, 1}}, 100, m)); },
       [&](LayerMask m) { return One(Physics2D::GetRayIntersection(Ray{{in.x, in.y, -10}, {0, 0, 1}}, 100, m)); }},
      {"OverlapCollider",
       [&](LayerMask m) {
         // The two forms of this entry take different routes: this one calls the static function
         // with the probe as argument, the other calls the probe's own method and keeps the first
         // result.
         std::vector<Collider2D*> r;
         Physics2D::OverlapCollider(probe, ContactFilter2D{}.SetLayerMask(m), r);
         return Names(r);
       },
       [&](LayerMask m) {
         std::vector<Collider2D*> r;
         probe->OverlapCollider(ContactFilter2D{}.SetLayerMask(m), r);
         return r.empty() ? One(nullptr) : One(r.front());
       }},
  };
  using V = std::vector<std::string>;
  struct Mask {
    LayerMask mask;
    V expected;
  } masks[] = {
      {LayerMask::Layer(0) | LayerMask::Layer(8), {"A", "B"}},
      {LayerMask::Layer(8), {"B"}},
      {LayerMask::Layer(0), {"A"}},
      {LayerMask{0}, {}},
  };
  for (auto& k : kinds) {
    for (auto& m : masks) {
      SCOPED_TRACE(testing::Message() << k.name << " mask " << m.mask.value);
      EXPECT_EQ(k.all(m.mask), m.expected);
      // The single form must agree with the front of the "All" list: "A" for both layers together,
      // nothing for the empty mask.
      V first = m.expected.empty() ? V{} : V{m.expected.front()};
      EXPECT_EQ(k.single(m.mask), first);
    }
  }
}

TEST_F(QueryTest, RaycastReportsPointNormalDistance) {
  // The direction has length 2, yet distance is in world units: from x = -5 to A's left face at x
  // = -1 is 4, and the fraction is 4 / 20 = 0.2.
  auto hit = Physics2D::Raycast({-5, 0}, {2, 0}, 20, LayerMask::Layer(0));
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit.point.x, -1, 1e-4);
  EXPECT_NEAR(hit.normal.x, -1, 1e-4);
  EXPECT_NEAR(hit.distance, 4, 1e-4);
  EXPECT_NEAR(hit.fraction, 0.2f, 1e-4);
  EXPECT_EQ(hit.transform, &a->transform());
  EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}, 3, LayerMask::Layer(0)));  // too short
  // Starting inside reports distance 0 against the direction.
  auto inside = Physics2D::Raycast({0, 0}, {1, 0}, 20, LayerMask::Layer(0));
  ASSERT_TRUE(inside);
  EXPECT_EQ(inside.distance, 0);
  EXPECT_EQ(inside.normal, (Vec2{-1, 0}));
  // The default layers leave out "Ignore Raycast".
  a->gameObject().SetLayer(2);
  // With A on layer 2, the ray meets B at x = -0.5 and then the probe at x = 0.15, so the names
  // come nearest first.
  EXPECT_EQ(Names(Physics2D::RaycastAll({-5, 0}, {1, 0})), (std::vector<std::string>{"B", "Probe"}));
}

TEST_F(QueryTest, CircleCastStopsWhereTheCircleTouches) {
  auto hit = Physics2D::CircleCast({-5, 0}, 0.5f, {1, 0}, 20, LayerMask::Layer(0));
  ASSERT_TRUE(hit);
  // The circle's centre stops one radius short of A's face, at x = -1.5, so it has travelled 3.5,
  // while the reported point lies on the face itself at x = -1.
  EXPECT_NEAR(hit.distance, 3.5f, 0.02f);
  EXPECT_NEAR(hit.centroid.x, -1.5f, 0.02f);
  EXPECT_NEAR(hit.point.x, -1, 0.02f);
  EXPECT_NEAR(hit.normal.x, -1, 0.02f);
}

TEST_F(QueryTest, TriggersAnswerOnlyWhileQueriesHitTriggers) {
  b->isTrigger = true;
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.25f, 0})), (std::vector<std::string>{"A", "B", "Probe"}));
  Physics2D::SetQueriesHitTriggers(false);
  EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.25f, 0})), (std::vector<std::string>{"A", "Probe"}));
  // Switched back on before the next query, so that B's absence there comes from the contact
  // filter and not from this setting. The switch is static, not a member of the fixture.
  Physics2D::SetQueriesHitTriggers(true);
  // The default contact filter leaves triggers out.
  std::vector<Collider2D*> r;
  // The probe overlaps itself too, but is not among its own results.
  probe->OverlapCollider(r);
  EXPECT_EQ(Names(r), std::vector<std::string>{"A"});
}

TEST_F(QueryTest, RayIntersectionOrdersByDepthThenCreation) {
  // The ray starts at z = -10 and runs along +z, so it reaches B after 9 units and A and the probe
  // after 10. That tie is settled by creation order, A before the probe.
  b->transform().SetPosition(Vec3{0.5f, 0, -1});  // nearer the camera
  auto hits = Physics2D::GetRayIntersectionAll(Ray{{0.25f, 0, -10}, {0, 0, 1}}, 100, Physics2D::AllLayers);
  EXPECT_EQ(Names(hits), (std::vector<std::string>{"B", "A", "Probe"}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_NEAR(hits[0].distance, 9, 1e-4);
  EXPECT_NEAR(hits[1].distance, 10, 1e-4);
}

}  // namespace eng::test

namespace eng::test {

// A cast's filter hides the colliders it turns down, from inside as well as
// ahead, for that one query; the global switch stays as it was.
TEST_F(QueryTest, CastFilterSkipsChosenCollidersForThatQueryOnly) {
  // Returns true for the colliders to keep.
  auto notA = [this](const Collider2D* c) { return c != a; };
  // B begins at x = -0.5, so it lies 0.25 ahead; the circle of radius 0.1 cast from here reaches
  // only to x = -0.65 and starts clear of B as well.
  const Vec2 inA{-0.75f, 0};  // inside A only
  // Without a filter the ray reports the box it starts in, which gives the filtered casts below
  // something to hide.
  EXPECT_EQ(One(Physics2D::Raycast(inA, {1, 0}, 20)), One(a));
  EXPECT_EQ(One(Physics2D::Raycast(inA, {1, 0}, 20, Physics2D::DefaultRaycastLayers, notA)), One(b));
  EXPECT_EQ(Names(Physics2D::LinecastAll({-5, 0}, {5, 0}, Physics2D::DefaultRaycastLayers, notA)),
            (std::vector<std::string>{"B", "Probe"}));
  EXPECT_EQ(One(Physics2D::CircleCast(inA, 0.1f, {1, 0}, 20, Physics2D::DefaultRaycastLayers, notA)), One(b));
  EXPECT_TRUE(Physics2D::queriesStartInColliders());
  // The same cast as the first one finds A again, so the filter left nothing behind.
  EXPECT_EQ(One(Physics2D::Raycast(inA, {1, 0}, 20)), One(a));
}

}  // namespace eng::test
