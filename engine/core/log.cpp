/*
 * Keeps log lines in one process-wide state created on first use; writing stores a line and then
 * hands the kept copy to the sink, while the queries scan what is stored.
 */
#include "engine/core/log.hpp"

#include <deque>

namespace eng {
namespace {
struct LogState {
  std::vector<LogLine> lines;
  std::function<void(const LogLine&)> sink;
  size_t capacity = 100000;
};
LogState& State() {
  static LogState s;
  return s;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = State();
  // A full buffer loses its oldest half in one go, 50000 lines at the default capacity, so the
  // survivors are not shifted on each write.
  if (s.lines.size() >= s.capacity) s.lines.erase(s.lines.begin(), s.lines.begin() + s.capacity / 2);
  s.lines.push_back({level, std::string(text)});
  if (s.sink) s.sink(s.lines.back());
}
const std::vector<LogLine>& Log::Lines() { return State().lines; }
bool Log::Contains(std::string_view needle) { return Count(needle) > 0; }
size_t Log::Count(std::string_view needle) {
  size_t n = 0;
  for (auto& l : State().lines)
    if (l.text.find(needle) != std::string::npos) ++n;
  return n;
}
void Log::Clear() { State().lines.clear(); }
void Log::SetSink(std::function<void(const LogLine&)> sink) { State().sink = std::move(sink); }
// With less than 2, capacity / 2 in Write would be 0 and nothing would be dropped.
void Log::SetCapacity(size_t lines) { State().capacity = lines < 2 ? 2 : lines; }

const char* LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}
}  // namespace eng
