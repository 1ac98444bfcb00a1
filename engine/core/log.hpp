#pragma once
// A process-wide log with levels. Lines are kept in memory so tests and the
// headless dump can read them; a sink may echo them (the desktop build prints).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Write(LogLevel level, std::string_view text);
  static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }

  static const std::vector<LogLine>& Lines();
  // True when some kept line contains `needle`.
  static bool Contains(std::string_view needle);
  static size_t Count(std::string_view needle);
  static void Clear();
  // Echo every new line (for example to stderr); an empty function silences.
  static void SetSink(std::function<void(const LogLine&)> sink);
  // Oldest lines are dropped past this many, so a long soak run stays bounded.
  static void SetCapacity(size_t lines);
};

const char* LogLevelName(LogLevel level);

}  // namespace eng
