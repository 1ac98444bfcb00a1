/*
 * Runs coroutines in step with the world's clock. Start wraps a routine in an entry and resumes it
 * up to its first wait; the wait's awaiter finds the scheduler through g_running and records in
 * the current entry what to wait for. Later passes resume the entries that have come due. Ending
 * or stopping a routine only marks its entry done, and Purge frees the frames once no routine is
 * executing.
 */
#include "engine/core/routine.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

namespace eng {

namespace {
RoutineScheduler* g_running = nullptr;  // the scheduler resuming a routine right now
}

// A child hands control straight back to its parent. A top routine has no continuation, so it
// marks its entry done and returns to whoever resumed it; its frame stays suspended until Purge
// destroys it.
std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(std::coroutine_handle<promise_type> h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.scheduler) p.scheduler->Finished(p.entry);
  return std::noop_coroutine();
}

// Returning the child's handle starts it at once. The parent is resumed by the child's
// FinalAwaiter, not by the scheduler.
std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<> parent) noexcept {
  auto& p = h_.promise();
  p.continuation = parent;
  p.scheduler = RoutineScheduler::Running();
  return h_;
}

void detail::WaitAwaiter::await_suspend(std::coroutine_handle<> h) noexcept {
  if (auto* s = RoutineScheduler::Running()) s->SetWait(h, kind, amount);
}

RoutineScheduler* RoutineScheduler::Running() { return g_running; }

RoutineScheduler::~RoutineScheduler() {
  // Destroying the top frame is enough: an awaited child is owned by a Routine object inside its
  // parent's frame.
  for (auto& e : entries_)
    if (e->top) e->top.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine r) {
  auto h = r.release();
  if (!h) return {};
  auto e = std::make_unique<Entry>();
  e->id = ++nextId_;
  if (owner) {
    e->owner = Ref<Behaviour>(owner);
    e->hasOwner = true;
  }
  e->top = h;
  e->leaf = h;
  h.promise().scheduler = this;
  h.promise().entry = e->id;
  Entry* raw = e.get();
  entries_.push_back(std::move(e));
  RoutineHandle handle{raw->id};
  if (owner && (!owner->gameObject().activeInHierarchy() || owner->IsDestroyed())) {
    raw->done = true;  // as with an inactive owner: the routine never runs
    Purge();
    return {};
  }
  // The routine may end before this returns, in which case the handle is already stale and
  // IsRunning reports false.
  Resume(*raw);
  Purge();
  return handle;
}

RoutineScheduler::Entry* RoutineScheduler::Find(uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id) return e.get();
  return nullptr;
}

void RoutineScheduler::Stop(RoutineHandle h) {
  if (Entry* e = Find(h.id)) e->done = true;
  // Inside a routine the entry is only marked, as it may be the one executing; the Purge after the
  // outermost resume frees it.
  if (!current_) Purge();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
  for (auto& e : entries_)
    if (e->hasOwner && e->owner.get() == owner) e->done = true;
  if (!current_) Purge();
}

void RoutineScheduler::StopInactive() {
  for (auto& e : entries_) {
    if (!e->hasOwner) continue;
    Behaviour* b = e->owner.get();
    if (!b || b->IsDestroyed() || b->gameObject().IsDestroyed() || !b->gameObject().activeInHierarchy()) e->done = true;
  }
  if (!current_) Purge();
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
  for (auto& e : entries_)
    if (e->id == h.id) return !e->done;
  return false;
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->done; }));
}

void RoutineScheduler::SetWait(std::coroutine_handle<> leaf, WaitKind kind, double amount) {
  if (!current_) return;
  // In a nested await this is the child's handle, while top still points to the outermost frame.
  current_->leaf = leaf;
  current_->wait = kind;
  current_->frame = kind == WaitKind::FixedStep ? fixedSteps_ : world_.time.frameCount;
  switch (kind) {
    // A wait of 0.5 begun at time 2 is due at 2.5.
    case WaitKind::Seconds: current_->until = world_.time.time + amount; break;
    case WaitKind::RealSeconds: current_->until = world_.time.realtimeSinceStartup + amount; break;
    default: current_->until = 0; break;
  }
}

void RoutineScheduler::Finished(uint64_t entry) {
  if (Entry* e = Find(entry)) e->done = true;
}

void RoutineScheduler::Resume(Entry& e) {
  // A routine may start another one, which nests this call, so the outer values are put back
  // afterwards.
  Entry* prevEntry = current_;
  RoutineScheduler* prevRunning = g_running;
  current_ = &e;
  g_running = this;
  e.wait = WaitKind::None;
  auto leaf = e.leaf;
  leaf.resume();
  current_ = prevEntry;
  g_running = prevRunning;
}

void RoutineScheduler::Resume(WaitKind kind) {
  // Routines started while we resume wait for the next pass.
  size_t n = entries_.size();
  for (size_t i = 0; i < n && i < entries_.size(); ++i) {
    // Entries live behind unique_ptr, so a Start during the resume can grow the vector without
    // moving e.
    Entry& e = *entries_[i];
    if (e.done || e.wait != kind) continue;
    if (e.hasOwner) {
      Behaviour* b = e.owner.get();
      if (!b || b->IsDestroyed() || !b->gameObject().activeInHierarchy()) {
        e.done = true;
        continue;
      }
    }
    bool due = false;
    switch (kind) {
      // The frame test makes even a zero-second wait last until the next frame; 1e-9 absorbs
      // rounding in the summed time.
      case WaitKind::Seconds: due = world_.time.frameCount > e.frame && world_.time.time >= e.until - 1e-9; break;
      case WaitKind::RealSeconds:
        due = world_.time.frameCount > e.frame && world_.time.realtimeSinceStartup >= e.until - 1e-9;
        break;
      case WaitKind::NextFrame: due = world_.time.frameCount > e.frame; break;
      case WaitKind::EndOfFrame: due = true; break;
      case WaitKind::FixedStep: due = fixedSteps_ > e.frame; break;
      case WaitKind::None: break;
    }
    if (due) Resume(e);
  }
  Purge();
}

void RoutineScheduler::ResumeFrame() {
  Resume(WaitKind::NextFrame);
  Resume(WaitKind::Seconds);
  Resume(WaitKind::RealSeconds);
}
void RoutineScheduler::ResumeEndOfFrame() { Resume(WaitKind::EndOfFrame); }
void RoutineScheduler::ResumeFixedStep() {
  // Counting first makes a wait recorded at step 5 due now, at step 6.
  ++fixedSteps_;
  Resume(WaitKind::FixedStep);
}

void RoutineScheduler::Purge() {
  if (current_) return;  // never free a frame that is running
  for (;;) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [](auto& e) { return e->done; });
    if (it == entries_.end()) break;
    // The entry leaves the list before its frame is destroyed, because that may re-enter Purge and
    // invalidate the iterator. The search therefore starts over each round.
    auto top = (*it)->top;
    (*it)->top = {};
    entries_.erase(it);
    // Destroying a frame may run destructors that stop other routines.
    if (top) top.destroy();
  }
}

}  // namespace eng
