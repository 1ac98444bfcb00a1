/*
 * Plays short sine tones through sources in a small world and judges the samples the mixer renders
 * by measuring them, with no sound device involved. A source is set up silent, given its pitch or
 * distances and started with Play; a world step then comes before the render whose buffer is
 * measured. The main mixer is shared by the whole process, so the fixture resets it on both sides
 * of each test, or volumes and pauses would leak into the next one. The last test needs no world
 * and checks the built-in clips.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/audio/mixer.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

std::shared_ptr<AudioClip> Tone(const std::string& name, float hz, float seconds) {
  auto c = std::make_shared<AudioClip>();
  c->name = name;
  c->samples.resize(static_cast<size_t>(seconds * c->frequency));
  // The phase is taken from the clip's own sample rate, so a 220 Hz tone of one second holds 220
  // cycles whatever that rate is. The amplitude of 0.5 is what the gain test multiplies with.
  for (size_t i = 0; i < c->samples.size(); ++i) c->samples[i] = 0.5f * std::sin(2 * kPi * hz * i / c->frequency);
  return c;
}

// Last sounding frame and the number of upward zero crossings in the left channel.
struct Heard {
  // Stays -1 when no sample rises above the threshold, which is how the tests recognise silence.
  int lastFrame = -1;
  int crossings = 0;
};
Heard Listen(const std::vector<float>& buf) {
  Heard h;
  // Left and right samples alternate, so frame i starts at 2 * i. The loop ends one frame early
  // because b reads the next frame, and i + 1 on the left keeps an empty buffer from wrapping
  // below zero.
  for (size_t i = 0; i + 1 < buf.size() / 2; ++i) {
    float a = buf[2 * i], b = buf[2 * i + 2];
    if (std::fabs(a) > 1e-4f) h.lastFrame = static_cast<int>(i);
    if (a < 0 && b >= 0) ++h.crossings;
  }
  return h;
}

class MixerScene : public ::testing::Test {
 protected:
  void SetUp() override { AudioMixer::Main().Reset(); }
  void TearDown() override { AudioMixer::Main().Reset(); }

  AudioSource* Source(const std::string& name, std::shared_ptr<AudioClip> clip, Vec2 at) {
    auto* o = w.CreateObject(name);
    o->transform().SetPosition(at);
    auto* s = o->AddComponent<AudioSource>();
    // Keeps the source quiet until the test has set its fields and calls Play itself.
    s->playOnAwake = false;
    s->clip = std::move(clip);
    return s;
  }
  std::vector<float> Render(float seconds) {
    int frames = static_cast<int>(seconds * 44100);
    std::vector<float> buf(2 * frames);
    AudioSystem::Ensure(w).mixer().Render(buf.data(), frames);
    return buf;
  }
  World w;
};

TEST_F(MixerScene, PitchTwoHalvesTheLengthAndDoublesTheFrequency) {
  w.CreateObject("Ear")->AddComponent<AudioListener>();
  auto* normal = Source("Normal", Tone("a", 220, 1), {0, 0});
  normal->Play();
  w.Step();
  // Rendering 1.2 s of a 1 s clip puts the end of the tone inside the buffer, where lastFrame can
  // find it near 44100.
  auto plain = Listen(Render(1.2f));
  EXPECT_NEAR(plain.lastFrame, 44100, 50);
  EXPECT_NEAR(plain.crossings, 220, 2);

  normal->Stop();
  auto* fast = Source("Fast", Tone("b", 220, 1), {0, 0});
  fast->pitch = 2;
  fast->Play();
  w.Step();
  auto up = Listen(Render(1.2f));
  EXPECT_NEAR(up.lastFrame, 22050, 50);
  EXPECT_NEAR(up.crossings, 220, 2);  // the same cycles in half the time: twice the frequency
}

TEST_F(MixerScene, PositionalSourceBeyondMaxDistanceIsSilentWhileAFlatOneIsHeard) {
  w.CreateObject("Ear")->AddComponent<AudioListener>();
  auto* far = Source("Far", Tone("far", 440, 0.5f), {60, 0});
  far->spatialBlend = 1;
  far->maxDistance = 50;
  far->Play();
  w.Step();
  auto buf = Render(0.5f);
  // The source is 60 units from a listener left at the origin, beyond its maxDistance of 50.
  EXPECT_EQ(Listen(buf).lastFrame, -1);

  auto* flat = Source("Flat", Tone("flat", 440, 0.5f), {60, 0});
  flat->Play();
  w.Step();
  buf = Render(0.3f);
  EXPECT_GT(Listen(buf).lastFrame, 0);
  // By now 0.8 s have been rendered, more than the 0.5 s clip lasts, so isPlaying does not follow
  // the rendered frames.
  EXPECT_TRUE(far->isPlaying());  // silent, yet still playing for the game
}

TEST_F(MixerScene, HalfWayToMaxDistanceHalvesTheGainAndMasterVolumeScales) {
  w.CreateObject("Ear")->AddComponent<AudioListener>();
  auto* s = Source("Mid", Tone("mid", 100, 0.5f), {0, 25.5f});  // straight above: no pan
  s->spatialBlend = 1;
  s->minDistance = 1;
  s->maxDistance = 50;
  // Linear falloff between the two distances: (25.5 - 1) / (50 - 1) = 0.5 of the way, which leaves
  // half the gain.
  EXPECT_FLOAT_EQ(s->DistanceGain(25.5f), 0.5f);
  s->Play();
  AudioListener::SetVolume(0.5f);
  w.Step();
  auto buf = Render(0.1f);
  float peak = 0;
  // Adds both ears of a frame before taking the peak: 0.125 + 0.125 = 0.25 is expected.
  for (size_t i = 0; i < buf.size(); i += 2) peak = std::max(peak, std::fabs(buf[i]) + std::fabs(buf[i + 1]));
  EXPECT_NEAR(peak, 0.5f * 0.5f * 0.5f * 2, 0.03f);  // clip 0.5 x distance 0.5 x master 0.5, both ears
}

TEST_F(MixerScene, ListenerPauseHoldsSourcesAndGroupsScale) {
  auto* music = Source("Music", Tone("m", 300, 2), {0, 0});
  music->outputAudioMixerGroup = "Music";
  music->loop = true;
  music->Play();
  w.Step();
  AudioListener::SetPause(true);
  float before = music->time();
  w.Step(10);
  EXPECT_FLOAT_EQ(music->time(), before);
  EXPECT_EQ(Listen(Render(0.1f)).lastFrame, -1);
  AudioListener::SetPause(false);
  ASSERT_TRUE(AudioMixer::Main().SetFloat("MusicVolume", -80));
  w.Step();
  EXPECT_EQ(Listen(Render(0.1f)).lastFrame, -1);
  // A muted group is silent but its clip keeps moving, unlike under the pause above, where time
  // stood still.
  EXPECT_GT(music->time(), before);
}

TEST(AudioClip, BuiltInSoundsAreSynthesisedAndMusicLoops) {
  for (auto& n : {"hit", "squish", "explosion", "gunshot", "laser", "saw", "click", "coin", "whoosh", "music0", "music5"}) {
    auto c = AudioClip::Find(n);
    ASSERT_TRUE(c) << n;
    EXPECT_GT(c->length(), 0.02f) << n;
    float length = c->length();
    // The length is known before the samples exist, so it is read first and compared again
    // afterwards. The peak can be measured only after this wait.
    c->Wait();  // music is made on demand
    EXPECT_FLOAT_EQ(c->length(), length) << n;
    float peak = 0;
    for (float x : c->samples) peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.1f) << n;
    EXPECT_LE(peak, 1.0f) << n;
  }
  EXPECT_EQ(AudioClip::Find("hit"), AudioClip::Find("hit"));  // made once
  EXPECT_GT(AudioClip::Find("music0")->length(), 4);
  EXPECT_EQ(AudioClip::Find("no-such-sound"), nullptr);
}

}  // namespace
}  // namespace eng
