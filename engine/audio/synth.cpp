/*
 * Synthesises sounds as mono float buffers from oscillators, filtered noise and envelopes. Make
 * looks a name up in the Makers table: effects are rendered at once and scaled to a common peak,
 * while music gets only its length and a maker to run later. The generators share small building
 * blocks (Noise, OnePole, Env and the wave functions) and keep their running state in local
 * variables, so a name gives the same samples on each call. Names lists what Make accepts.
 */
#include "engine/audio/synth.hpp"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

namespace eng::synth {

namespace {

// Make writes this rate into each clip, so pitch and length hold only while the generators and the
// clip agree on it.
constexpr int kRate = 44100;
constexpr double kTau = 6.283185307179586;

// Sound design must not touch the game's generator: a fixed seed per clip
// keeps every run's sounds identical and the gameplay draws untouched.
struct Noise {
  uint32_t s;
  // The state must not be zero, because the shifts below would then return zero for ever; seed 0
  // gives 1.
  explicit Noise(uint32_t seed) : s(seed * 2654435761u + 1) {}
  float operator()() {
    s ^= s << 13; s ^= s >> 17; s ^= s << 5;
    // Maps the 32-bit state to -1..1; a state of 2147483648 gives 0.
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

struct OnePole {  // low-pass
  float y = 0;
  float operator()(float x, float cutoff) {
    // The share of the gap to the input closed per sample: a cutoff of 2500 Hz gives about 0.30.
    // The output y carries over between calls, so the cutoff may change at each sample.
    // Subtracting the output from the input leaves the high part, which is how the filters named
    // hp are used.
    float a = 1.0f - std::exp(static_cast<float>(-kTau * cutoff / kRate));
    y += a * (x - y);
    return y;
  }
};

std::vector<float> Buffer(float seconds) { return std::vector<float>(static_cast<size_t>(seconds * kRate), 0.0f); }
float T(size_t i) { return static_cast<float>(i) / kRate; }
// Rises in a straight line to 1 at attack, then falls to 37% with each further decay seconds. It
// never quite reaches zero, so a buffer has to be long enough for the tail to fade.
float Env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}
// Phases count whole cycles, not radians, and must not be negative: fmod keeps the sign, so Saw at
// -0.25 would return -1.5.
float Square(double phase) { return std::fmod(phase, 1.0) < 0.5 ? 1.0f : -1.0f; }
float Saw(double phase) { return static_cast<float>(2.0 * std::fmod(phase, 1.0) - 1.0); }
// Starts at -1, crosses 0 at a quarter cycle, peaks at 1 halfway and comes back down.
float Tri(double phase) { double p = std::fmod(phase, 1.0); return static_cast<float>(p < 0.5 ? 4 * p - 1 : 3 - 4 * p); }

void Normalize(std::vector<float>& v, float peak) {
  float m = 0;
  for (float x : v) m = std::max(m, std::fabs(x));
  // A silent buffer is left alone, which avoids dividing by zero.
  if (m > 0)
    for (float& x : v) x *= peak / m;
}

// A sweep from f0 to f1 (exponential), returning the buffer.
std::vector<float> Sweep(float seconds, float f0, float f1, float decay, float (*wave)(double)) {
  auto v = Buffer(seconds);
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float f = f0 * std::pow(f1 / f0, t / seconds);
    // The phase is summed sample by sample because the frequency changes; t * f would give a
    // different pitch from the one intended. Halfway through, a sweep from 1800 to 250 Hz is at
    // their geometric mean, about 671 Hz. Both ends must be above zero.
    phase += f / kRate;
    v[i] = wave(phase) * Env(t, 0.003f, decay);
  }
  return v;
}
float Sine(double p) { return static_cast<float>(std::sin(kTau * p)); }

std::vector<float> Hit() {
  auto v = Buffer(0.25f);
  Noise n(1); OnePole lp;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The thump drops from 150 Hz towards 60; after 0.1 s it is near 64.5.
    ph += (60 + 90 * std::exp(-t * 30)) / kRate;
    v[i] = Sine(ph) * Env(t, 0.002f, 0.06f) + lp(n(), 2500) * Env(t, 0.001f, 0.02f) * 1.5f;
  }
  return v;
}
std::vector<float> Squish() {
  auto v = Buffer(0.35f);
  Noise n(2); OnePole lp;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The cutoff swings between 300 and 1500 Hz about 9.5 times a second, which gives the wet
    // sound.
    float cutoff = 300 + 1200 * (0.5f + 0.5f * std::sin(t * 60));
    v[i] = lp(n(), cutoff) * Env(t, 0.02f, 0.12f);
  }
  return v;
}
std::vector<float> Explosion() {
  auto v = Buffer(1.6f);
  Noise n(3); OnePole lp, lp2;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    ph += (45 - 15 * t) / kRate;
    // The cutoff falls from 1920 Hz towards 120, so the noise darkens as it fades. The sum may go
    // past 1; Make scales it down afterwards.
    float body = lp(n(), 1800 * std::exp(-t * 2.5f) + 120);
    v[i] = body * Env(t, 0.004f, 0.45f) * 2.5f + Sine(ph) * Env(t, 0.01f, 0.3f) * 0.6f + lp2(n(), 6000) * Env(t, 0.001f, 0.03f);
  }
  return v;
}
// A shorter, brighter bang for small charges (grenades, fireballs).
std::vector<float> Blast() {
  auto v = Buffer(0.9f);
  Noise n(11); OnePole lp;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    ph += (70 - 30 * t) / kRate;
    v[i] = lp(n(), 3500 * std::exp(-t * 4) + 200) * Env(t, 0.002f, 0.22f) * 2 + Sine(ph) * Env(t, 0.005f, 0.15f) * 0.5f;
  }
  return v;
}
// A burning fuse: hiss with sparks crackling in it.
std::vector<float> Fuse() {
  auto v = Buffer(1.0f);
  Noise n(12), sparks(13); OnePole lp, hp;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float x = n();
    float hiss = x - hp(lp(x, 9000), 2500);
    // The first draw passes for about 0.75% of samples, some 330 a second, and the second draw
    // sets that spark's height and sign.
    float pop = sparks() > 0.985f ? sparks() : 0.0f;
    // Fades in over 30 ms and out over the last 100 ms, so both ends are near silence.
    v[i] = (hiss * 0.35f + pop) * std::min(1.0f, t / 0.03f) * (t > 0.9f ? (1.0f - t) / 0.1f : 1.0f);
  }
  return v;
}
// A rocket taking off: a rising whistle over roaring noise.
std::vector<float> Rocket() {
  auto v = Buffer(1.2f);
  Noise n(14); OnePole lp;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    ph += (900 + 1400 * t) / kRate;
    float fade = t > 1.0f ? (1.2f - t) / 0.2f : 1.0f;
    v[i] = (Sine(ph) * 0.35f + lp(n(), 1200) * 1.2f) * std::min(1.0f, t / 0.05f) * fade;
  }
  return v;
}
// The burst of a firework: a pop and a shower of crackles.
std::vector<float> Crackle() {
  auto v = Buffer(1.2f);
  Noise n(15), when(16); OnePole lp;
  float pop = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The threshold climbs from 0.992 towards 0.996, so crackles thin out from about 176 a second
    // towards 88.
    if (when() > 0.996f - 0.004f * std::exp(-t * 3)) pop = 1;
    // Each crackle halves in about 173 samples, or 4 ms.
    pop *= 0.996f;
    v[i] = lp(n(), 2500) * Env(t, 0.001f, 0.08f) * 2 + n() * pop * std::exp(-t * 1.5f) * 0.6f;
  }
  return v;
}
std::vector<float> Gunshot() {
  auto v = Buffer(0.4f);
  Noise n(4); OnePole lp;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    ph += (180 * std::exp(-t * 8) + 50) / kRate;
    v[i] = n() * Env(t, 0.0005f, 0.025f) + lp(n(), 1500) * Env(t, 0.001f, 0.12f) * 1.5f + Sine(ph) * Env(t, 0.001f, 0.05f) * 0.7f;
  }
  return v;
}
std::vector<float> Laser() { return Sweep(0.3f, 1800, 250, 0.12f, Square); }
std::vector<float> SawBlade() {
  auto v = Buffer(1.0f);
  Noise n(5); OnePole lp;
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The pitch sways between 158 and 182 Hz. One second holds 170 whole cycles and 7 whole sways,
    // so the tone meets its own start when looped; keep both whole if the numbers change.
    ph += (170 + 12 * std::sin(kTau * 7 * t)) / kRate;
    v[i] = Saw(ph) * 0.6f + lp(n(), 4000) * 0.25f;
  }
  return v;  // loops cleanly enough: the blade buzzes while it spins
}
std::vector<float> Click() {
  auto v = Buffer(0.04f);
  Noise n(6);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    v[i] = (Sine(t * 2200) * 0.7f + n() * 0.3f) * Env(t, 0.0005f, 0.006f);
  }
  return v;
}
std::vector<float> Coin() {
  auto v = Buffer(0.35f);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float f = t < 0.08f ? 988 : 1319;
    // The envelope runs from the start of the clip for both notes: the first stays nearly level,
    // and the second enters at about 0.52 and dies away.
    v[i] = Square(t * f) * 0.5f * Env(t, 0.002f, t < 0.08f ? 1.0f : 0.12f);
  }
  return v;
}
std::vector<float> Whoosh() {
  auto v = Buffer(0.5f);
  Noise n(7); OnePole lp, hp;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // One half-sine over the clip opens the filter from 400 to 2900 Hz and back, and sets the
    // loudness too.
    float swell = std::sin(3.14159265f * t / 0.5f);
    float x = n();
    float low = lp(x, 400 + 2500 * swell);
    v[i] = (low - hp(low, 200)) * swell;
  }
  return v;
}
std::vector<float> Punch() {
  // Built on Hit's samples, so a change to Hit changes this sound as well.
  auto v = Hit();
  Noise n(8); OnePole lp;
  for (size_t i = 0; i < v.size(); ++i) v[i] = v[i] * 0.8f + lp(n(), 800) * Env(T(i), 0.002f, 0.05f);
  return v;
}
// A block set into place: a hollow wooden knock and a short latch click.
std::vector<float> Build() {
  auto v = Buffer(0.22f);
  Noise n(11); OnePole lp;
  double ph = 0, ph2 = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    ph += (210 + 120 * std::exp(-t * 60)) / kRate;
    ph2 += 530.0 / kRate;
    float knock = Sine(ph) * Env(t, 0.001f, 0.05f) + Sine(ph2) * Env(t, 0.001f, 0.025f) * 0.35f;
    float latch = t > 0.045f ? lp(n(), 5000) * Env(t - 0.045f, 0.0005f, 0.008f) * 0.6f : 0.0f;
    v[i] = knock + latch + lp(n(), 1200) * Env(t, 0.0005f, 0.01f) * 0.4f;
  }
  Normalize(v, 0.8f);
  return v;
}
std::vector<float> Pop() { return Sweep(0.12f, 400, 1400, 0.04f, Sine); }
std::vector<float> Beep() {
  auto v = Buffer(0.15f);
  for (size_t i = 0; i < v.size(); ++i) v[i] = Square(T(i) * 880) * 0.4f * (T(i) < 0.14f ? 1.0f : 0.0f);
  return v;
}
// A rubber toy squeezed: a nasal note that rises and falls back, with a wobble.
std::vector<float> Squeak() {
  auto v = Buffer(0.22f);
  double phase = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // Climbs from 1100 Hz to about 1800 at the middle and returns, with a 60 Hz wobble on top.
    float f = 1100 + 700 * std::sin(3.14159f * t / 0.22f) + 60 * std::sin(kTau * 38 * t);
    phase += f / kRate;
    v[i] = (0.7f * Tri(phase) + 0.3f * Square(phase)) * Env(t, 0.01f, 0.12f);
  }
  return v;
}
// A soft breath of air: what a puff of smoke sounds like.
std::vector<float> Puff() {
  auto v = Buffer(0.25f);
  Noise n(12); OnePole lp, hp;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The cutoff reaches 300 Hz at the end. It would turn negative after 0.375 s, so a longer
    // buffer needs a gentler slope.
    float low = lp(n(), 900 - 2400 * t);
    v[i] = (low - hp(low, 120)) * Env(t, 0.01f, 0.09f);
  }
  return v;
}
// Two short low notes falling: "not here".
std::vector<float> Nope() {
  auto v = Buffer(0.26f);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    bool second = t >= 0.13f;
    // Time since the current note began, so the second note gets its own attack.
    float local = second ? t - 0.13f : t;
    v[i] = Square(t * (second ? 196.0f : 247.0f)) * 0.35f * Env(local, 0.004f, 0.05f);
  }
  return v;
}
std::vector<float> Zap() {
  auto v = Buffer(0.4f);
  Noise n(9);
  double ph = 0;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // Noise moves the frequency anywhere from 100 to 1100 Hz at each sample; it stays positive, so
    // the phase never runs backwards.
    ph += (600 + 500 * n()) / kRate;
    v[i] = Square(ph) * Env(t, 0.002f, 0.15f) * 0.6f;
  }
  return v;
}
std::vector<float> Splash() {
  auto v = Buffer(0.7f);
  Noise n(10); OnePole lp, lp2;
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float x = lp(n(), 3000);
    v[i] = (x - lp2(x, 500)) * Env(t, 0.01f, 0.2f) * 2;
  }
  return v;
}
std::vector<float> Metal() {
  auto v = Buffer(0.8f);
  const float partials[] = {523, 1187, 1877, 2693};
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float x = 0;
    // The partials are not whole multiples of the first, which makes the ring metallic. Higher
    // ones start quieter (1, 1/2, 1/3, 1/4) and die faster.
    for (int k = 0; k < 4; ++k) x += Sine(t * partials[k]) * std::exp(-t * (4 + 3 * k)) / (1 + k);
    v[i] = x * Env(t, 0.001f, 10);
  }
  return v;
}
// Armor snapping on: a clasp click, then a short ring that slides up.
std::vector<float> Equip() {
  auto v = Buffer(0.3f);
  Noise n(11);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float clasp = n() * Env(t, 0.0005f, 0.01f);
    // The phase grows with t squared, so the pitch heard is 880 + 1200 * t: it slides from 880 to
    // 1240 Hz over the clip.
    float ring = (Sine(t * (880 + 600 * t)) + Sine(t * 1760) * 0.4f) * Env(t, 0.004f, 0.12f);
    v[i] = clasp * 0.6f + ring * 0.35f;
  }
  return v;
}
// Armor giving way: a crunch of noise under a falling, broken ring.
std::vector<float> ArmorBreak() {
  auto v = Buffer(0.5f);
  Noise n(12);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    float crunch = n() * Env(t, 0.001f, 0.08f) * (0.6f + 0.4f * Square(t * 40));
    // By the same rule the pitch heard is 1300 - 1800 * t, down to 400 Hz at the end.
    float ring = Sine(t * (1300 - 900 * t)) * std::exp(-t * 9);
    v[i] = crunch * 0.55f + ring * 0.3f;
  }
  return v;
}
std::vector<float> Jingle(const std::vector<float>& notes, float noteLen) {
  // The extra 0.3 s lets the last note ring: four notes of 0.12 s make 0.78 s.
  auto v = Buffer(noteLen * notes.size() + 0.3f);
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // Holds the last note through that tail. The list must not be empty, as size() - 1 would wrap
    // around.
    size_t k = std::min(notes.size() - 1, static_cast<size_t>(t / noteLen));
    float local = t - k * noteLen;
    v[i] = (Square(t * notes[k]) * 0.3f + Tri(t * notes[k] * 0.5f) * 0.4f) * Env(local, 0.005f, k + 1 == notes.size() ? 0.25f : 0.08f);
  }
  return v;
}

// Music: short loops of chords, bass, arpeggio and drums. Each track has its own key, tempo and mood.
struct Song {
  float bpm;
  float root;                      // Hz of the key's root
  std::vector<std::vector<int>> chords;  // semitone offsets per bar
  float (*lead)(double);
  int arpPattern;                  // 0 up, 1 up-down, 2 broken
  // Music uses this only to lengthen the hats' decay; it does not shift any beat.
  float swing;
  uint32_t seed;
};

// Twelve semitones double the frequency; 7 above 220 Hz is about 329.6.
float Semi(float root, int s) { return root * std::pow(2.0f, s / 12.0f); }

std::vector<float> Music(const Song& song) {
  const float beat = 60.0f / song.bpm;
  const int bars = static_cast<int>(song.chords.size());
  // At 118 bpm a beat is about 0.508 s, so four bars last about 8.14 s.
  auto v = Buffer(beat * 4 * bars);
  Noise n(song.seed);
  OnePole hatFilter, bassFilter;
  double bassPh = 0, leadPh = 0, padPh[3] = {0, 0, 0};
  for (size_t i = 0; i < v.size(); ++i) {
    float t = T(i);
    // The clamp guards against rounding at the very end giving a bar past the last one.
    int bar = std::min(bars - 1, static_cast<int>(t / (beat * 4)));
    const auto& chord = song.chords[bar];
    float inBeat = std::fmod(t, beat);
    int beatNo = static_cast<int>(t / beat) % 4;
    float eighth = std::fmod(t, beat / 2);
    int step = static_cast<int>(t / (beat / 4)) % 16;

    // Bass on every beat, root then fifth.
    float bassF = Semi(song.root / 2, chord[0] + (beatNo % 2 ? 7 : 0));
    // The phases run on across note changes, so a new pitch starts without a jump in the wave.
    bassPh += bassF / kRate;
    float bass = bassFilter(Saw(bassPh), 500) * Env(inBeat, 0.005f, beat * 0.6f) * 0.5f;

    // Soft pad of the chord.
    float pad = 0;
    for (int k = 0; k < 3; ++k) {
      // With a two-note chord the third voice repeats the first note an octave up; with three
      // notes nothing is added.
      padPh[k] += Semi(song.root, chord[k % chord.size()] + 12 * (k == 2 && chord.size() < 3)) / kRate;
      pad += Tri(padPh[k]) * 0.08f;
    }

    // Arpeggio in sixteenths.
    int idx;
    int cs = static_cast<int>(chord.size());
    // For three notes, pattern 0 runs 0 1 2, pattern 1 turns back as 0 1 2 1, and pattern 2 opens
    // with 0 2 1 0. A one-note chord would make pattern 1's cycle zero long, hence the fallback to
    // 1.
    if (song.arpPattern == 0) idx = step % cs;
    else if (song.arpPattern == 1) { int p = step % (2 * cs - 2 > 0 ? 2 * cs - 2 : 1); idx = p < cs ? p : 2 * cs - 2 - p; }
    else idx = (step * 2 + step / 4) % cs;
    // Steps 8 to 15, the second half of the bar, play an octave higher.
    float leadF = Semi(song.root * 2, chord[idx] + ((step / 8) % 2 ? 12 : 0));
    leadPh += leadF / kRate;
    float sixteenth = std::fmod(t, beat / 4);
    float lead = song.lead(leadPh) * Env(sixteenth, 0.003f, beat * 0.12f) * 0.16f;

    // Drums: kick on 1 and 3, snare on 2 and 4, hats on eighths.
    float drums = 0;
    if (beatNo % 2 == 0) drums += Sine(inBeat * (50 + 120 * std::exp(-inBeat * 40))) * Env(inBeat, 0.001f, 0.09f) * 0.7f;
    else drums += n() * Env(inBeat, 0.001f, 0.06f) * 0.35f;
    float hat = n();
    drums += (hat - hatFilter(hat, 6000)) * Env(eighth, 0.0005f, 0.015f + song.swing * 0.02f) * 0.25f;

    v[i] = bass + pad + lead + drums;
  }
  // The loop's end meets its start: a few milliseconds of fade at both ends hide the seam.
  size_t fade = kRate / 200;
  for (size_t i = 0; i < fade && i < v.size(); ++i) {
    float g = static_cast<float>(i) / fade;
    v[i] *= g;
    v[v.size() - 1 - i] *= g;
  }
  Normalize(v, 0.7f);
  return v;
}

// The makers may run on a worker thread; a local static is built just once even if two threads
// arrive together.
const std::vector<Song>& Songs() {
  // The position in this list is the number in the clip's name: "music3" plays the fourth entry.
  static const std::vector<Song> songs{
      {118, 220.0f, {{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}}, Square, 0, 0.2f, 101},   // sandbox: bright, easy
      {140, 196.0f, {{0, 3, 7}, {-2, 2, 5}, {-4, 0, 3}, {-5, -1, 2}}, Saw, 1, 0.0f, 102},     // chase: driving minor
      {126, 164.8f, {{0, 3, 7}, {5, 8, 12}, {3, 7, 10}, {7, 10, 14}}, Square, 2, 0.1f, 103},  // battle levels
      {150, 146.8f, {{0, 3, 7}, {1, 5, 8}, {0, 3, 7}, {-1, 2, 7}}, Saw, 1, 0.0f, 104},        // final levels: tense
      {100, 174.6f, {{0, 3, 6}, {0, 3, 7}, {-4, 0, 3}, {-1, 3, 6}}, Tri, 2, 0.3f, 105},       // spooky
      {132, 130.8f, {{0, 3, 6}, {1, 4, 8}, {0, 3, 6}, {-2, 1, 5}}, Square, 0, 0.1f, 106},     // spooky boss
  };
  return songs;
}

using Maker = std::function<std::vector<float>()>;
const std::map<std::string, Maker>& Makers() {
  static const std::map<std::string, Maker> m{
      {"hit", Hit},
      {"squish", Squish},
      {"explosion", Explosion},
      {"blast", Blast},
      {"fuse", Fuse},
      {"rocket", Rocket},
      {"crackle", Crackle},
      {"gunshot", Gunshot},
      {"laser", Laser},
      {"saw", SawBlade},
      {"click", Click},
      {"coin", Coin},
      {"whoosh", Whoosh},
      {"punch", Punch},
      {"pop", Pop},
      {"build", Build},
      {"beep", Beep},
      {"squeak", Squeak},
      {"zap", Zap},
      {"puff", Puff},
      {"nope", Nope},
      {"splash", Splash},
      {"metal", Metal},
      {"equip", Equip},
      {"armor_break", ArmorBreak},
      {"win", [] { return Jingle({523, 659, 784, 1047}, 0.12f); }},
      {"lose", [] { return Jingle({392, 370, 349, 262}, 0.18f); }},
      {"purchase", [] { return Jingle({784, 988, 1175, 1568}, 0.07f); }},
      {"unlock", [] { return Jingle({659, 988, 1319}, 0.09f); }},
      {"music0", [] { return Music(Songs()[0]); }},
      {"music1", [] { return Music(Songs()[1]); }},
      {"music2", [] { return Music(Songs()[2]); }},
      {"music3", [] { return Music(Songs()[3]); }},
      {"music4", [] { return Music(Songs()[4]); }},
      {"music5", [] { return Music(Songs()[5]); }},
  };
  return m;
}

}  // namespace

std::shared_ptr<AudioClip> Make(const std::string& name) {
  auto it = Makers().find(name);
  if (it == Makers().end()) return nullptr;
  auto clip = std::make_shared<AudioClip>();
  clip->name = name;
  clip->frequency = kRate;
  if (name.rfind("music", 0) == 0) {
    // Seconds of synthesis each: made when a sound device first plays them.
    const Song& song = Songs()[static_cast<size_t>(std::stoi(name.substr(5)))];
    // The count must equal what Music will produce, so it repeats the same float arithmetic and
    // lets Buffer do the rounding.
    clip->MakeOnDemand(Buffer(60.0f / song.bpm * 4 * static_cast<float>(song.chords.size())).size(), it->second);
    return clip;
  }
  // Effects are rendered right here, on the caller's thread, and again on each call.
  clip->samples = it->second();
  if (name.rfind("music", 0) != 0) Normalize(clip->samples, 0.8f);
  return clip;
}

std::vector<std::string> Names() {
  std::vector<std::string> n;
  // The map is sorted by key, so the names come out in alphabetical order.
  for (auto& [k, v] : Makers()) n.push_back(k);
  return n;
}

}  // namespace eng::synth
