/*
 * Checks one-shot effects, the music fade and a sound cool-down against simulated time, with
 * silent clips made in memory. An effect request passes through a gate shared by the makers and
 * the maker's own cool-down, then becomes a separate object that lives as long as its clip.
 * Because the gate is static, it outlasts a test's world and has to be reset around each effect
 * test. A world step is 20 ms, and the time limits below are chosen just before and just after the
 * expected moment.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "game/effects/sound.hpp"

namespace {

// A clip of `seconds` length at a low rate: the game only looks at its length.
std::shared_ptr<eng::AudioClip> Clip(const std::string& name, float seconds) {
  auto c = std::make_shared<eng::AudioClip>();
  c->name = name;
  c->frequency = 1000;
  // The length is samples divided by frequency, so 2 seconds needs 2000 samples at 1000 Hz.
  c->samples.assign(static_cast<size_t>(seconds * 1000), 0.0f);
  return c;
}

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The gate may still be closed by an earlier test, whose clock has nothing to do with this
    // world's.
    game::CreateSound::ResetGate();
    asset = std::make_shared<game::SoundObject>();
    asset->name = "testBoom";
    asset->sounds = {Clip("boomClip", 2)};
    asset->minPitch = 0.9f;
    asset->maxPitch = 1.1f;
    asset->is3d = 1;
    asset->mixer = "Effects";
  }
  void TearDown() override { game::CreateSound::ResetGate(); }

  game::CreateSound* Maker(float coolDown = 0) {
    auto* c = world.CreateObject("maker")->AddComponent<game::CreateSound>();
    c->sound = asset;
    c->coolDown = coolDown;
    return c;
  }
  int Playing() const {
    int n = 0;
    // An effect object carries its clip's name, so counting that name counts the effects still
    // alive and leaves the makers out.
    for (auto* o : world.Objects())
      if (o->name == "boomClip") ++n;
    return n;
  }

  eng::World world;
  std::shared_ptr<game::SoundObject> asset;
};

TEST_F(SoundTest, EffectObjectIsSetUpFromTheAsset) {
  auto* c = Maker();
  c->transform().SetPosition(eng::Vec2{3, 4});
  c->Create();
  ASSERT_TRUE(c->lastSoundObject);
  auto* src = c->lastSoundObject->GetComponent<eng::AudioSource>();
  ASSERT_NE(src, nullptr);
  EXPECT_TRUE(src->isPlaying());
  EXPECT_EQ(src->maxDistance, game::CreateSound::DISTANCE);
  EXPECT_EQ(src->spatialBlend, 1);
  EXPECT_EQ(src->rolloffMode, eng::AudioRolloffMode::Linear);
  EXPECT_EQ(src->outputAudioMixerGroup, "Effects");
  // The pitch is drawn at random between the asset's limits, so only the range can be checked.
  EXPECT_GE(src->pitch, 0.9f);
  EXPECT_LE(src->pitch, 1.1f);
  EXPECT_EQ(c->lastSoundObject->transform().position().xy(), (eng::Vec2{3, 4}));
}

TEST_F(SoundTest, GateLetsOneEffectPerHundredMilliseconds) {
  auto* a = Maker(1);
  auto* b = Maker(1);
  a->Create();
  b->Create();
  EXPECT_EQ(Playing(), 1);
  EXPECT_FALSE(game::CreateSound::CanPlay());
  EXPECT_EQ(b->_coolDown, 0) << "a refused request does not restart the cool-down";
  world.Step(4);  // 80 ms
  b->Create();
  EXPECT_EQ(Playing(), 1);
  world.Step(1);  // 100 ms
  b->Create();
  // The first clip lasts 2 seconds and is still there after 100 ms, so the count is two, not one.
  EXPECT_EQ(Playing(), 2);
}

TEST_F(SoundTest, GateCountsRealTimeEvenWhilePaused) {
  Maker()->Create();
  // Game time stands still from here, yet five steps of 20 ms still have to open the gate.
  world.time.timeScale = 0;
  world.Step(5);
  EXPECT_TRUE(game::CreateSound::CanPlay());
}

TEST_F(SoundTest, CoolDownAskedEveryFramePlaysOncePerSecond) {
  auto* c = Maker(1);
  int starts = 0;
  eng::Object* last = nullptr;
  for (int frame = 0; frame < 150; ++frame) {  // 3 s
    c->Create();
    // A new object means a new start. The clip outlasts the one-second cool-down, so the previous
    // effect is still alive when the next is made and its address cannot be reused.
    if (c->lastSoundObject.get() != last) {
      ++starts;
      last = c->lastSoundObject.get();
    }
    world.Step();
  }
  EXPECT_EQ(starts, 3);
}

TEST_F(SoundTest, EffectOutlivesASceneLoadUntilItsClipEnds) {
  eng::World::SceneBuilder() = [](eng::World&, const std::string&) { return true; };
  eng::World::SceneChecker() = nullptr;  // any name loads: the builder above makes nothing
  auto* c = Maker();
  c->Create();
  // The effect is held by its own reference because the maker, and lastSoundObject with it, goes
  // away in the load.
  eng::Ref<eng::Object> effect = c->lastSoundObject;
  eng::Ref<game::CreateSound> maker = c;
  world.LoadScene("Next");
  world.Step();
  EXPECT_FALSE(maker) << "the maker went with the scene";
  // With the step above this makes 1.97 s, just short of the 2 s clip, and the next wait passes
  // it. The pitch is random, so these limits hold only if the lifetime goes by the clip length and
  // not by the pitch.
  world.StepSeconds(1.95f);
  EXPECT_TRUE(effect);
  world.StepSeconds(0.2f);
  EXPECT_FALSE(effect);
  // The builder is static and would otherwise stay in place for later tests.
  eng::World::SceneBuilder() = nullptr;
}

TEST_F(SoundTest, DelayedPlayWaitsAndMissingSoundIsSkipped) {
  auto* c = Maker();
  c->delay = 0.5f;
  c->Create();
  EXPECT_EQ(Playing(), 0);
  world.StepSeconds(0.52f);
  EXPECT_EQ(Playing(), 1);

  // The delayed effect has just closed the gate. It is opened again so that the check below shows
  // whether a maker without a sound closes it.
  game::CreateSound::ResetGate();
  auto* empty = world.CreateObject("empty")->AddComponent<game::CreateSound>();
  empty->Create();
  EXPECT_TRUE(game::CreateSound::CanPlay());
}

TEST_F(SoundTest, SoundObjectFromJsonNamesFileAndField) {
  // The JSON refers to the clip by name, so the clip is registered before the parse.
  eng::AudioClip::Register(Clip("testClipA", 1));
  std::string error;
  auto ok = game::SoundObject::FromJson("a", eng::Json::parse(R"({"sounds":["testClipA"],"volume":0.5})"), "a.json", &error);
  ASSERT_TRUE(ok) << error;
  EXPECT_EQ(ok->volume, 0.5f);
  auto bad = game::SoundObject::FromJson("b", eng::Json::parse(R"({"volume":"loud"})"), "b.json", &error);
  EXPECT_FALSE(bad);
  EXPECT_NE(error.find("b.json"), std::string::npos);
  EXPECT_NE(error.find("volume"), std::string::npos);
}

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* o = world.CreateObject("music");
    source = o->AddComponent<eng::AudioSource>();
    // The source must not start by itself, since the manager chooses the clip and the volume.
    source->playOnAwake = false;
    music = o->AddComponent<game::MusicManager>();
    music->musicTracks = {Clip("m0", 10), Clip("m1", 10)};
    music->audioSource = source;
  }
  eng::World world;
  eng::AudioSource* source = nullptr;
  game::MusicManager* music = nullptr;
};

TEST_F(MusicTest, StartsTheSetTrackAndFadesInOverHalfASecond) {
  // The index is set before the first step because that step starts the track.
  music->currentTrackIndex = 1;
  world.Step();
  EXPECT_EQ(source->clip->name, "m1");
  EXPECT_EQ(source->outputAudioMixerGroup, "Music");
  EXPECT_LT(source->volume, 0.2f);
  world.StepSeconds(0.4f);
  EXPECT_LT(source->volume, 1.0f);
  // 0.02 + 0.4 + 0.12 = 0.54 s, past the half second, so the volume must be exactly 1 and not
  // merely near it.
  world.StepSeconds(0.12f);
  EXPECT_EQ(source->volume, 1.0f);
}

TEST_F(MusicTest, SameIndexRestartsAndBadIndexIsIgnored) {
  world.StepSeconds(1);
  ASSERT_GT(source->time(), 0.5f);
  music->PlayMusicTrack(0);
  EXPECT_EQ(source->time(), 0);
  // One 20 ms step of a 0.5 s fade is 0.04, just under the limit.
  EXPECT_LT(source->volume, 0.05f) << "back to silence, the fade's first step already taken";
  world.StepSeconds(1);
  // Two tracks make 0 and 1 valid, so 2 is the first index past the end. A refused index must
  // leave the track, the clip and the volume alone.
  for (int bad : {-1, 2, 99}) {
    music->PlayMusicTrack(bad);
    EXPECT_EQ(music->currentTrackIndex, 0);
    EXPECT_EQ(source->volume, 1);
    EXPECT_EQ(source->clip->name, "m0");
  }
}

TEST(SoundCooldownTest, ReArmsAfterItsTime) {
  eng::World world;
  auto* c = world.CreateObject("c")->AddComponent<game::SoundCooldown>();
  world.Step();
  c->StartSoundCooldown();
  EXPECT_FALSE(c->canPlaySound);
  world.StepSeconds(1.9f);
  EXPECT_FALSE(c->canPlaySound);
  world.StepSeconds(0.2f);
  EXPECT_TRUE(c->canPlaySound);
}

}  // namespace
