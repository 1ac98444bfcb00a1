/*
 * Sends text to the info log through methods registered by name, with `message` shared by Write
 * and WriteValue.
 */
#include "engine/render/debug_log.hpp"

#include <cstdio>

#include "engine/core/log.hpp"

namespace eng {

void DebugLog::Describe(TypeInfo& t) {
  t.field("message", &DebugLog::message);
  t.method("Write", &DebugLog::Write);
  t.method("WriteText", &DebugLog::WriteText);
  t.method("WriteValue", &DebugLog::WriteValue);
}

void DebugLog::Write() { Log::Info(message); }
void DebugLog::WriteText(std::string text) { Log::Info(text); }
void DebugLog::WriteValue(float value) {
  // %g keeps six significant digits, so a float fits in 32 bytes; 0.5 logs "clicked 0.5".
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", value);
  Log::Info(message + " " + buf);
}

RB_TYPE(DebugLog)

}  // namespace eng
