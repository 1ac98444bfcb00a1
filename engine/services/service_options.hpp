#pragma once
// The locally simulated platform services (adverts, remote configuration...):
// how they behave, by name, set from the command line (--service NAME=MODE,
// and "item-cap" from --item-cap) or by tests and read by the game when a
// service starts; and the named
// actions an input script can ask of them ("signal" events), for what has no
// pointer gesture of its own, such as finishing the advert on screen.
#include <functional>
#include <string>

namespace eng {

class World;

class ServiceOptions {
 public:
  static void Set(const std::string& name, const std::string& mode);
  // The mode set for `name`, or `fallback` when none was.
  static std::string Get(const std::string& name, const std::string& fallback = "");
  static void Clear();
};

class ServiceSignals {
 public:
  using Handler = std::function<void(World&)>;
  // A later registration of a name replaces the earlier one.
  static void Register(const std::string& name, Handler handler);
  // False (logged) when nothing answers the name.
  static bool Dispatch(World& world, const std::string& name);
};

}  // namespace eng
