#pragma once
// Draws a world with an SDL renderer: the main camera's background, world
// renderers by sorting layer and order, particles, lines, then the interface
// canvases. Used by the window and by the headless screenshot alike, so a
// screenshot shows exactly what the player would see.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/render/sprite.hpp"

namespace eng {
class SpriteRenderer;
class LineRenderer;
class ParticleSystem;
class Graphic;
class Image;
class Text;
}  // namespace eng

namespace platform {

// The font the interface draws with: DejaVu Sans (Latin and Cyrillic), found
// through fontconfig or the usual Debian paths. Empty (and `error` set) when missing.
std::string FindDefaultFont(std::string* error = nullptr);

struct DrawStats {
  int sprites = 0, lines = 0, particles = 0, graphics = 0;
};

class Painter {
 public:
  explicit Painter(SDL_Renderer* r);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  // Draws the whole frame into the renderer's target of `width` x `height` pixels.
  void DrawFrame(eng::World& world, int width, int height);
  // Plain text in screen pixels from the top-left (the debug overlay).
  void DrawOverlayText(const std::string& text, int x, int y, int px, SDL_Color color);
  const DrawStats& stats() const { return stats_; }
  // The window draws bodies between physics steps; screenshots draw them where they are.
  void SetInterpolation(bool on) { interpolate_ = on; }
  // Off: only the world and canvases placed in it, no screen interface.
  void SetInterface(bool on) { interface_ = on; }
  bool hasFont() const { return !fontPath_.empty(); }

  // The size the text takes at `px` pixels (wrapped at wrapPx when > 0).
  SDL_Point MeasureText(const std::string& text, int px, bool bold, int wrapPx);

 private:
  struct View {
    float cx = 0, cy = 0, ppu = 72;  // pixels per world unit
    int w = 0, h = 0;
    SDL_FPoint ToScreen(eng::Vec2 p) const { return {(p.x - cx) * ppu + w * 0.5f, h * 0.5f - (p.y - cy) * ppu}; }
  };
  // The sprite rasterised at about pw x ph pixels; `silhouette`: its shape in
  // plain white, for laying a colour over it.
  SDL_Texture* SpriteTexture(const eng::Sprite& s, int pw, int ph, bool silhouette = false);
  TTF_Font* Font(int px, bool bold);
  SDL_Texture* TextTexture(const std::string& text, int px, bool bold, int wrapPx, int& tw, int& th);

  void DrawTurned(SDL_Texture* tex, const SDL_Rect* src, SDL_FPoint c, float w, float h, float angle, int flip);
  void DrawSprite(const View& v, eng::SpriteRenderer& sr);
  void DrawLine(const View& v, eng::LineRenderer& lr);
  void DrawParticles(const View& v, eng::ParticleSystem& ps);
  void DrawWorldRenderers(eng::World& world, const View& v);
  void DrawCanvases(eng::World& world, bool worldSpace, const View& v);
  void DrawImage(eng::Image& img, eng::Color c);
  void DrawText(eng::Text& t, eng::Color c);
  // A textured (or plain, tex null) quad from four screen corners with texture coordinates.
  void Quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c);

  bool interface_ = true;
  SDL_Renderer* r_;
  std::map<std::tuple<const eng::Sprite*, int, int, bool>, SDL_Texture*> sprites_;
  size_t spriteBytes_ = 0;  // pixels held by sprites_
  // Rasters without a see-through pixel: drawn at full alpha they need no blending.
  std::set<const SDL_Texture*> opaque_;
  std::map<std::pair<int, bool>, TTF_Font*> fonts_;
  struct CachedText {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  std::map<std::tuple<std::string, int, bool, int>, CachedText> texts_;
  uint64_t frame_ = 0;
  std::string fontPath_;
  bool fontErrorLogged_ = false;
  SDL_Texture* dot_ = nullptr;
  DrawStats stats_;
  bool interpolate_ = false;

  const void* interp_ = nullptr;  // the world's RenderInterpolation while drawing
  float alpha_ = 1;
  View worldView_;
};

}  // namespace platform
