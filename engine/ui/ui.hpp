#pragma once
// Everything of the interface module in one include.
#include "engine/ui/event_system.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/layout.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/stick.hpp"
#include "engine/ui/widgets.hpp"
