/*
 * Registers the interface components with the reflection layer, passing them all as template
 * arguments to one eng::RegisterTypes call. The core, input, camera and render modules run their
 * own registration first, so one call to this function covers them too.
 */
#include "engine/ui/register_types.hpp"

#include "engine/camera/register_types.hpp"
#include "engine/core/reflect.hpp"
#include "engine/core/register_types.hpp"
#include "engine/input/register_types.hpp"
#include "engine/render/register_types.hpp"
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/stick.hpp"
#include "engine/ui/widgets.hpp"

namespace eng::ui {

void RegisterTypes() {
  eng::core::RegisterTypes();
  eng::input::RegisterTypes();
  eng::camera::RegisterTypes();
  eng::render::RegisterTypes();
  // The eng:: qualifier is needed: inside eng::ui the plain name finds the function being defined
  // here, which takes no template arguments.
  eng::RegisterTypes<
      eng::GraphicRaycaster,
      eng::EventSystem,
      eng::Selectable,
      eng::Button,
      eng::Slider,
      eng::Scrollbar,
      eng::ScrollRect,
      eng::Graphic,
      eng::Image,
      eng::Text,
      eng::Mask,
      eng::RectMask2D,
      eng::LayoutElement,
      eng::LayoutGroup,
      eng::HorizontalOrVerticalLayoutGroup,
      eng::HorizontalLayoutGroup,
      eng::VerticalLayoutGroup,
      eng::GridLayoutGroup,
      eng::ContentSizeFitter,
      eng::RectTransform,
      eng::Canvas,
      eng::CanvasScaler,
      eng::CanvasGroup,
      eng::Joystick>();
}

}  // namespace eng::ui
