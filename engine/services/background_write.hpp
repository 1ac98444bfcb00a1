#pragma once
// Whole-file replacements made off the frame. A text handed over is written
// through WriteFileAtomically on a thread of its own, at once; texts are
// written one at a time in the order they were handed over, and one still
// waiting its turn is replaced by a newer text for the same writer (each is
// the whole file, so the latest wins). Results come back to the caller's
// thread through Take, so logging and events stay on the main thread.
//
// Builds without threads write on the spot.
#include <memory>
#include <string>
#include <vector>

#include "engine/services/atomic_file.hpp"

namespace eng {

class BackgroundWriter {
 public:
  struct Result {
    std::string path;
    std::string text;
    bool ok = false;
    std::string error;
  };

  BackgroundWriter();
  // Waits for everything handed over: nothing is lost at exit.
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Writes `text` over `path` as soon as the writes before it are done.
  void Hand(std::string path, std::string text, WriteFault fault = WriteFault::None);
  // Forgets a text still waiting its turn (a newer write of the whole file
  // is about to be made another way). A write under way finishes.
  void DropWaiting();
  // Returns once everything handed over is on disk or has failed.
  void Wait();
  // Something is waiting or being written.
  bool Busy() const;
  // Finished writes since the last call, oldest first.
  std::vector<Result> Take();

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace eng
