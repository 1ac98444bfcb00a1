#include "engine/services/service_options.hpp"

#include <map>

namespace eng {

namespace {
std::map<std::string, std::string>& Modes() {
  static std::map<std::string, std::string> m;
  return m;
}
}  // namespace

void ServiceOptions::Set(const std::string& name, const std::string& mode) { Modes()[name] = mode; }

std::string ServiceOptions::Get(const std::string& name, const std::string& fallback) {
  auto it = Modes().find(name);
  return it == Modes().end() ? fallback : it->second;
}

void ServiceOptions::Clear() { Modes().clear(); }

}  // namespace eng
