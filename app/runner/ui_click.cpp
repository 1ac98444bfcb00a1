// Scripted clicks press the object's interface button.
#include "app/runner/input_script.hpp"

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace eng {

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

}  // namespace eng
