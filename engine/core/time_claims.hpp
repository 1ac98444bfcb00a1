#pragma once
// Who holds the game's clock still. Every pause is a claim with an owner's
// name ("player", "advert", "menu", a screen's name); the game runs only
// while no claim is held, so closing one screen never resumes the game under
// another. Beside the claims sits the player's chosen rate (slow motion),
// which applies whenever nothing holds the clock.
//
//   eng::TimeClaim pause = world.timeClaims().Claim("menu");
//   ...
//   pause.Release();   // or let the handle go out of scope
//
// While paused, RequestStep asks for exactly one fixed step in the next
// frame (the frame then advances game time by one fixedDeltaTime).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

namespace detail {
struct ClaimState {
  struct Entry {
    uint64_t id;
    std::string owner;
  };
  std::vector<Entry> held;
  uint64_t nextId = 0;
};
}  // namespace detail

// Move-only handle of one claim; releases it when destroyed. Safe to outlive
// the world it was taken from.
class TimeClaim {
 public:
  TimeClaim() = default;
  ~TimeClaim() { Release(); }
  TimeClaim(TimeClaim&& o) noexcept : state_(std::move(o.state_)), id_(o.id_) { o.id_ = 0; }
  TimeClaim& operator=(TimeClaim&& o) noexcept;
  TimeClaim(const TimeClaim&) = delete;
  TimeClaim& operator=(const TimeClaim&) = delete;

  // Gives the claim back; a handle released already (or never taken) does nothing.
  void Release();
  bool held() const;
  explicit operator bool() const { return held(); }

 private:
  friend class TimeClaims;
  TimeClaim(std::weak_ptr<detail::ClaimState> s, uint64_t id) : state_(std::move(s)), id_(id) {}
  std::weak_ptr<detail::ClaimState> state_;
  uint64_t id_ = 0;
};

class TimeClaims {
 public:
  TimeClaims() : state_(std::make_shared<detail::ClaimState>()) {}
  TimeClaims(const TimeClaims&) = delete;
  TimeClaims& operator=(const TimeClaims&) = delete;

  [[nodiscard]] TimeClaim Claim(const std::string& owner);
  void Release(TimeClaim& claim) { claim.Release(); }

  bool paused() const { return !state_->held.empty(); }
  // Owners of the claims held now, oldest first (one name per claim).
  std::vector<std::string> Owners() const;
  bool HeldBy(const std::string& owner) const;

  // The player's rate while nothing pauses: 1, 0.5, 0.25... Kept in (0, 1].
  float rate() const { return rate_; }
  void SetRate(float r);
  // What the frame multiplies the scene's time scale by: 0 while paused, else the rate.
  float Scale() const { return paused() ? 0.0f : rate_; }

  // One fixed step for the next frame, honoured only while paused.
  void RequestStep() { stepRequested_ = true; }
  // Called by the frame: true once per request while paused; a request made
  // while running is dropped.
  bool TakeStep();

 private:
  std::shared_ptr<detail::ClaimState> state_;
  float rate_ = 1;
  bool stepRequested_ = false;
};

}  // namespace eng
