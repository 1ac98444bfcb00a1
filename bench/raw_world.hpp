#pragma once
// A bare Box2D twin of a world: the same bodies, fixtures and joints, copied
// out of the Box2D world that Ragbox built.
#include <functional>
#include <memory>
#include <unordered_map>

#include <box2d/box2d.h>

namespace bench {

struct Twin {
  std::unique_ptr<b2World> world;
  std::unordered_map<const b2Body*, b2Body*> bodies;  // Ragbox's body -> the twin's
  std::unordered_map<const b2Fixture*, b2Fixture*> fixtures;
  std::unordered_map<const b2Joint*, b2Joint*> joints;
};

// `filter` (optional) gives the filter data and user data each copied fixture
// gets; without it both are copied as they are.
struct FixtureTag {
  b2Filter filter;
  uintptr_t user = 0;
};
Twin CloneWorld(const b2World& src, const std::function<FixtureTag(const b2Fixture*)>& tag = {});

}  // namespace bench
