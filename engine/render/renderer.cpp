/*
 * Supplies the geometry and ordering data that drawing needs, without drawing anything. Layer
 * names map to their index in one fixed table, sprite bounds come from LocalRect passed through
 * the transform, and line points are brought into world space on request. The Describe methods
 * register the fields by name.
 */
#include "engine/render/renderer.hpp"

#include <cmath>

namespace eng {

const std::vector<std::string>& SortingLayerNames() {
  static const std::vector<std::string> names{"Background", "Default", "Foreground", "UI"};
  return names;
}

int SortingLayerIndex(const std::string& name) {
  auto& n = SortingLayerNames();
  for (size_t i = 0; i < n.size(); ++i)
    if (n[i] == name) return static_cast<int>(i);
  // The index of "Default"; it must change along with the table if a layer is inserted before it.
  return 1;
}

void Renderer::Describe(TypeInfo& t) {
  t.field("sortingLayerName", &Renderer::sortingLayerName);
  t.field("sortingOrder", &Renderer::sortingOrder);
}

void SpriteRenderer::Describe(TypeInfo& t) {
  t.field("sprite", &SpriteRenderer::sprite);
  t.field("color", &SpriteRenderer::color);
  t.field("tint", &SpriteRenderer::tint);
  t.field("glow", &SpriteRenderer::glow);
  t.field("flipX", &SpriteRenderer::flipX);
  t.field("flipY", &SpriteRenderer::flipY);
  t.field("drawMode", &SpriteRenderer::drawMode);
  t.field("size", &SpriteRenderer::size);
}

Rect SpriteRenderer::LocalRect() const {
  if (!sprite) return {};
  // Tiled covers `size`, placed by the pivot as a fraction: pivot 0.5, 0.5 and size 4 by 2 give
  // (-2, -1, 4, 2). Simple mode ignores `size`.
  if (drawMode == SpriteDrawMode::Tiled)
    return {-sprite->pivot.x * size.x, -sprite->pivot.y * size.y, size.x, size.y};
  return sprite->LocalBounds();
}

Rect SpriteRenderer::bounds() const {
  if (!sprite) return {};
  Rect r = LocalRect();
  auto& t = transform();
  // All four corners are needed because rotation can make any of them the extreme: a unit square
  // turned 45 degrees has bounds about 1.41 wide.
  Vec2 c[4] = {t.TransformPoint({r.x, r.y}), t.TransformPoint({r.x + r.w, r.y}),
               t.TransformPoint({r.x, r.y + r.h}), t.TransformPoint({r.x + r.w, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void LineRenderer::Describe(TypeInfo& t) {
  t.field("positions", &LineRenderer::positions);
  t.field("useWorldSpace", &LineRenderer::useWorldSpace);
  t.field("loop", &LineRenderer::loop);
  t.field("startWidth", &LineRenderer::startWidth);
  t.field("endWidth", &LineRenderer::endWidth);
  t.field("startColor", &LineRenderer::startColor);
  t.field("endColor", &LineRenderer::endColor);
}

std::vector<Vec2> LineRenderer::WorldPoints() const {
  std::vector<Vec2> out;
  out.reserve(positions.size());
  // Drops z and keeps one point per position; `loop` adds no closing point, so the caller must
  // join the ends.
  for (auto& p : positions) out.push_back(useWorldSpace ? p.xy() : transform().TransformPoint(p.xy()));
  return out;
}

RB_ABSTRACT_TYPE(Renderer)
RB_TYPE(SpriteRenderer)
RB_TYPE(LineRenderer)

}  // namespace eng
