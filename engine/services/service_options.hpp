#pragma once
// How the locally simulated platform services behave (adverts, remote
// configuration...), by name: set from the command line (--service
// NAME=MODE) or by tests, read by the game when a service starts.
#include <string>

namespace eng {

class ServiceOptions {
 public:
  static void Set(const std::string& name, const std::string& mode);
  // The mode set for `name`, or `fallback` when none was.
  static std::string Get(const std::string& name, const std::string& fallback = "");
  static void Clear();
};

}  // namespace eng
