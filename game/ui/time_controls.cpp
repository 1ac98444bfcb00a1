/*
 * Lets the player pause, slow and single-step the game through the world's time claims. Keys and
 * the methods registered by name change the claim or the rate, and Refresh brings the icon, banner
 * and label into line. Whether the player has paused is read from the claim itself, so no separate
 * flag can drift from it. PauseWhileOpen takes its own claims from the same world object.
 */
#include "game/ui/time_controls.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite.hpp"

namespace game {

RB_TYPE(TimeControls)
RB_TYPE(PauseWhileOpen)

void TimeControls::Describe(eng::TypeInfo& t) {
  t.field("spaceKeyPauses", &TimeControls::spaceKeyPauses);
  t.field("pauseIcon", &TimeControls::pauseIcon);
  t.field("pausedBanner", &TimeControls::pausedBanner);
  t.field("rateLabel", &TimeControls::rateLabel);
  t.method("TogglePause", &TimeControls::TogglePause);
  t.method("CycleRate", &TimeControls::CycleRate);
  t.method("StepOnce", &TimeControls::StepOnce);
}

// The player's pause must not outlast the control that can lift it.
void TimeControls::OnDestroy() { pause_.Release(); }

void TimeControls::Update() {
  using eng::Input::GetKey;
  using eng::Input::GetKeyDown;
  using K = eng::KeyCode;
  // Space pressed together with Ctrl does not toggle the pause.
  bool ctrl = GetKey(K::LeftControl) || GetKey(K::RightControl);
  if (spaceKeyPauses && !ctrl && GetKeyDown(K::Space)) TogglePause();
  if (GetKeyDown(K::Period)) StepOnce();
  // Run each frame so that a rate changed elsewhere also reaches the label.
  Refresh();
}

void TimeControls::TogglePause() { SetPaused(!pause_.held()); }

void TimeControls::SetPaused(bool paused) {
  // Repeating the current state does nothing, so a second pause takes no second claim.
  if (paused == pause_.held()) return;
  if (paused) pause_ = world().timeClaims().Claim("player");
  else pause_.Release();
  Refresh();
}

void TimeControls::CycleRate() {
  auto& claims = world().timeClaims();
  // A rate that matches no entry leaves next at 0 and so returns to 1. From 0.25, at index 2, (2 +
  // 1) % 3 also gives 0.
  size_t n = std::size(kRates), next = 0;
  for (size_t i = 0; i < n; ++i)
    if (std::fabs(claims.rate() - kRates[i]) < 1e-4f) next = (i + 1) % n;
  claims.SetRate(kRates[next]);
  Refresh();
}

void TimeControls::StepOnce() {
  auto& claims = world().timeClaims();
  // An advert or an open screen holds the game still; the player steps only their own pause.
  if (!pause_.held() || claims.Owners().size() != 1) return;
  claims.RequestStep();
}

void TimeControls::Refresh() {
  // The last shown values start at -1, which matches no pause state, so the first call fills in
  // the icon and banner; later calls touch widgets only on a change.
  bool paused = pause_.held();
  float rate = world().timeClaims().rate();
  if (static_cast<int>(paused) != shownPaused_) {
    shownPaused_ = paused;
    if (auto* icon = pauseIcon.get()) icon->SetSprite(eng::Sprite::Find(paused ? "play" : "pause"));
    if (auto* banner = pausedBanner.get()) banner->SetActive(paused);
  }
  if (rate != shownRate_) {
    shownRate_ = rate;
    if (auto* label = rateLabel.get()) {
      char buf[16];
      // %g drops trailing zeros, giving 1 and 0.5 rather than 1.000000 and 0.500000.
      std::snprintf(buf, sizeof buf, "%g\u00d7", static_cast<double>(rate));
      label->SetText(buf);
    }
  }
}

void PauseWhileOpen::OnEnable() { claim_ = world().timeClaims().Claim(owner.empty() ? gameObject().name : owner); }

void PauseWhileOpen::OnDisable() { claim_.Release(); }

}  // namespace game
