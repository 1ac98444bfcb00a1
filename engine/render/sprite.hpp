#pragma once
// Sprites are SVG files in content/sprites. The file's viewBox gives the
// sprite's size in pixels; at 100 pixels per unit a 100x100 viewBox is one
// world unit square. Optional attributes on the root <svg> element:
//   data-pivot="0.5 0.1"      normalised pivot (default centre)
//   data-border="8 8 8 8"     left bottom right top, viewBox pixels (sliced UI images)
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/math.hpp"

namespace eng {

// The folder every content file is read from: env RAGBOX_CONTENT_DIR, else the build's content folder.
std::string ContentDir();

struct Sprite {
  std::string name;
  std::string file;            // absolute path of the SVG
  float pixelsPerUnit = 100;
  Vec2 pixelSize;              // viewBox width and height
  Vec2 size;                   // world units (pixelSize / pixelsPerUnit)
  Vec2 pivot{0.5f, 0.5f};      // normalised, (0, 0) is the lower-left corner
  float border[4] = {0, 0, 0, 0};  // left, bottom, right, top in viewBox pixels
  std::string svg;             // the file's text, for the rasteriser (or a PNG's bytes, drawn as they are)

  bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
  // Bounds in local units around the pivot.
  Rect LocalBounds() const { return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y}; }

  // content/sprites/<name>.svg, loaded once and shared; null (with a log line) when missing or unreadable.
  static std::shared_ptr<Sprite> Find(const std::string& name);
  // The SVG file at `path`, read within kMaxSvgBytes and cached as `name`
  // (sprites from outside the content folder); a cached `name` is returned
  // as it is. Null with the reason in `error` (which starts with `path`).
  static std::shared_ptr<Sprite> Load(const std::string& name, const std::string& path, std::string& error);
  // A sprite is a few kilobytes; a megabyte is already a mistake.
  static constexpr size_t kMaxSvgBytes = 1u << 20;
  // A sprite from SVG text, for code-made shapes and tests; not cached under its name.
  static std::shared_ptr<Sprite> FromSvg(const std::string& name, const std::string& svgText, std::string* error = nullptr);
  // Dashes one SVG may ask the rasteriser for (its drawing's length over its
  // shortest dash pattern): a 10^8-long path dashed every 0.001 never ends.
  static constexpr double kMaxSvgDashes = 1e6;
  // Why rasterising `svgText` would take unbounded work; empty when it would not.
  // FromSvg refuses such text with this as the error.
  static std::string RasterWorkProblem(const std::string& svgText);
  // A PNG's width and height from its header, without decoding it; false when
  // the bytes are no PNG. A tiny file may claim 30000×30000 pixels (gigabytes).
  static bool PngPixelSize(const std::string& bytes, int& width, int& height);
  // The largest side of a PNG the game decodes.
  static constexpr int kMaxPngSide = 4096;
  static const char* AssetKind() { return "sprite"; }
  // Forgets cached sprites (tests that change RAGBOX_CONTENT_DIR).
  static void ClearCache();
};

}  // namespace eng
