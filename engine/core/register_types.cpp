/*
 * Registers the engine's basic component types with the reflection system, then the three scene
 * settings that control the world's clock. Each setting pairs a reader, which checks the JSON
 * value before storing it in w.time, with a reset that copies the default from a fresh TimeState.
 * A refused value is reported through ctx and leaves the field as it was.
 */
#include "engine/core/register_types.hpp"

#include <cmath>

#include "engine/core/object.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/scene_settings.hpp"
#include "engine/core/world.hpp"

namespace eng::core {

namespace {
void RegisterTimeSettings() {
  // Taking the default from TimeState{} means a changed default in that struct reaches the reset
  // without an edit here.
  RegisterSceneSetting("fixedDeltaTime", {[](World& w, const Json& v, LoadContext& ctx) {
                                            // World::Frame subtracts this length from its
                                            // accumulator and StepSeconds divides by it, so zero
                                            // must not get in.
                                            if (v.is_number() && v.get<double>() > 0 && v.get<double>() <= 1)
                                              w.time.fixedDeltaTime = v.get<float>();
                                            else
                                              ctx.Error("expected a step length in seconds, above 0 and at most 1");
                                          },
                                          [](World& w) { w.time.fixedDeltaTime = TimeState{}.fixedDeltaTime; }});
  RegisterSceneSetting("maxStepsPerFrame", {[](World& w, const Json& v, LoadContext& ctx) {
                                              // JSON 4 passes, 4.0 is a float and is refused.
                                              if (v.is_number_integer() && v.get<int>() >= 1)
                                                w.time.maxStepsPerFrame = v.get<int>();
                                              else
                                                ctx.Error("expected a whole number of at least 1");
                                            },
                                            [](World& w) { w.time.maxStepsPerFrame = TimeState{}.maxStepsPerFrame; }});
  RegisterSceneSetting("timeScale", {[](World& w, const Json& v, LoadContext& ctx) {
                                       // Zero is allowed: scaled time then stands still and Frame
                                       // skips its fixed steps.
                                       if (v.is_number() && v.get<double>() >= 0 && std::isfinite(v.get<double>()))
                                         w.time.timeScale = v.get<float>();
                                       else
                                         ctx.Error("expected a number of at least 0");
                                     },
                                     [](World& w) { w.time.timeScale = TimeState{}.timeScale; }});
}
}  // namespace

void RegisterTypes() {
  eng::RegisterTypes<eng::Component, eng::Behaviour, eng::Transform>();
  RegisterTimeSettings();
}

}  // namespace eng::core
