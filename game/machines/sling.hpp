#pragma once
// What every sling shares, the sandbox catapult and the slingshot of the
// launch levels alike: the tether that holds a pull within reach, the two
// elastic strips from their fixed ends to the load, and the dotted preview
// of the flight.
#include <memory>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/render/renderer.hpp"

namespace game {

class SlingBand {
 public:
  // A press this close to the sling's rest point grabs the load.
  static constexpr float kGrabRadius = 1.5f;
  // Seconds of flight between two preview dots.
  static constexpr float kDotSpacing = 0.1f;

  // `pointer`, or the point at `maxTether` from `start` in its direction.
  static eng::Vec2 Tether(eng::Vec2 start, eng::Vec2 pointer, float maxTether);
  // Where the preview puts the load `t` seconds after a pull of `force`.
  static eng::Vec2 Preview(eng::Vec2 from, eng::Vec2 force, float offset, eng::Vec2 gravity, float t);

  // Both strips get two points, point 0 at their fixed ends, and are hidden.
  static void Prepare(const std::vector<eng::Ref<eng::LineRenderer>>& strips,
                      const std::vector<eng::Ref<eng::Transform>>& ends);
  static void Show(const std::vector<eng::Ref<eng::LineRenderer>>& strips, eng::Vec2 load);
  static void Hide(const std::vector<eng::Ref<eng::LineRenderer>>& strips);

  // `number` dots under `parent`; the first is twice as large in `firstColor`.
  static std::vector<eng::Ref<eng::Object>> CreateDots(eng::Transform& parent, const std::shared_ptr<eng::Template>& dot,
                                                       int number, eng::Color firstColor);
  static void PlaceDots(const std::vector<eng::Ref<eng::Object>>& dots, eng::Vec2 from, eng::Vec2 force, float offset,
                        eng::Vec2 gravity);
  static void DestroyDots(std::vector<eng::Ref<eng::Object>>& dots);
};

}  // namespace game
