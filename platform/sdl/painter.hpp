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
  void DrawOverlayText(const std::string& text, int x, int y, int px, SDL_Color color, int wrapPx = 0);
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
  // On the software renderer: `tex` (or its `src` part) turned by `angle`
  // (to a degree) and flipped at w x h pixels, made once and kept, so a
  // frame copies it instead of scaling and smoothly turning it again.
  // Null when the frame's budget of new ones is spent or targets are missing.
  // A screen-sized piece has the texture's tint baked in (`baked`), so it
  // is copied without per-pixel modulation.
  SDL_Texture* TurnedRaster(SDL_Texture* tex, const SDL_Rect* src, int w, int h, int angle, int flip, int& tw, int& th,
                            bool& baked);
  void ForgetTurned();
  // The software renderer's copy of an upright `src` part of `tex` at the
  // exact size of `dst`, from a kept raster: no stretch each frame. False
  // when there is none to use (then the caller draws as usual).
  bool CopyKept(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool opaque);
  // The same turned by `angle` whole degrees and flipped, at w x h, centred on `c`.
  bool CopyKept(SDL_Texture* tex, const SDL_Rect* src, int w, int h, int angle, int flip, SDL_FPoint c, bool opaque);
  void DrawSprite(const View& v, eng::SpriteRenderer& sr);
  void DrawLine(const View& v, eng::LineRenderer& lr);
  void DrawParticles(const View& v, eng::ParticleSystem& ps);
  void DrawWorldRenderers(eng::World& world, const View& v);
  void DrawCanvases(eng::World& world, bool worldSpace, const View& v);
  void DrawImage(eng::Image& img, eng::Color c);
  void DrawText(eng::Text& t, eng::Color c);
  // A textured (or plain, tex null) quad from four screen corners with texture coordinates.
  void Quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c);

  // The interface's drawing calls. While the screen interface is drawn they
  // are only written down (and hashed), so that a frame whose interface
  // looks like the last one's copies a kept picture of it instead of
  // blending every panel, button and label again.
  struct UiCmd {
    enum class Kind : uint8_t { Fill, Copy, Geometry, Clip } kind = Kind::Fill;
    SDL_Texture* tex = nullptr;
    bool whole = true;  // Copy: the whole texture, else `src`
    SDL_Rect src{};
    SDL_FRect dst{};
    SDL_Color col{};
    bool clipOn = false;
    SDL_Rect clip{};
    int first = 0, nv = 0, fi = 0, ni = 0;  // Geometry: ranges of uiVerts_ and uiIdx_
    // A drawing call's identity (what it draws, under which clip, after
    // which call) and the screen pixels it can touch.
    uint64_t id = 0;
    SDL_Rect box{};
  };
  // A frame's interface drawing calls: identities in drawing order, where
  // they draw, and the identities sorted (with their place) for look-ups.
  struct Drawn {
    std::vector<uint64_t> ids;
    std::vector<SDL_Rect> boxes;
    std::vector<std::pair<uint64_t, int>> byId;
  };
  Drawn CurrentDrawn() const;
  // The part of the screen where this frame's interface differs from `was`
  // (empty when it looks the same); false when calls both have come in
  // another order, which no part of the screen can be said to contain.
  static bool Dirty(const Drawn& was, const Drawn& now, SDL_Rect& dirty);
  // The kept picture, but for `hole`; then the calls that touch the hole, clipped to it.
  void CopyLayer(const SDL_Rect* hole);
  void DrawWithin(const SDL_Rect& area);
  void UiFill(const SDL_FRect& box, SDL_Color c);
  void UiCopy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod);
  void UiGeometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni);
  void UiClip(const SDL_Rect* clip);
  void UiPush(UiCmd c);
  void Run(const UiCmd& c);
  // Draws the written-down interface: from the kept picture when it shows
  // the same, else call by call (and keeps a picture once it held still).
  void PresentInterface(int width, int height);
  bool BuildLayer(int width, int height);
  void ForgetLayer();

  bool interface_ = true;
  SDL_Renderer* r_;
  std::map<std::tuple<const eng::Sprite*, int, int, bool>, SDL_Texture*> sprites_;
  size_t spriteBytes_ = 0;  // pixels held by sprites_
  // Rasters without a see-through pixel: drawn at full alpha they need no blending.
  std::set<const SDL_Texture*> opaque_;
  struct Turned {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;  // frame_ when last drawn
    bool big = false;
  };
  // By source raster, source part, size, whole degrees, flip and baked tint.
  using TurnedKey = std::tuple<const SDL_Texture*, int, int, int, int, int, int, int, int, uint32_t>;
  std::map<TurnedKey, Turned> turned_;
  // Screen-sized pieces (the sky, the soil) are kept only once the view has
  // held still for a frame: while it pans each frame would make a new one.
  std::set<TurnedKey> bigAskedBefore_, bigAskedNow_;
  size_t turnedBytes_ = 0;
  int turnedMadeThisFrame_ = 0;
  int software_ = -1;  // unknown until the first frame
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

  bool recording_ = false;
  std::vector<UiCmd> uiCmds_;
  std::vector<SDL_Vertex> uiVerts_;
  std::vector<int> uiIdx_;
  uint64_t prevContent_ = 0;
  Drawn prevDrawn_, layerDrawn_;
  bool boundOn_ = false, boundEmpty_ = false;
  int heldFrames_ = 0;
  SDL_Rect bound_{};
  // The clip the interface draws under (mirrors the renderer's while drawing directly).
  bool clipOn_ = false;
  SDL_Rect clip_{};
  // The kept interface picture: straight alpha, one copy for blending and
  // one for its opaque parts, which are plain copies; `layerRuns_` are the
  // parts of the screen it covers.
  SDL_Texture* layerTarget_ = nullptr;
  SDL_Texture* layerBlend_ = nullptr;
  SDL_Texture* layerOpaque_ = nullptr;
  int layerW_ = 0, layerH_ = 0;
  bool layerValid_ = false;
  struct LayerRun {
    SDL_Rect r;
    bool opaque;
  };
  std::vector<LayerRun> layerRuns_;
  std::vector<Uint32> layerBlack_, layerWhite_;

  const void* interp_ = nullptr;  // the world's RenderInterpolation while drawing
  float alpha_ = 1;
  View worldView_;
};

}  // namespace platform
