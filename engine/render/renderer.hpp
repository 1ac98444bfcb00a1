#pragma once
// Things drawn in the world: sprites and lines (particles are in
// particles.hpp). Draw order: sorting layer, then sortingOrder, then the
// object's z (further first), then age.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.hpp"
#include "engine/render/sprite.hpp"

namespace eng {

// "Background", "Default", "Foreground", "UI", back to front. Unknown names count as "Default".
int SortingLayerIndex(const std::string& name);
const std::vector<std::string>& SortingLayerNames();

class Renderer : public Component {
  RB_COMPONENT(Renderer, Component)
 public:
  static void Describe(TypeInfo& t);

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  // Hidden renderers stay enabled for scripts but are not drawn.
  bool forceHidden = false;

  int sortingLayerID() const { return SortingLayerIndex(sortingLayerName); }
};

enum class SpriteDrawMode { Simple, Tiled };

class SpriteRenderer : public Renderer {
  RB_COMPONENT(SpriteRenderer, Renderer)
 public:
  static void Describe(TypeInfo& t);

  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  // Multiplies `color` when drawn: a passing look (a frozen body's frost, a
  // fade) that leaves the sprite's own colour alone.
  Color tint = Color::White();
  // A colour laid over the sprite's shape, its alpha saying how much (0:
  // none): pales a sprite toward it, as frost does.
  Color glow{1, 1, 1, 0};
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  // Tiled: the drawn area in units, filled with whole and cut copies of the sprite.
  Vec2 size{1, 1};

  // World-space axis-aligned bounds (empty rect without a sprite).
  Rect bounds() const;
  // Local rectangle the renderer covers, around the sprite's pivot.
  Rect LocalRect() const;

 private:
  friend class RenderInterpolation;
  // Its poses at the last two physics steps, kept on the sprite itself: a
  // table beside it cost a lookup per sprite per step and per drawing.
  struct Steps {
    Vec2 prev, cur;
    float prevRot = 0, curRot = 0;
    // Low halves: they are only compared with the next step's, and 2^32
    // stamps are never handed out between two steps.
    uint32_t stamp = 0;  // its transform's code stamp at the last step
    uint32_t step = 0;   // the step they were taken at; 0: never
  } steps_;
};

class LineRenderer : public Renderer {
  RB_COMPONENT(LineRenderer, Renderer)
 public:
  static void Describe(TypeInfo& t);

  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  bool loop = false;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::White();
  Color endColor = Color::White();

  int positionCount() const { return static_cast<int>(positions.size()); }
  void SetPositionCount(int n) { positions.resize(n < 0 ? 0 : n); }
  void SetPosition(int i, Vec3 p) {
    if (i >= 0 && i < positionCount()) positions[i] = p;
  }
  Vec3 GetPosition(int i) const { return (i >= 0 && i < positionCount()) ? positions[i] : Vec3{}; }
  void SetPositions(const std::vector<Vec3>& p) { positions = p; }
  // Points in world space, whatever useWorldSpace says.
  std::vector<Vec2> WorldPoints() const;
  float WidthAt(float t) const { return startWidth + (endWidth - startWidth) * t; }
  Color ColorAt(float t) const { return Color::Lerp(startColor, endColor, t); }
};

template <>
struct EnumNames<SpriteDrawMode> {
  static const std::vector<std::pair<const char*, SpriteDrawMode>>& Table() {
    static const std::vector<std::pair<const char*, SpriteDrawMode>> t{{"Simple", SpriteDrawMode::Simple},
                                                                        {"Tiled", SpriteDrawMode::Tiled}};
    return t;
  }
};

}  // namespace eng
