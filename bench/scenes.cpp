// The benchmark scenes. Each one is a builder plus one registration line.
#include <box2d/box2d.h>

#include "bench/harness.hpp"
#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "game/characters/character_controller.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/construction/block.hpp"
#include "game/gadgets/volcano.hpp"
#include "game/items/explosives.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "game/sandbox/tools.hpp"
#include "game/war/war.hpp"
#include "game/weapons/guns.hpp"

namespace bench {
namespace {

void Ground(eng::World& w, float width, float y = -0.5f) {
  eng::Object* g = w.CreateObject("Ground");
  g->transform().SetPosition(eng::Vec3{0, y, 0});
  g->AddComponent<eng::BoxCollider2D>()->size = {width, 1};
}

void Wall(eng::World& w, float x, float height) {
  eng::Object* g = w.CreateObject("Wall");
  g->transform().SetPosition(eng::Vec3{x, height / 2, 0});
  g->AddComponent<eng::BoxCollider2D>()->size = {1, height};
}

eng::Object* Spawn(eng::World& w, const char* templ, eng::Vec2 at) {
  auto t = eng::Template::Find(templ);
  if (!t) {
    eng::Log::Error(std::string("bench: no template ") + templ);
    return nullptr;
  }
  return eng::Instantiate(*t, nullptr, at);
}

void Standing(eng::World& w, int count) {
  const float spacing = 3;
  float width = count * spacing + 20;
  Ground(w, width);
  for (int i = 0; i < count; ++i) Spawn(w, "Human", {-width / 2 + 10 + i * spacing, 0.05f});
}

// Standing still: once balanced, their bodies fall asleep.
void Idle(eng::World& w, int count) {
  Standing(w, count);
  for (auto* c : w.FindAll<game::CharacterController>()) c->Idle();
}

void Pile(eng::World& w, int count) {
  Ground(w, 40);
  Wall(w, -15, 60);
  Wall(w, 15, 60);
  for (int i = 0; i < count; ++i) Spawn(w, "Human", {-12.0f + (i % 10) * 2.6f, 1.0f + (i / 10) * 3.2f});
}

// The queries a burst of gunfire and a blast make every step.
constexpr int kRays = 256;
eng::Vec2 RayOrigin(int i, float width) { return {-width / 2 + width * (i + 0.5f) / kRays, 1.2f + (i % 7) * 0.25f}; }

void RagboxQueries(eng::World& w, float width) {
  for (int i = 0; i < kRays; ++i) eng::Physics2D::Raycast(RayOrigin(i, width), {(i & 1) ? 1.0f : -1.0f, 0}, 8);
  eng::Physics2D::OverlapCircleAll({0, 1}, 6);
}

struct ClosestHit : b2RayCastCallback {
  float fraction = 1;
  float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float frac) override {
    if (f->IsSensor()) return -1;
    fraction = frac;
    return frac;
  }
};
struct OverlapCircle : b2QueryCallback {
  b2CircleShape circle;
  b2Transform xf;
  int found = 0;
  bool ReportFixture(b2Fixture* f) override {
    if (b2TestOverlap(&circle, 0, f->GetShape(), 0, xf, f->GetBody()->GetTransform())) ++found;
    return true;
  }
};

void RawQueries(b2World& w, float width) {
  for (int i = 0; i < kRays; ++i) {
    eng::Vec2 o = RayOrigin(i, width);
    ClosestHit cb;
    w.RayCast(&cb, {o.x, o.y}, {o.x + ((i & 1) ? 8.0f : -8.0f), o.y});
  }
  OverlapCircle q;
  q.circle.m_radius = 6;
  q.xf.Set({0, 1}, 0);
  b2AABB box{{-6, -5}, {6, 7}};
  w.QueryAABB(&q, box);
}

// A frozen construction: 1,000 blocks joined the way the game joins them
// (one holder, one combined collider, one fully frozen body), with
// characters walking across the top.
void Construction(eng::World& w) {
  Ground(w, 200);
  auto t = eng::Template::Find("BlockPlain");
  if (!t) {
    eng::Log::Error("bench: no template BlockPlain");
    return;
  }
  constexpr int kWide = 100, kHigh = 10;
  std::vector<game::BlockConnector*> blocks;
  for (int i = 0; i < kWide * kHigh; ++i) {
    eng::Object* b = eng::Instantiate(*t, nullptr, eng::Vec2{-50.0f + (i % kWide) + 0.5f, 0.5f + (i / kWide)});
    blocks.push_back(b ? b->GetComponent<game::BlockConnector>() : nullptr);
  }
  for (int i = 1; i < kWide * kHigh; ++i) {
    game::BlockConnector* target = blocks[static_cast<size_t>(i % kWide ? i - 1 : i - kWide)];
    game::BlockConnector* block = blocks[static_cast<size_t>(i)];
    if (!block || !target || !blocks[0]) continue;
    if (auto* b = block->GetComponent<game::Block>())
      b->connectPos = game::Tools::GiveSnapPos(blocks[0]->transform(), block->transform());
    block->SetParent(target);
  }
  for (int i = 0; i < 30; ++i) Spawn(w, "Human", {-45.0f + i * 3.0f, 10.1f});
}

// The sandbox scene as played (camera, UI, audio, tools), with the item cap
// lifted so the characters all stay.
void LoadGame(eng::World& w) {
  if (!w.LoadSceneNow("Game")) return;
  for (auto* cap : w.FindAll<game::CheckCharactersCount>(true)) cap->mobileCount = 1 << 20;
}

// Characters spawned directly (not through the item bar), rows of 100 across
// the floor between the borders, with a dozen props on top.
void GameWith(eng::World& w, int characters) {
  for (int i = 0; i < characters; ++i) Spawn(w, "Human", {-55.0f + (i % 100) * 1.1f, 4.0f + (i / 100) * 3.0f});
  const char* props[] = {"Crate", "Ball", "Barrel", "Plank"};
  for (int i = 0; i < 12; ++i) Spawn(w, props[i % 4], {-10.0f + i * 1.8f, 4.0f + (characters / 100 + 1) * 3.0f});
}

// 50 lit TNT rain on 30 standing characters: the fuses end over two
// seconds, so the run holds the fall, the blasts one after another, the
// flying limbs and the settling.
void TntRain(eng::World& w) {
  Ground(w, 120);
  Wall(w, -45, 60);
  Wall(w, 45, 60);
  for (int i = 0; i < 30; ++i) Spawn(w, "Human", {-29.0f + i * 2.0f, 0.05f});
  for (int i = 0; i < 50; ++i) {
    eng::Object* tnt = Spawn(w, "TNT", {-29.0f + (i % 25) * 2.4f, 6.0f + (i / 25) * 3.0f});
    if (auto* fuse = tnt ? tnt->GetComponent<game::TNT>() : nullptr) fuse->Activate(1.0f + 0.04f * static_cast<float>(i));
  }
}

// 10 rifles held still at both ends, firing into 30 standing characters:
// bullets by the hundred, swept continuously, hits, blood and lost limbs.
void Firing(eng::World& w) {
  Ground(w, 120);
  Wall(w, -45, 60);
  Wall(w, 45, 60);
  for (int i = 0; i < 30; ++i) Spawn(w, "Human", {-29.0f + i * 2.0f, 0.05f});
  for (int i = 0; i < 10; ++i) {
    bool left = i < 5;
    eng::Object* g = Spawn(w, "Rifle", {left ? -38.0f : 38.0f, 0.5f + (i % 5) * 0.4f});
    if (!g) continue;
    g->transform().SetRotation(left ? 0 : 180);
    g->GetComponent<eng::Rigidbody2D>()->SetBodyType(eng::RigidbodyType2D::Kinematic);
    g->GetComponent<game::Gun>()->Activate();
  }
}

// 30 characters in the sandbox's spawner at war: every fifth holds a pistol
// and every fifth a sword, the rest fight with their fists. The war button
// is tapped on the first step it is ready, as a player would.
bool warTapped = false;
void AtWar(eng::World& w) {
  warTapped = false;
  auto* button = w.FindFirst<game::WarButton>();
  eng::Transform* parent = button ? button->playerSpawnParent.get() : nullptr;
  auto human = eng::Template::Find("Human");
  if (!parent || !human) {
    eng::Log::Error("bench: no war button or no Human template");
    return;
  }
  for (int i = 0; i < 30; ++i) {
    eng::Vec2 at{-45.0f + i * 3.0f, 1.0f};
    eng::Object* c = eng::Instantiate(*human, parent, at);
    const char* item = i % 5 == 0 ? "Pistol" : i % 5 == 2 ? "Sword" : nullptr;
    auto t = item ? eng::Template::Find(item) : nullptr;
    if (!c || !t) continue;
    eng::Object* o = eng::Instantiate(*t, parent, at + eng::Vec2{0, 3});
    if (auto* hands = c->GetComponent<game::PutEntityInHands>(); hands && o) hands->Put(&o->transform());
  }
}
void TapWarOnce(eng::World& w) {
  if (warTapped) return;
  auto* button = w.FindFirst<game::WarButton>();
  if (!button || !button->isWarReady) return;
  button->OnButtonClick();
  warTapped = true;
}

// A volcano among 30 characters in the sandbox, bursting 200 burning
// particles every 0.3 s: bursts overlap, and every particle's path is
// tested against the world within its system's per-frame budget.
int volcanoSteps = 0;
void VolcanoField(eng::World& w) {
  volcanoSteps = 0;
  GameWith(w, 30);
  Spawn(w, "Volcano", {0, 1});
}
void BurstVolcano(eng::World& w) {
  if (volcanoSteps++ % 15 != 0) return;
  if (auto* v = w.FindFirst<game::Vulcan>()) v->Activate();
}

RB_BENCH_SCENE("S1a 30 standing characters", [](eng::World& w) { Standing(w, 30); });
RB_BENCH_SCENE("S1b 200 standing characters", [](eng::World& w) { Standing(w, 200); }, {.warmup = 50, .steps = 300});
RB_BENCH_SCENE("S1c 200 idle characters", [](eng::World& w) { Idle(w, 200); }, {.warmup = 100, .steps = 300});
RB_BENCH_SCENE("S2 200 characters piled in an arena", [](eng::World& w) { Pile(w, 200); }, {.warmup = 100, .steps = 300});
RB_BENCH_SCENE("S3 S1a + 256 rays + overlap circle r6", [](eng::World& w) { Standing(w, 30); },
               {.ragboxExtra = [](eng::World& w) { RagboxQueries(w, 30 * 3 + 20); },
                .rawExtra = [](b2World& w) { RawQueries(w, 30 * 3 + 20); }});
RB_BENCH_SCENE("S4 1,000-block construction + 30 walkers", Construction, {.warmup = 50, .steps = 300});
RB_BENCH_SCENE("Game 30 characters + props", [](eng::World& w) { GameWith(w, 30); },
               {.warmup = 100, .steps = 500, .prepare = LoadGame});
RB_BENCH_SCENE("Game 100 characters", [](eng::World& w) { GameWith(w, 100); },
               {.warmup = 100, .steps = 400, .prepare = LoadGame});
RB_BENCH_SCENE("Game 200 characters", [](eng::World& w) { GameWith(w, 200); },
               {.warmup = 150, .steps = 300, .prepare = LoadGame});
RB_BENCH_SCENE("Game 400 characters", [](eng::World& w) { GameWith(w, 400); },
               {.warmup = 200, .steps = 300, .prepare = LoadGame});
RB_BENCH_SCENE("S6 50 TNT dropped on 30 characters", TntRain, {.warmup = 0, .steps = 150});
RB_BENCH_SCENE("S7 10 guns firing into 30 characters", Firing, {.warmup = 0, .steps = 250});
RB_BENCH_SCENE("Volcano bursting 200 particles every 0.3 s among 30 characters", VolcanoField,
               {.warmup = 30, .steps = 450, .ragboxExtra = BurstVolcano, .prepare = LoadGame});
RB_BENCH_SCENE("30 fighters at war", AtWar,
               {.warmup = 50, .steps = 500, .ragboxExtra = TapWarOnce, .prepare = LoadGame});

}  // namespace
}  // namespace bench
