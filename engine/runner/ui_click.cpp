// Scripted clicks press the object's interface button, when the build has one.
#include "engine/runner/input_script.hpp"

#if defined(RAGBOX_HAVE_UI) && __has_include("engine/ui/widgets.hpp")
#include "engine/core/log.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/widgets.hpp"

namespace eng {
namespace {
const int kButtonClicks = RegisterClickHandler([](Object& o) {
  Button* b = o.GetComponent<Button>();
  if (!b) return false;
  if (!b->isActiveAndEnabled()) {
    Log::Warning("input script: click: the button at \"" + PathOf(&o) + "\" is not active");
    return true;
  }
  b->Press();
  return true;
});
}  // namespace
}  // namespace eng
#endif
