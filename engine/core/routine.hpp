#pragma once
// Timed routines as C++20 coroutines.
//
//   eng::Routine Blink(float s) {
//     co_await eng::WaitSeconds{s};        // scaled game time
//     co_await eng::WaitRealSeconds{0.1f}; // wall time, runs while paused
//     co_await eng::NextFrame{};
//     co_await eng::EndOfFrame{};
//     co_await eng::NextFixedStep{};       // after the next physics step
//     co_await Child();                    // runs Child to its end first
//   }
//   StartCoroutine(Blink(1));               // inside a Behaviour
//
// A routine runs at once up to its first wait. It ends when its owner is
// destroyed or its owner's object is deactivated; a waiting child ends with it.
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "engine/core/compat.hpp"
#include "engine/core/ref.hpp"

namespace eng {

class Behaviour;
class World;

struct RoutineHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

enum class WaitKind { None, Seconds, RealSeconds, NextFrame, EndOfFrame, FixedStep };

class RoutineScheduler;

class Routine {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // parent awaiting us, if any
    RoutineScheduler* scheduler = nullptr;
    uint64_t entry = 0;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = o.h_;
      o.h_ = {};
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() {
    auto h = h_;
    h_ = {};
    return h;
  }

  // Awaiting a routine runs it as a child and resumes us when it ends.
  bool await_ready() const noexcept { return !h_ || h_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() noexcept {}

 private:
  Handle h_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double amount;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::Seconds, seconds}; }
};
struct WaitRealSeconds {
  float seconds;
  detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::RealSeconds, seconds}; }
};
struct NextFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::NextFrame, 0}; }
};
struct EndOfFrame {
  detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::EndOfFrame, 0}; }
};
struct NextFixedStep {
  detail::WaitAwaiter operator co_await() const noexcept { return {WaitKind::FixedStep, 0}; }
};

class RoutineScheduler {
 public:
  explicit RoutineScheduler(World& w) : world_(w) {}
  ~RoutineScheduler();
  RoutineHandle Start(Behaviour* owner, Routine r);
  void Stop(RoutineHandle h);
  void StopAll(const Behaviour* owner);
  // Ends routines whose owner is gone or inactive; called by the World.
  void StopInactive();
  bool IsRunning(RoutineHandle h) const;
  size_t Count() const;

  // Called by the World at the points of the frame named by WaitKind.
  void ResumeFrame();      // NextFrame, Seconds, RealSeconds
  void ResumeEndOfFrame();
  void ResumeFixedStep();

  // Used by awaiters.
  static RoutineScheduler* Running();
  void SetWait(std::coroutine_handle<> leaf, WaitKind kind, double amount);
  void Finished(uint64_t entry);

 private:
  struct Entry {
    uint64_t id = 0;
    Ref<Behaviour> owner;
    bool hasOwner = false;
    std::coroutine_handle<> top;
    std::coroutine_handle<> leaf;  // the innermost routine to resume
    WaitKind wait = WaitKind::None;
    double until = 0;
    uint64_t frame = 0;  // frame (or step) in which the wait began
    bool done = false;
  };
  void Resume(Entry& e);
  void Resume(WaitKind kind);
  void Purge();
  Entry* Find(uint64_t id);

  World& world_;
  std::vector<std::unique_ptr<Entry>> entries_;
  uint64_t nextId_ = 0;
  uint64_t fixedSteps_ = 0;
  Entry* current_ = nullptr;
};

}  // namespace eng
