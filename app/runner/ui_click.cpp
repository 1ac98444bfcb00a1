// Scripted clicks press the object's interface button.
#include "app/runner/input_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/stick.hpp"
#include "engine/ui/widgets.hpp"

namespace eng {

// Carries out an input script's interface actions on objects in the world. Press, release and
// stick actions look their target up by path through one shared helper, which logs a missing
// object, then use the first fitting component. A true result means that a target was found, not
// that it reacted: an inactive button is logged, left untouched and still gives true.
bool PressButtonAt(Object& o) {
  Button* b = o.GetComponent<Button>();
  if (!b) return false;
  if (!b->isActiveAndEnabled()) {
    Log::Warning("input script: click: the button at \"" + PathOf(&o) + "\" is not active");
    return true;
  }
  b->Press();
  return true;
}

namespace {
Object* ElementAt(World& world, const std::string& path, const char* what) {
  Object* o = world.FindByPath(path);
  if (!o) Log::Warning(std::string("input script: ") + what + ": no object at \"" + path + "\"");
  return o;
}
}  // namespace

bool HoldElementAt(World& world, const std::string& path, bool down) {
  const char* what = down ? "press" : "release";
  Object* o = ElementAt(world, path, what);
  if (!o) return false;
  // Only a release ends here; pressing a stick falls through to the button and pointer handling
  // below.
  if (auto* stick = o->GetComponent<Joystick>(); stick && !down) {
    stick->Release();
    return true;
  }
  if (Button* b = o->GetComponent<Button>()) {
    if (!b->isActiveAndEnabled()) Log::Warning(std::string("input script: ") + what + ": the button at \"" + path + "\" is not active");
    else if (down) b->Hold();
    else b->Release();
    return true;
  }
  // Any other element hears a pointer of its own, pressed on its centre.
  PointerEventData data(EventSystem::current());
  // Press and release build separate event data, so the same fixed id is what ties the two
  // together.
  data.pointerId = 1000;
  if (auto* rt = RectTransform::Of(*o)) {
    Rect r = rt->screenRect();
    // With x 100 and width 40 the pointer lands at 120; without a RectTransform both positions
    // keep their defaults.
    data.position = data.pressPosition = {r.x + r.w * 0.5f, r.y + r.h * 0.5f};
  }
  bool took = down ? ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(o, [&](IPointerDownHandler& h) { h.OnPointerDown(data); })
                   : ExecuteEvents::ExecuteHierarchy<IPointerUpHandler>(o, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  if (!took) Log::Warning(std::string("input script: ") + what + ": nothing to hold at \"" + path + "\"");
  return took;
}

bool SetStickAt(World& world, const std::string& path, Vec2 value) {
  Object* o = ElementAt(world, path, "stick");
  if (!o) return false;
  auto* stick = o->GetComponent<Joystick>();
  if (!stick) {
    Log::Warning("input script: stick: no on-screen stick at \"" + path + "\"");
    return false;
  }
  stick->SetValue(value);
  return true;
}

}  // namespace eng
