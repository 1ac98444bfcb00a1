#pragma once
// A bare Box2D twin of a world: the same bodies, fixtures and joints, copied
// out of the Box2D world that Ragbox built, with no game logic attached.
#include <memory>

#include <box2d/box2d.h>

namespace bench {

std::unique_ptr<b2World> CloneWorld(const b2World& src);

}  // namespace bench
