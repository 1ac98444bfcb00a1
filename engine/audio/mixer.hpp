#pragma once
// Renders the playing voices into interleaved stereo floats. The game thread
// describes what plays (Submit); the device thread pulls samples (Render).
// Each voice keeps its own play head here so the device never waits on the game.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/audio/audio.hpp"

namespace eng {

struct VoiceDesc {
  uint64_t id = 0;           // stable per sound (source or one-shot)
  uint64_t playSerial = 0;   // a new serial restarts the voice at `startTime`
  std::shared_ptr<AudioClip> clip;
  float startTime = 0;       // seconds into the clip when (re)started
  float gainLeft = 1;
  float gainRight = 1;
  float pitch = 1;           // 2 plays twice as fast, an octave up
  bool loop = false;
  bool paused = false;
};

class Mixer {
 public:
  explicit Mixer(int sampleRate = 44100) : sampleRate_(sampleRate) {}
  int sampleRate() const { return sampleRate_; }
  void SetSampleRate(int r);
  // A sound device pulls from this mixer: clips made on demand get made.
  void SetOutputOpen(bool open) { outputOpen_ = open; }

  // Replaces the set of voices; voices not listed stop, new ones start.
  void Submit(const std::vector<VoiceDesc>& voices);
  // Mixes `frames` stereo frames into out (2 * frames floats, overwritten), clipped to [-1, 1].
  void Render(float* out, int frames);
  size_t VoiceCount() const;
  float master = 1;  // applied after mixing

 private:
  struct Voice {
    VoiceDesc desc;
    double head = 0;  // position in clip samples
    bool finished = false;
  };
  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  int sampleRate_;
  std::atomic<bool> outputOpen_{false};
};

}  // namespace eng
