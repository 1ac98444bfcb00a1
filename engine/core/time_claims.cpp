/*
 * Tracks pauses as entries in a shared ClaimState: TimeClaims owns the state, while each TimeClaim
 * keeps a weak pointer and the id of its entry.
 */
#include "engine/core/time_claims.hpp"

#include <algorithm>
#include <cmath>

namespace eng {

TimeClaim& TimeClaim::operator=(TimeClaim&& o) noexcept {
  if (this != &o) {
    // The claim held so far must go first, or its entry would stay in the list with no handle to
    // remove it.
    Release();
    state_ = std::move(o.state_);
    id_ = o.id_;
    o.id_ = 0;
  }
  return *this;
}

void TimeClaim::Release() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) std::erase_if(s->held, [this](const auto& e) { return e.id == id_; });
  id_ = 0;
  state_.reset();
}

bool TimeClaim::held() const {
  if (id_ == 0) return false;
  auto s = state_.lock();
  return s && std::any_of(s->held.begin(), s->held.end(), [this](const auto& e) { return e.id == id_; });
}

TimeClaim TimeClaims::Claim(const std::string& owner) {
  // Ids start at 1, leaving 0 to mark an empty handle.
  uint64_t id = ++state_->nextId;
  state_->held.push_back({id, owner});
  return TimeClaim(state_, id);
}

std::vector<std::string> TimeClaims::Owners() const {
  std::vector<std::string> out;
  for (auto& e : state_->held) out.push_back(e.owner);
  return out;
}

bool TimeClaims::HeldBy(const std::string& owner) const {
  return std::any_of(state_->held.begin(), state_->held.end(), [&](const auto& e) { return e.owner == owner; });
}

void TimeClaims::SetRate(float r) {
  // NaN, infinity, zero and negatives keep the old rate; 2 becomes 1.
  if (!std::isfinite(r) || r <= 0) return;
  rate_ = std::min(r, 1.0f);
}

bool TimeClaims::TakeStep() {
  bool step = stepRequested_ && paused();
  stepRequested_ = false;
  return step;
}

}  // namespace eng
