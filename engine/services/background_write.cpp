#include "engine/services/background_write.hpp"

#include <optional>
#include <utility>

#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

namespace eng {

namespace {
struct Job {
  std::string path, text;
  WriteFault fault = WriteFault::None;
};
BackgroundWriter::Result Write(Job job) {
  BackgroundWriter::Result r;
  r.ok = WriteFileAtomically(job.path, job.text, r.error, job.fault);
  r.path = std::move(job.path);
  r.text = std::move(job.text);
  return r;
}
}  // namespace

#ifdef __EMSCRIPTEN__

struct BackgroundWriter::State {
  std::vector<Result> done;
};
BackgroundWriter::BackgroundWriter() : state_(std::make_shared<State>()) {}
BackgroundWriter::~BackgroundWriter() = default;
void BackgroundWriter::Hand(std::string path, std::string text, WriteFault fault) {
  state_->done.push_back(Write({std::move(path), std::move(text), fault}));
}
void BackgroundWriter::DropWaiting() {}
void BackgroundWriter::Wait() {}
bool BackgroundWriter::Busy() const { return false; }

#else

// Shared with the writing thread, which may still be letting go of the lock
// while the owner goes away.
struct BackgroundWriter::State {
  mutable std::mutex m;
  std::condition_variable idle;
  std::optional<Job> waiting;
  bool writing = false;  // a thread is running (it drains `waiting` before it ends)
  std::vector<Result> done;
};

BackgroundWriter::BackgroundWriter() : state_(std::make_shared<State>()) {}
BackgroundWriter::~BackgroundWriter() { Wait(); }

void BackgroundWriter::Hand(std::string path, std::string text, WriteFault fault) {
  std::lock_guard lock(state_->m);
  state_->waiting = Job{std::move(path), std::move(text), fault};
  if (state_->writing) return;  // the running thread takes it next
  state_->writing = true;
  // A thread per busy spell, not one for the process: it ends when there is
  // nothing left, so an idle game (or a forked test) holds no writer.
  std::thread([s = state_] {
    std::unique_lock lock(s->m);
    while (s->waiting) {
      Job job = std::move(*s->waiting);
      s->waiting.reset();
      lock.unlock();
      Result r = Write(std::move(job));
      lock.lock();
      s->done.push_back(std::move(r));
    }
    s->writing = false;
    s->idle.notify_all();
  }).detach();
}

void BackgroundWriter::DropWaiting() {
  std::lock_guard lock(state_->m);
  state_->waiting.reset();
}

void BackgroundWriter::Wait() {
  std::unique_lock lock(state_->m);
  state_->idle.wait(lock, [&] { return !state_->writing; });
}

bool BackgroundWriter::Busy() const {
  std::lock_guard lock(state_->m);
  return state_->writing;
}

#endif

std::vector<BackgroundWriter::Result> BackgroundWriter::Take() {
#ifndef __EMSCRIPTEN__
  std::lock_guard lock(state_->m);
#endif
  return std::exchange(state_->done, {});
}

}  // namespace eng
