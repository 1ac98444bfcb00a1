/*
 * Mixes the submitted voices into one clamped stereo block. Submit rebuilds the voice list from
 * what the game describes and carries over the play heads of sounds that go on; Render moves those
 * heads as it reads samples. Both take the same lock, so a block never sees a half-built list.
 */
#include "engine/audio/mixer.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

void Mixer::SetSampleRate(int r) {
  std::lock_guard lock(mutex_);
  if (r > 0) sampleRate_ = r;
}

void Mixer::Submit(const std::vector<VoiceDesc>& voices) {
  std::lock_guard lock(mutex_);
  std::vector<Voice> next;
  next.reserve(voices.size());
  for (auto& d : voices) {
    if (!d.clip) continue;
    if (!d.clip->Ready()) {
      // Joins in, at the source's own play position, once its samples are made.
      if (outputOpen_) d.clip->Prepare();
      continue;
    }
    // Render counts on a non-empty clip: it takes fmod by the sample count and reads s[i0].
    if (d.clip->samples.empty()) continue;
    auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.desc.id == d.id; });
    Voice v;
    if (it != voices_.end() && it->desc.playSerial == d.playSerial && it->desc.clip == d.clip) {
      // The finished flag comes along too, so a one-time sound still listed after its end stays
      // silent.
      v = *it;  // keep our own play head
    } else {
      v.head = static_cast<double>(d.startTime) * d.clip->frequency;
    }
    v.desc = d;
    next.push_back(std::move(v));
  }
  voices_ = std::move(next);
}

size_t Mixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  return voices_.size();
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<size_t>(frames), 0.0f);
  std::lock_guard lock(mutex_);
  for (auto& v : voices_) {
    if (v.finished || v.desc.paused) continue;
    const auto& s = v.desc.clip->samples;
    const double n = static_cast<double>(s.size());
    // Clip samples per output frame: pitch 2 with a 22050 Hz clip on a 44100 Hz output gives 1.
    const double step = v.desc.pitch * v.desc.clip->frequency / sampleRate_;
    if (step <= 0) continue;
    for (int i = 0; i < frames; ++i) {
      if (v.head >= n) {
        // fmod keeps the overshoot: head 101.5 in a 100-sample loop goes on at 1.5.
        if (v.desc.loop) v.head = std::fmod(v.head, n);
        else { v.finished = true; break; }
      }
      // Linear interpolation between neighbouring samples is enough for pitch shifts of effects.
      size_t i0 = static_cast<size_t>(v.head);
      size_t i1 = i0 + 1 < s.size() ? i0 + 1 : (v.desc.loop ? 0 : i0);
      float f = static_cast<float>(v.head - static_cast<double>(i0));
      float x = s[i0] + (s[i1] - s[i0]) * f;
      out[2 * i] += x * v.desc.gainLeft;
      out[2 * i + 1] += x * v.desc.gainRight;
      v.head += step;
    }
  }
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

}  // namespace eng
