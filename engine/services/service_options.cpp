/*
 * Holds mode strings and signal handlers in two maps keyed by name, both function-local statics
 * that belong to no particular world. Dispatch finds a handler by name and runs it on the world
 * passed in.
 */
#include "engine/services/service_options.hpp"

#include <map>

#include "engine/core/log.hpp"

namespace eng {

namespace {
std::map<std::string, std::string>& Modes() {
  static std::map<std::string, std::string> m;
  return m;
}
std::map<std::string, ServiceSignals::Handler>& Handlers() {
  static std::map<std::string, ServiceSignals::Handler> h;
  return h;
}
}  // namespace

void ServiceOptions::Set(const std::string& name, const std::string& mode) { Modes()[name] = mode; }

std::string ServiceOptions::Get(const std::string& name, const std::string& fallback) {
  auto it = Modes().find(name);
  return it == Modes().end() ? fallback : it->second;
}

void ServiceOptions::Clear() { Modes().clear(); }

void ServiceSignals::Register(const std::string& name, Handler handler) { Handlers()[name] = std::move(handler); }

bool ServiceSignals::Dispatch(World& world, const std::string& name) {
  auto it = Handlers().find(name);
  if (it == Handlers().end() || !it->second) {
    Log::Warning("input script: signal: nothing answers \"" + name + "\"");
    return false;
  }
  // Calling a copy matters when a handler registers its own name again: the map entry is replaced
  // while the copy is still running.
  auto handler = it->second;  // it may register others while it runs
  handler(world);
  return true;
}

}  // namespace eng
