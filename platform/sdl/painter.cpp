/*
 * Draws one frame of a world through an SDL renderer: world renderers in sorted order, then
 * canvases, all from cached rasters of sprites and text. DrawFrame sets the view and the current
 * world first, because the drawing methods read them. World drawing reaches SDL at once, while
 * screen-space interface calls are recorded by UiPush and handed to PresentInterface, which on a
 * software renderer copies a kept picture and redraws only what changed. Turned copies are keyed
 * by the raster they were made from, so they are dropped before the sprite rasters are destroyed.
 */
#include "platform/sdl/painter.hpp"

#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <type_traits>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/render/interpolation.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"

namespace platform {

using namespace eng;

namespace {

// Channels are clamped before scaling, so a product of colours such as 1.4 becomes 255 instead of
// wrapping in the byte; 0.5 rounds to 128.
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(mathf::Clamp01(v) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

bool FileExists(const std::string& p) {
  // With an error code the check reports a missing or unreadable path as false instead of
  // throwing.
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}

// Sizes are rounded up so that small zoom changes reuse the same raster.
int Bucket(float px) {
  int v = static_cast<int>(std::ceil(px));
  v = std::clamp(v, 2, 2048);
  // The step grows with the size: 4 up to 64, 16 up to 256, then 64. So 61 becomes 64, 70 becomes
  // 80 and 300 becomes 320. The upper limit of 2048 is itself a multiple of 64, so rounding never
  // passes it.
  int step = v <= 64 ? 4 : v <= 256 ? 16 : 64;
  return (v + step - 1) / step * step;
}

// Removes rich-text tags and keeps the words between them, since text is drawn in one style:
// "<color=red>Hi</color>" becomes "Hi". A tag counts as known by how it begins, so any closing tag
// goes too. A "<" with no ">" after it, or one that starts an unknown tag, stays in the text as an
// ordinary character.
std::string StripTags(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '<') {
      size_t close = s.find('>', i);
      std::string tag = close == std::string::npos ? "" : s.substr(i + 1, close - i - 1);
      bool known = !tag.empty() && (tag[0] == '/' || tag.rfind("b", 0) == 0 || tag.rfind("i", 0) == 0 ||
                                    tag.rfind("color", 0) == 0 || tag.rfind("size", 0) == 0);
      if (known) { i = close; continue; }
    }
    out += s[i];
  }
  return out;
}

}  // namespace

// Asks fontconfig first and then tries fixed paths. fc-match answers with its nearest match even
// when the family is not installed, hence the check that the path names DejaVu. On failure the
// result is empty and the reason goes to error, if the caller passed one.
std::string FindDefaultFont(std::string* error) {
  if (FILE* p = popen("fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null", "r")) {
    char buf[1024] = {0};
    size_t n = fread(buf, 1, sizeof buf - 1, p);
    pclose(p);
    std::string path(buf, n);
    if (!path.empty() && path.find("DejaVu") != std::string::npos && FileExists(path)) return path;
  }
  for (const char* p : {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                        "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
    if (FileExists(p)) return p;
  if (error) *error = "no DejaVu Sans font found (install the Debian package fonts-dejavu-core)";
  return {};
}

Painter::Painter(SDL_Renderer* r) : r_(r) {
  if (!TTF_WasInit()) TTF_Init();
  std::string err;
  fontPath_ = FindDefaultFont(&err);
  if (fontPath_.empty()) Log::Error(err + "; text is not drawn");
  // The layout code measures text through this hook, with the same font, tag stripping and
  // wrapping that drawing uses, so boxes fit what is drawn. The hook captures this painter, which
  // is why the destructor clears it. Without a font it is left as it was.
  if (!fontPath_.empty())
    Text::Measure() = [this](const Text& t, float wrap) {
      bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic;
      auto s = MeasureText(t.richText ? StripTags(t.text) : t.text, std::max(1, t.fontSize), bold,
                           wrap > 0 ? static_cast<int>(wrap) : 0);
      return Vec2(static_cast<float>(s.x), static_cast<float>(s.y) * t.lineSpacing);
    };
  // The default particle: a soft white dot.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 32, SDL_PIXELFORMAT_RGBA32);
  if (s) {
    auto* px = static_cast<Uint32*>(s->pixels);
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        // The distance is scaled so that 1 is the middle of an edge. Alpha is full up to two
        // thirds of the radius and falls to 0 at 1; at 0.8 it is 0.6 of full. The corners lie
        // beyond 1 and come out clear.
        float d = std::hypot(x - 15.5f, y - 15.5f) / 15.5f;
        Uint8 a = static_cast<Uint8>(255 * mathf::Clamp01((1 - d) * 3));
        // The pitch is in bytes and may be more than the row's own pixels, so the row step is
        // taken from it and not from the width.
        px[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, 255, 255, 255, a);
      }
    dot_ = SDL_CreateTextureFromSurface(r_, s);
    SDL_SetTextureBlendMode(dot_, SDL_BLENDMODE_BLEND);
    SDL_FreeSurface(s);
  }
}

// The renderer is not owned, but it must still be alive here, as the textures made from it are
// destroyed one by one. The measuring hook goes first because it points back at this object.
Painter::~Painter() {
  Text::Measure() = nullptr;
  ForgetTurned();
  ForgetLayer();
  for (auto& [k, t] : sprites_) SDL_DestroyTexture(t);
  for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  if (dot_) SDL_DestroyTexture(dot_);
}

// Returns the raster of a sprite at about pw by ph pixels, making it on first use. The size is
// rounded by Bucket, so the result may be larger than asked and callers stretch it to their
// rectangle. The cache owns the texture; a later call may empty the cache, so the pointer should
// not be kept across frames. With silhouette set, every pixel's colour becomes white and only the
// alpha of the picture remains. The result may be null.
SDL_Texture* Painter::SpriteTexture(const Sprite& s, int pw, int ph, bool silhouette) {
  // Never finer than the view can show: a sprite blown up past the screen is
  // rasterised at the screen's size and stretched, not at its own.
  const int finest = Bucket(static_cast<float>(std::max({worldView_.w, worldView_.h, 64})));
  pw = std::min(Bucket(static_cast<float>(pw)), finest);
  ph = std::min(Bucket(static_cast<float>(ph)), finest);
  // The key is the sprite's address and not its content, together with the rounded size, so two
  // zoom levels in the same bucket share one raster.
  auto key = std::make_tuple(&s, pw, ph, silhouette);
  if (auto it = sprites_.find(key); it != sprites_.end()) return it->second;
  const size_t bytes = static_cast<size_t>(pw) * static_cast<size_t>(ph) * 4;
  // A long zoom session must not hoard rasters: a count and a byte budget.
  if (sprites_.size() > 600 || spriteBytes_ + bytes > (size_t{256} << 20)) {
    ForgetTurned();  // keyed by the rasters about to go
    layerValid_ = false;  // drawn from them
    for (auto& [k, t] : sprites_) SDL_DestroyTexture(t);
    sprites_.clear();
    spriteBytes_ = 0;
    opaque_.clear();
  }
  spriteBytes_ += bytes;
  SDL_Texture* tex = nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
  // A sprite made from a PNG (a saved sandbox's thumbnail) is drawn as it is.
  const bool png = s.svg.rfind("\x89PNG", 0) == 0;
  // Its header says how big it decodes: a small file may claim gigabytes.
  int pngW = 0, pngH = 0;
  const bool pngOk = png && Sprite::PngPixelSize(s.svg, pngW, pngH) && pngW <= Sprite::kMaxPngSide &&
                     pngH <= Sprite::kMaxPngSide;
  if (png && !pngOk) {
    Log::Warning("sprite \"" + s.name + "\" is not drawn: a PNG of " + std::to_string(pngW) + "x" + std::to_string(pngH) +
                 " pixels or no PNG header, past " + std::to_string(Sprite::kMaxPngSide) + " a side");
  } else if (SDL_Surface* surf = !rw ? nullptr : png ? IMG_Load_RW(rw, 0) : IMG_LoadSizedSVG_RW(rw, pw, ph)) {
    if (silhouette) {
      // The conversion fixes the byte order to R, G, B, A whatever the decoder returned, so the
      // loop can write the first three bytes of each pixel and leave the alpha. White is needed
      // because a colour mod multiplies: white times the glow colour is the glow colour.
      if (SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_RGBA32, 0)) {
        SDL_FreeSurface(surf);
        surf = rgba;
        SDL_LockSurface(surf);
        for (int y = 0; y < surf->h; ++y) {
          auto* row = static_cast<Uint8*>(surf->pixels) + y * surf->pitch;
          for (int x = 0; x < surf->w; ++x) row[4 * x] = row[4 * x + 1] = row[4 * x + 2] = 255;
        }
        SDL_UnlockSurface(surf);
      }
    }
    tex = SDL_CreateTextureFromSurface(r_, surf);
    // Finds out once, while the pixels are at hand, whether the picture has no see-through pixel
    // at all. DrawSprite then copies such a raster without blending. A surface without an alpha
    // channel, or one that cannot be locked, is simply not marked and gets blended.
    bool opaque = surf->format->BytesPerPixel == 4 && surf->format->Amask != 0 && SDL_LockSurface(surf) == 0;
    if (opaque) {
      const Uint32 amask = surf->format->Amask;
      for (int y = 0; y < surf->h && opaque; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surf->pixels) + y * surf->pitch);
        for (int x = 0; x < surf->w; ++x)
          if ((row[x] & amask) != amask) {
            opaque = false;
            break;
          }
      }
      SDL_UnlockSurface(surf);
    }
    if (opaque && tex) opaque_.insert(tex);
    SDL_FreeSurface(surf);
  } else {
    Log::Warning("sprite \"" + s.name + "\" could not be rasterised: " + SDL_GetError());
  }
  if (rw) SDL_RWclose(rw);
  if (tex) {
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    // Rotated and fractionally placed sprites sample between texels: smooth edges, not stairs.
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  }
  // A failure is stored too, as null, so a broken sprite is not decoded and logged again on each
  // frame while its entry lasts.
  sprites_[key] = tex;
  return tex;
}

// Opens a font size once and keeps it, including a null for one that failed. Sizes are held to 4
// to 256 pixels, so text asked for at 300 is rasterised at 256.
TTF_Font* Painter::Font(int px, bool bold) {
  if (fontPath_.empty()) return nullptr;
  px = std::clamp(px, 4, 256);
  auto key = std::make_pair(px, bold);
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  std::string path = fontPath_;
  // The bold face is looked for beside the regular one. When that file is missing the path stays
  // the regular font's, and the comparison further down then has SDL_ttf thicken the glyphs
  // instead.
  if (bold) {
    std::string b = path;
    if (auto at = b.find("DejaVuSans.ttf"); at != std::string::npos) b.replace(at, 14, "DejaVuSans-Bold.ttf");
    if (FileExists(b)) path = b;
  }
  TTF_Font* f = TTF_OpenFont(path.c_str(), px);
  if (!f && !fontErrorLogged_) {
    fontErrorLogged_ = true;
    Log::Error(std::string("cannot open font ") + path + ": " + TTF_GetError());
  }
  if (f && bold && path == fontPath_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
  fonts_[key] = f;
  return f;
}

// Size in pixels that TextTexture's raster is expected to have. Empty text still has the height of
// one line, and without a font the pixel size stands in for it, so layouts do not collapse.
SDL_Point Painter::MeasureText(const std::string& text, int px, bool bold, int wrapPx) {
  TTF_Font* f = Font(px, bold);
  if (!f || text.empty()) return {0, f ? TTF_FontLineSkip(f) : px};
  // Without wrapping, the widest line and the line count are enough, which saves rendering:
  // "ab\ncde" is as wide as "cde" and two line skips high. A trailing newline adds an empty line.
  // With wrapping, only SDL_ttf knows where it breaks, so the text is rendered and the surface
  // measured.
  if (wrapPx <= 0) {
    int w = 0, lines = 1;
    size_t start = 0;
    while (true) {
      size_t nl = text.find('\n', start);
      std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      int lw = 0, lh = 0;
      TTF_SizeUTF8(f, line.c_str(), &lw, &lh);
      w = std::max(w, lw);
      if (nl == std::string::npos) break;
      ++lines;
      start = nl + 1;
    }
    return {w, lines * TTF_FontLineSkip(f)};
  }
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(wrapPx));
  if (!s) return {0, 0};
  SDL_Point p{s->w, s->h};
  SDL_FreeSurface(s);
  return p;
}

// Text is rendered in white and tinted when copied, so one raster serves every colour. The frame
// number noted on each use is what the sweep at the end of DrawFrame goes by. When null is
// returned for empty text or a failed render, tw and th are left untouched.
SDL_Texture* Painter::TextTexture(const std::string& text, int px, bool bold, int wrapPx, int& tw, int& th) {
  auto key = std::make_tuple(text, px, bold, wrapPx);
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    tw = it->second.w;
    th = it->second.h;
    return it->second.tex;
  }
  TTF_Font* f = Font(px, bold);
  if (!f || text.empty()) return nullptr;
  // The wrapping call is used even with width 0, where it breaks at newlines only; the plain one
  // would not break lines at all.
  SDL_Surface* s = wrapPx > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, static_cast<Uint32>(wrapPx))
                              : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), {255, 255, 255, 255}, 0);
  if (!s) return nullptr;
  CachedText c;
  c.tex = SDL_CreateTextureFromSurface(r_, s);
  c.w = s->w;
  c.h = s->h;
  c.used = frame_;
  SDL_FreeSurface(s);
  if (c.tex) SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
  texts_[key] = c;
  tw = c.w;
  th = c.h;
  return c.tex;
}

// Draws a four-cornered piece. Corners run top left, top right, bottom right, bottom left, and the
// texture coordinates follow the same order; the shortcut tests and the two triangles both rely on
// it. Without a texture the piece is filled with the colour, and with one the colour is a tint.
void Painter::Quad(SDL_Texture* tex, const SDL_FPoint p[4], const SDL_FPoint uv[4], SDL_Color c) {
  // An upright textured quad (most of the interface) is a plain copy on the
  // software renderer: its triangle filler costs several times as much.
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  const bool upright = software_ == 1 && same(p[0].y, p[1].y) && same(p[2].y, p[3].y) && same(p[0].x, p[3].x) &&
                       same(p[1].x, p[2].x) && p[1].x > p[0].x && p[3].y > p[0].y;
  if (upright && !tex) {
    UiFill({p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y}, c);
    return;
  }
  // The copy needs a source in whole texels, so the coordinates are scaled and rounded: 0.25 to
  // 0.75 on a texture 128 wide gives x 32 and width 64. The size is the difference of two rounded
  // edges, so neighbouring pieces share their edge. Mirrored coordinates, or a source that rounds
  // to nothing, go on to the triangles.
  if (upright && uv && same(uv[0].y, uv[1].y) && same(uv[0].x, uv[3].x) && uv[1].x > uv[0].x && uv[3].y > uv[0].y) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    SDL_Rect src{static_cast<int>(std::lround(uv[0].x * tw)), static_cast<int>(std::lround(uv[0].y * th)), 0, 0};
    src.w = static_cast<int>(std::lround(uv[1].x * tw)) - src.x;
    src.h = static_cast<int>(std::lround(uv[3].y * th)) - src.y;
    if (src.w > 0 && src.h > 0) {
      UiCopy(tex, &src, {p[0].x, p[0].y, p[1].x - p[0].x, p[3].y - p[0].y}, c);
      return;
    }
  }
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {p[i], c, uv ? uv[i] : SDL_FPoint{0, 0}};
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  UiGeometry(tex, v, 4, idx, 6);
}

namespace {

// FNV-1a over the fields that decide what an interface call draws.
struct Hasher {
  // Feed this single fields, not whole structs: padding bytes have no set value and could give
  // equal calls different hashes.
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void Add(const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* b = reinterpret_cast<const unsigned char*>(&v);
    for (size_t i = 0; i < sizeof v; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
};

}  // namespace

// The one way to SDL for interface drawing. Outside a recording the call runs at once. While
// recording it is stored with an id and the screen box it can touch, which PresentInterface uses
// to tell what changed since an earlier frame.
void Painter::UiPush(UiCmd c) {
  if (!recording_) {
    Run(c);
    return;
  }
  // Each drawing call carries the clip in force, so a call that only moved under another clip
  // hashes differently and counts as changed. Leftover coordinates of a switched-off clip are
  // blanked to keep them out of the hash.
  if (c.kind != UiCmd::Kind::Clip) {
    c.clipOn = clipOn_;
    c.clip = clipOn_ ? clip_ : SDL_Rect{};
  }
  Hasher hs;
  hs.Add(static_cast<uint8_t>(c.kind));
  hs.Add(c.tex);
  hs.Add(c.whole);
  for (int v : {c.src.x, c.src.y, c.src.w, c.src.h, c.clip.x, c.clip.y, c.clip.w, c.clip.h}) hs.Add(v);
  for (float v : {c.dst.x, c.dst.y, c.dst.w, c.dst.h}) hs.Add(v);
  for (Uint8 v : {c.col.r, c.col.g, c.col.b, c.col.a}) hs.Add(v);
  hs.Add(c.clipOn);
  // Vertices are hashed by value. Their place in the shared array shifts when an earlier call
  // grows, and that alone must not make this call look new.
  for (int i = 0; i < c.nv; ++i) {
    const SDL_Vertex& v = uiVerts_[static_cast<size_t>(c.first + i)];
    for (float f : {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y}) hs.Add(f);
    for (Uint8 b : {v.color.r, v.color.g, v.color.b, v.color.a}) hs.Add(b);
  }
  for (int i = 0; i < c.ni; ++i) hs.Add(uiIdx_[static_cast<size_t>(c.fi + i)]);
  if (c.kind != UiCmd::Kind::Clip) {
    // The id joins this call's content with that of the call before it, so it also stands for a
    // place in the order. With calls A, B, C, turning B into X gives new ids to X and to C, which
    // now follows something else, while A keeps its own. Two equal calls in a row after something
    // different get different ids as well.
    Hasher chain{hs.h};
    chain.Add(prevContent_);
    c.id = chain.h;
    prevContent_ = hs.h;
    float x0 = c.dst.x, y0 = c.dst.y, x1 = c.dst.x + c.dst.w, y1 = c.dst.y + c.dst.h;
    if (c.kind == UiCmd::Kind::Geometry) {
      // The box starts inside out, so the first vertex sets all four sides. Geometry has no
      // destination rectangle to take it from.
      x0 = y0 = 1e9f;
      x1 = y1 = -1e9f;
      for (int i = 0; i < c.nv; ++i) {
        const SDL_FPoint q = uiVerts_[static_cast<size_t>(c.first + i)].position;
        x0 = std::min(x0, q.x);
        y0 = std::min(y0, q.y);
        x1 = std::max(x1, q.x);
        y1 = std::max(y1, q.y);
      }
    }
    // A pixel of margin for smoothing at the edges; far-off corners are cut to the screen.
    x0 = std::clamp(x0, -1e5f, 1e5f);
    // The limits also keep the conversion to int below within its range; huge coordinates come
    // from interface parts blown far past the screen.
    y0 = std::clamp(y0, -1e5f, 1e5f);
    x1 = std::clamp(x1, -1e5f, 1e5f);
    y1 = std::clamp(y1, -1e5f, 1e5f);
    // From 10.2 to 15.7 the box starts at 9 and is 8 wide, so it covers pixels 9 to 16.
    const int bx = static_cast<int>(std::floor(x0)) - 1, by = static_cast<int>(std::floor(y0)) - 1;
    SDL_Rect box{bx, by, static_cast<int>(std::ceil(x1)) + 1 - bx, static_cast<int>(std::ceil(y1)) + 1 - by};
    const SDL_Rect screen{0, 0, worldView_.w, worldView_.h};
    // A call that is off the screen or clipped away gets an empty box. It then adds nothing to a
    // changed area and is passed over by DrawWithin.
    if (!SDL_IntersectRect(&box, &screen, &c.box) || (c.clipOn && !SDL_IntersectRect(&c.box, &c.clip, &c.box)))
      c.box = {};
  }
  uiCmds_.push_back(c);
}

void Painter::UiFill(const SDL_FRect& box, SDL_Color c) {
  UiCmd k;
  k.kind = UiCmd::Kind::Fill;
  k.dst = box;
  k.col = c;
  UiPush(k);
}

void Painter::UiCopy(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, SDL_Color mod) {
  UiCmd k;
  k.kind = UiCmd::Kind::Copy;
  k.tex = tex;
  k.whole = src == nullptr;
  if (src) k.src = *src;
  k.dst = dst;
  k.col = mod;
  UiPush(k);
}

void Painter::UiGeometry(SDL_Texture* tex, const SDL_Vertex* v, int nv, const int* idx, int ni) {
  UiCmd k;
  k.kind = UiCmd::Kind::Geometry;
  k.tex = tex;
  // An immediate call needs its vertices only until UiPush returns, so the arrays start afresh.
  // During a recording they grow, and calls hold offsets instead of pointers because growth may
  // move the storage.
  if (!recording_) uiVerts_.clear(), uiIdx_.clear();
  k.first = static_cast<int>(uiVerts_.size());
  k.nv = nv;
  k.fi = static_cast<int>(uiIdx_.size());
  k.ni = ni;
  uiVerts_.insert(uiVerts_.end(), v, v + nv);
  // Indices stay relative to the call's own first vertex; Run passes a vertex pointer already
  // moved to it.
  uiIdx_.insert(uiIdx_.end(), idx, idx + ni);
  UiPush(k);
}

void Painter::UiClip(const SDL_Rect* clip) {
  clipOn_ = clip != nullptr;
  clip_ = clip ? *clip : SDL_Rect{};
  // Rectangles that do not meet leave a negative size (SDL_IntersectRect):
  // an empty clip, never a negative one, which OpenGL refuses (glScissor).
  clip_.w = std::max(0, clip_.w);
  clip_.h = std::max(0, clip_.h);
  UiCmd k;
  k.kind = UiCmd::Kind::Clip;
  k.clipOn = clipOn_;
  k.clip = clip_;
  UiPush(k);
}

// Sends one call to SDL. Colours, blend modes and texture mods are put back afterwards, because
// drawing outside the recording relies on them: DrawOverlayText, for one, uses the renderer's
// blend mode as it finds it.
void Painter::Run(const UiCmd& c) {
  // An empty clip is remembered as a flag and the calls under it are dropped. Clip calls still
  // have to run, since the next one may open the area again.
  if (boundOn_ && boundEmpty_ && c.kind != UiCmd::Kind::Clip) return;
  switch (c.kind) {
    case UiCmd::Kind::Fill: {
      Uint8 dr, dg, db, da;
      SDL_BlendMode mode;
      SDL_GetRenderDrawColor(r_, &dr, &dg, &db, &da);
      SDL_GetRenderDrawBlendMode(r_, &mode);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(r_, c.col.r, c.col.g, c.col.b, c.col.a);
      SDL_RenderFillRectF(r_, &c.dst);
      SDL_SetRenderDrawColor(r_, dr, dg, db, da);
      SDL_SetRenderDrawBlendMode(r_, mode);
      break;
    }
    case UiCmd::Kind::Copy: {
      Uint8 mr, mg, mb, ma;
      // Rasters are shared between the world and the interface, so a tint left behind would colour
      // the next user that does not set its own.
      SDL_GetTextureColorMod(c.tex, &mr, &mg, &mb);
      SDL_GetTextureAlphaMod(c.tex, &ma);
      SDL_SetTextureColorMod(c.tex, c.col.r, c.col.g, c.col.b);
      SDL_SetTextureAlphaMod(c.tex, c.col.a);
      SDL_RenderCopyF(r_, c.tex, c.whole ? nullptr : &c.src, &c.dst);
      SDL_SetTextureColorMod(c.tex, mr, mg, mb);
      SDL_SetTextureAlphaMod(c.tex, ma);
      break;
    }
    case UiCmd::Kind::Geometry:
      SDL_RenderGeometry(r_, c.tex, uiVerts_.data() + c.first, c.nv, uiIdx_.data() + c.fi, c.ni);
      break;
    case UiCmd::Kind::Clip:
      // While DrawWithin repaints a part of the screen, every clip is narrowed to that part, and
      // switching clipping off means going back to the part and not to the whole screen. Otherwise
      // a call would spill onto pixels that already hold the copied interface and blend there
      // twice.
      if (boundOn_) {
        SDL_Rect in = bound_;
        boundEmpty_ = c.clipOn && !SDL_IntersectRect(&c.clip, &bound_, &in);
        if (!boundEmpty_) SDL_RenderSetClipRect(r_, &in);
      } else {
        SDL_RenderSetClipRect(r_, c.clipOn ? &c.clip : nullptr);
      }
      break;
  }
}

void Painter::ForgetLayer() {
  for (SDL_Texture* t : {layerTarget_, layerBlend_, layerOpaque_})
    if (t) SDL_DestroyTexture(t);
  layerTarget_ = layerBlend_ = layerOpaque_ = nullptr;
  layerW_ = layerH_ = 0;
  layerValid_ = false;
  layerRuns_.clear();
}

// Renders the recorded interface into a picture with its own alpha, then lists the rectangles
// worth copying. False means no picture could be made and the caller has to draw call by call; the
// renderer's target, viewport, clip and draw colour are given back either way. Textures are made
// again only when the size changes.
bool Painter::BuildLayer(int width, int height) {
  if (width <= 0 || height <= 0) return false;
  if (!layerTarget_ || layerW_ != width || layerH_ != height) {
    ForgetLayer();
    layerTarget_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    // Both static textures receive the same pixels and differ only in blend mode, so CopyLayer can
    // pick blending or plain copying per rectangle without switching modes.
    layerBlend_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    layerOpaque_ = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!layerTarget_ || !layerBlend_ || !layerOpaque_) {
      ForgetLayer();
      return false;
    }
    layerW_ = width;
    layerH_ = height;
    SDL_SetTextureBlendMode(layerBlend_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureBlendMode(layerOpaque_, SDL_BLENDMODE_NONE);
  }
  const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
  layerBlack_.resize(n);
  layerWhite_.resize(n);
  SDL_Texture* target = SDL_GetRenderTarget(r_);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(r_, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(r_);
  SDL_RenderGetClipRect(r_, &clip);
  Uint8 dr, dg, db, da;
  SDL_GetRenderDrawColor(r_, &dr, &dg, &db, &da);
  // Drawn once over black and once over white: every blend is
  // out = colour * a + under * (1 - a), so the pair gives what the
  // interface adds (over black) and how much of what lies under it shows
  // (the difference), whatever the frame under it holds.
  bool ok = SDL_SetRenderTarget(r_, layerTarget_) == 0;
  for (int pass = 0; ok && pass < 2; ++pass) {
    const Uint8 g = pass == 0 ? 0 : 255;
    SDL_RenderSetClipRect(r_, nullptr);
    SDL_SetRenderDrawColor(r_, g, g, g, 255);
    SDL_RenderClear(r_);
    for (auto& c : uiCmds_) Run(c);
    SDL_RenderSetClipRect(r_, nullptr);
    ok = SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_ARGB8888, (pass == 0 ? layerBlack_ : layerWhite_).data(),
                              width * 4) == 0;
  }
  SDL_SetRenderTarget(r_, target);
  SDL_RenderSetViewport(r_, &viewport);
  SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
  SDL_SetRenderDrawColor(r_, dr, dg, db, da);
  if (!ok) return false;

  // Back to straight alpha, as the renderer blends it.
  for (size_t i = 0; i < n; ++i) {
    const Uint32 b = layerBlack_[i], w = layerWhite_[i];
    int show = 0;
    // White minus black is how much of the background shows, summed over three channels and
    // averaged with rounding. Red at alpha 128 reads (128, 0, 0) over black and (255, 127, 127)
    // over white: the sum is 381, the average 127, and the alpha 255 - 127 = 128.
    for (int sh = 0; sh < 24; sh += 8) show += static_cast<int>((w >> sh) & 255) - static_cast<int>((b >> sh) & 255);
    const int a = 255 - std::clamp((show + 1) / 3, 0, 255);
    Uint32 out = 0;
    // Over black the colour is already multiplied by alpha, so it is divided back out with
    // rounding: (128 * 255 + 64) / 128 gives 255. Full alpha needs no division, and zero alpha
    // must avoid it and becomes a clear pixel. The limit of 255 catches rounding in the two
    // readings.
    if (a == 255) {
      out = b | 0xff000000u;
    } else if (a > 0) {
      out = static_cast<Uint32>(a) << 24;
      for (int sh = 0; sh < 24; sh += 8) {
        const int c = std::min(255, (static_cast<int>((b >> sh) & 255) * 255 + a / 2) / a);
        out |= static_cast<Uint32>(c) << sh;
      }
    }
    // The result replaces the black reading in place, so from here on layerBlack_ holds the
    // finished picture.
    layerBlack_[i] = out;
  }
  SDL_UpdateTexture(layerBlend_, nullptr, layerBlack_.data(), width * 4);
  SDL_UpdateTexture(layerOpaque_, nullptr, layerBlack_.data(), width * 4);

  // The parts to copy: blocks that are empty, opaque or mixed, joined
  // along a band and then with the same run of the band above.
  constexpr int kBlock = 16;
  layerRuns_.clear();
  for (int y = 0; y < height; y += kBlock) {
    const int bh = std::min(kBlock, height - y);
    // Runs before this index belong to earlier bands and may be extended downwards; those of the
    // current band may not.
    const size_t bandStart = layerRuns_.size();
    int runKind = 0, runX = 0;
    // Ends the run that reaches up to x. Empty runs are not stored at all. A run with the same
    // left edge, width and kind as one ending right above it makes that one taller: an opaque
    // panel 320 by 32 at the top left becomes one rectangle, not two.
    auto close = [&](int x) {
      if (runKind == 0 || x <= runX) return;
      LayerRun r{{runX, y, x - runX, bh}, runKind == 1};
      for (size_t j = 0; j < bandStart; ++j) {
        LayerRun& up = layerRuns_[j];
        if (up.opaque == r.opaque && up.r.x == r.r.x && up.r.w == r.r.w && up.r.y + up.r.h == y) {
          up.r.h += bh;
          return;
        }
      }
      layerRuns_.push_back(r);
    };
    for (int x = 0; x < width; x += kBlock) {
      // The last block of a band may be narrower than 16: at width 100 it starts at 96 and is 4
      // wide.
      const int bw = std::min(kBlock, width - x);
      bool any = false, all = true;
      for (int yy = y; yy < y + bh; ++yy) {
        const Uint32* row = layerBlack_.data() + static_cast<size_t>(yy) * static_cast<size_t>(width);
        for (int xx = x; xx < x + bw; ++xx) {
          const Uint32 a = row[xx] >> 24;
          any |= a != 0;
          all &= a == 255;
        }
      }
      const int kind = !any ? 0 : all ? 1 : 2;
      if (kind != runKind) {
        close(x);
        runKind = kind;
        runX = x;
      }
    }
    // Closes the run still open at the right edge; without it, whatever touches that edge would be
    // missing from the copy.
    close(width);
  }
  layerValid_ = true;
  return true;
}

// Sums up the recording for comparison with another frame: ids and boxes in drawing order, plus id
// and position pairs sorted for searching. Clip calls are left out because every drawing call
// already carries its clip.
Painter::Drawn Painter::CurrentDrawn() const {
  Drawn d;
  for (auto& c : uiCmds_) {
    if (c.kind == UiCmd::Kind::Clip) continue;
    d.byId.push_back({c.id, static_cast<int>(d.ids.size())});
    d.ids.push_back(c.id);
    d.boxes.push_back(c.box);
  }
  std::sort(d.byId.begin(), d.byId.end());
  return d;
}

// Finds the rectangle outside which two recordings look the same. It holds the boxes of calls only
// one of them has: new calls must be painted, and vanished ones must be painted over. An empty
// rectangle means nothing visible changed. False means shared calls swapped their order; the
// rectangle is then incomplete and must not be used.
bool Painter::Dirty(const Drawn& was, const Drawn& now, SDL_Rect& dirty) {
  dirty = {};
  auto add = [&](const SDL_Rect& b) {
    if (b.w <= 0 || b.h <= 0) return;
    if (dirty.w <= 0) dirty = b;
    else SDL_UnionRect(&dirty, &b, &dirty);
  };
  std::vector<char> matched(was.ids.size(), 0);
  int last = -1;
  for (size_t i = 0; i < now.ids.size(); ++i) {
    // Looks for the same id at a position after the last match, so repeated ids pair up one by one
    // in order. If was holds ids 1, 2, 3 and now holds 1, 4, 3, then 1 and 3 match, 4 adds its new
    // box and the loop below adds the old box of 2.
    auto it = std::lower_bound(was.byId.begin(), was.byId.end(), std::make_pair(now.ids[i], last + 1));
    if (it != was.byId.end() && it->first == now.ids[i]) {
      matched[static_cast<size_t>(it->second)] = 1;
      last = it->second;
    } else if (it != was.byId.begin() && std::prev(it)->first == now.ids[i]) {
      return false;  // drawn before one it used to be drawn after
    } else {
      add(now.boxes[i]);
    }
  }
  for (size_t j = 0; j < was.ids.size(); ++j)
    if (!matched[j]) add(was.boxes[j]);
  return true;
}

// Copies the kept picture, leaving out the hole if one is given. The hole has to stay free of
// interface pixels because DrawWithin draws that part from nothing; see-through calls on top of
// their own copy would come out too strong.
void Painter::CopyLayer(const SDL_Rect* hole) {
  for (const LayerRun& run : layerRuns_) {
    SDL_Texture* t = run.opaque ? layerOpaque_ : layerBlend_;
    SDL_Rect in;
    if (!hole || !SDL_IntersectRect(&run.r, hole, &in)) {
      SDL_RenderCopy(r_, t, &run.r, &run.r);
      continue;
    }
    const SDL_Rect& r = run.r;
    // Up to four pieces around the overlap: full-width strips above and below, then the sides
    // between them. A run of 100 by 50 at the origin with a hole at (20, 10) of 30 by 20 leaves
    // 100x10, 100x20, 20x20 and 50x20. Pieces without area are skipped.
    const SDL_Rect pieces[4] = {{r.x, r.y, r.w, in.y - r.y},
                                {r.x, in.y + in.h, r.w, r.y + r.h - in.y - in.h},
                                {r.x, in.y, in.x - r.x, in.h},
                                {in.x + in.w, in.y, r.x + r.w - in.x - in.w, in.h}};
    for (const SDL_Rect& p : pieces)
      if (p.w > 0 && p.h > 0) SDL_RenderCopy(r_, t, &p, &p);
  }
}

// Repeats the recording inside one rectangle. Clip calls are all replayed, since the clip in force
// depends on those before it, while drawing calls run only if their box meets the area. It leaves
// clipping switched off.
void Painter::DrawWithin(const SDL_Rect& area) {
  boundOn_ = true;
  boundEmpty_ = false;
  bound_ = area;
  SDL_RenderSetClipRect(r_, &area);
  for (auto& c : uiCmds_)
    if (c.kind == UiCmd::Kind::Clip || SDL_HasIntersection(&c.box, &area)) Run(c);
  boundOn_ = false;
  SDL_RenderSetClipRect(r_, nullptr);
}

// Chooses the cheapest way to show the recorded interface. On a software renderer with a valid
// kept picture it copies that, redrawing a small changed area; if the interface is steady it makes
// a new picture; otherwise every call is drawn. The other kinds of renderer always take that last
// way.
void Painter::PresentInterface(int width, int height) {
  Drawn now = CurrentDrawn();
  if (software_ == 1 && !uiCmds_.empty()) {
    // Whatever changed since the kept picture (a pulsing hint, a counter)
    // is drawn call by call inside its own rectangle; the rest is copied.
    auto small = [&](const SDL_Rect& d) { return static_cast<long>(d.w) * d.h * 4 <= static_cast<long>(width) * height; };
    // Two comparisons are made: against the kept picture, to see if it can still be used, and
    // against the last frame, to see if the interface is holding still. Small means at most a
    // quarter of the picture, such as 640 by 360 out of 1280 by 720.
    SDL_Rect sinceKept{}, sinceLast{};
    const bool kept = layerValid_ && layerW_ == width && layerH_ == height && Dirty(layerDrawn_, now, sinceKept);
    const bool steady = Dirty(prevDrawn_, now, sinceLast) && small(sinceLast);
    // Counts frames in a row without any visible change; the smallest one sets it back to 0.
    heldFrames_ = steady && sinceLast.w <= 0 ? heldFrames_ + 1 : 0;
    // A new picture costs several frames' copies: made again for a small
    // change only once the interface has settled, not when a pulsing hint
    // happens to hold still for a frame.
    const bool settled = heldFrames_ >= 30;
    // Stored before the early returns, so the next frame is always compared with this one.
    prevDrawn_ = now;
    if (kept && sinceKept.w <= 0) {
      CopyLayer(nullptr);
      return;
    }
    if (kept && small(sinceKept) && !settled) {
      CopyLayer(&sinceKept);
      DrawWithin(sinceKept);
      return;
    }
    // A new picture once the interface has mostly held still for a frame:
    // one that changes all over each frame is cheaper drawn call by call.
    if (steady && BuildLayer(width, height)) {
      // The new picture shows exactly this frame, so both records start from the same list and the
      // next comparison with it begins at no change.
      layerDrawn_ = std::move(prevDrawn_);
      prevDrawn_ = layerDrawn_;
      CopyLayer(nullptr);
      return;
    }
  } else {
    prevDrawn_ = std::move(now);
  }
  for (auto& c : uiCmds_) Run(c);
  SDL_RenderSetClipRect(r_, nullptr);
}

// Must run before source textures are destroyed. The keys hold their addresses, and a new texture
// given the same address would otherwise be drawn with the old one's turned picture.
void Painter::ForgetTurned() {
  for (auto& [k, t] : turned_) SDL_DestroyTexture(t.tex);
  turned_.clear();
  turnedBytes_ = 0;
  bigAskedBefore_.clear();
  bigAskedNow_.clear();
}

// Returns the texture, or the part of it in src, already scaled to w by h and turned to a whole
// degree, from the cache or newly rendered. Null means the caller should draw directly this time:
// a budget is used up, a large piece was asked for only once, or no texture could be made. The out
// value baked tells whether the tint is already in the pixels.
SDL_Texture* Painter::TurnedRaster(SDL_Texture* tex, const SDL_Rect* src, int w, int h, int angle, int flip, int& tw,
                                   int& th, bool& baked) {
  // Brings the angle into 0 to 359, so -30 and 330 share one entry.
  angle = ((angle % 360) + 360) % 360;
  // A size of -1 marks the whole texture in the key, which no source rectangle in use can equal.
  SDL_Rect part{0, 0, -1, -1};
  if (src) part = *src;
  Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
  SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
  SDL_GetTextureAlphaMod(tex, &ma);
  const bool big = static_cast<long>(w) * h > 256L * 256L;
  baked = big;
  // Small pieces are kept untinted under one constant key and tinted at each copy, so a fading
  // sprite needs a single raster. Pieces over 256 by 256 pixels have the tint rendered in, so it
  // must be part of the key.
  const uint32_t tint = big ? (uint32_t{mr} << 24 | uint32_t{mg} << 16 | uint32_t{mb} << 8 | ma) : 0xffffffffu;
  auto key = std::make_tuple(static_cast<const SDL_Texture*>(tex), part.x, part.y, part.w, part.h, w, h, angle, flip, tint);
  if (auto it = turned_.find(key); it != turned_.end()) {
    tw = it->second.w;
    th = it->second.h;
    it->second.used = frame_;
    return it->second.tex;
  }
  if (big) {
    bigAskedNow_.insert(key);
    // A large piece is made only if the same one was asked for in the frame before. While the
    // camera moves or zooms the size or source changes each frame, and textures of that size would
    // be made for a single use.
    if (!bigAskedBefore_.count(key)) return nullptr;
    // Only the pieces the view shows now stay.
    for (auto it = turned_.begin(); it != turned_.end();) {
      // Entries last used before the previous frame go; those used in this frame or the one before
      // stay.
      if (it->second.big && it->second.used + 1 < frame_) {
        turnedBytes_ -= static_cast<size_t>(it->second.w) * static_cast<size_t>(it->second.h) * 4;
        SDL_DestroyTexture(it->second.tex);
        it = turned_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // A frame of tumbling bodies must not turn into a frame of texture making.
  constexpr int kNewPerFrame = 48;
  if (turnedMadeThisFrame_ >= kNewPerFrame) return nullptr;
  ++turnedMadeThisFrame_;
  const float rad = static_cast<float>(angle) * kDeg2Rad;
  const float cs = std::fabs(std::cos(rad)), sn = std::fabs(std::sin(rad));
  // A turned piece needs room for its corners and a clear edge; an upright one is its own size.
  const int margin = angle == 0 ? 0 : 2;
  // The box around the turned rectangle: 100 by 50 at 30 degrees needs 111.6 by 93.3, so 112 by 94
  // before the margin. The small subtraction keeps rounding in the sine and cosine from adding a
  // pixel: at 90 degrees the result is 50 by 100 and not 51 by 101.
  tw = static_cast<int>(std::ceil(w * cs + h * sn - 1e-3f)) + margin;
  th = static_cast<int>(std::ceil(w * sn + h * cs - 1e-3f)) + margin;
  const size_t bytes = static_cast<size_t>(tw) * static_cast<size_t>(th) * 4;
  // Emptying everything is enough here, because this piece has not been stored yet and the others
  // are made again when asked for.
  if (turned_.size() >= 4000 || turnedBytes_ + bytes > (size_t{96} << 20)) ForgetTurned();
  SDL_Texture* out = SDL_CreateTexture(r_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, tw, th);
  if (!out) return nullptr;
  // The renderer's state around the detour into the new texture.
  SDL_Texture* target = SDL_GetRenderTarget(r_);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(r_, &viewport);
  const bool clipped = SDL_RenderIsClipEnabled(r_);
  SDL_RenderGetClipRect(r_, &clip);
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(tex, &mode);
  Uint8 dr, dg, db, da;
  SDL_GetRenderDrawColor(r_, &dr, &dg, &db, &da);

  SDL_SetRenderTarget(r_, out);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 0);
  SDL_RenderClear(r_);
  // Copied as it is (no blending onto the clear pixels; no tint unless
  // baked: the copy of the kept raster takes the sprite's tint each frame).
  if (!big) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
  }
  // With blending off, colour and alpha land in the texture as they are. Blended onto clear
  // pixels, the colour would be multiplied by alpha here and a second time when the piece is
  // copied to the screen, darkening soft edges.
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
  SDL_FRect dst{(tw - w) * 0.5f, (th - h) * 0.5f, static_cast<float>(w), static_cast<float>(h)};
  SDL_RenderCopyExF(r_, tex, src, &dst, static_cast<double>(angle), nullptr, static_cast<SDL_RendererFlip>(flip));

  SDL_SetRenderTarget(r_, target);
  SDL_RenderSetViewport(r_, &viewport);
  SDL_RenderSetClipRect(r_, clipped ? &clip : nullptr);
  SDL_SetRenderDrawColor(r_, dr, dg, db, da);
  SDL_SetTextureColorMod(tex, mr, mg, mb);
  SDL_SetTextureAlphaMod(tex, ma);
  SDL_SetTextureBlendMode(tex, mode);
  SDL_SetTextureBlendMode(out, SDL_BLENDMODE_BLEND);
  turned_[key] = {out, tw, th, frame_, big};
  turnedBytes_ += bytes;
  return out;
}

// Draws from the kept rasters with the piece's centre at c, and returns false if it drew nothing,
// so the caller can fall back to SDL's own scaling. It applies to software renderers only.
bool Painter::CopyKept(SDL_Texture* tex, const SDL_Rect* src, int w, int h, int angle, int flip, SDL_FPoint c,
                       bool opaque) {
  if (software_ != 1 || w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  int tw = 0, th = 0;
  bool baked = false;
  SDL_Texture* t = TurnedRaster(tex, src, w, h, angle, flip, tw, th, baked);
  if (!t) return false;
  Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
  if (!baked) {
    // The source texture's tint is handed on to the copy. A baked piece keeps neutral mods,
    // otherwise the tint would be applied twice.
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
  }
  SDL_SetTextureColorMod(t, mr, mg, mb);
  SDL_SetTextureAlphaMod(t, ma);
  // Set on each copy, since the same raster may be wanted blended at one time and plain at
  // another.
  SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  // The place is rounded to whole pixels and the size is the raster's own, so nothing is
  // resampled. The centre is used because the turned raster is larger than w by h.
  SDL_Rect at{static_cast<int>(std::lround(c.x - tw * 0.5f)), static_cast<int>(std::lround(c.y - th * 0.5f)), tw, th};
  SDL_RenderCopy(r_, t, nullptr, &at);
  return true;
}

// The unturned form: the same cache with angle 0 and no flip, fed from a rectangle instead of a
// centre.
bool Painter::CopyKept(SDL_Texture* tex, const SDL_Rect* src, const SDL_FRect& dst, bool opaque) {
  return CopyKept(tex, src, static_cast<int>(std::lround(dst.w)), static_cast<int>(std::lround(dst.h)), 0, 0,
                  {dst.x + dst.w * 0.5f, dst.y + dst.h * 0.5f}, opaque);
}

// The software renderer turns a copy through a temporary image as large as
// the whole destination, so a sprite blown up far past the screen would ask
// for gigabytes. Whatever is larger than the view is cut to the part that
// can be seen before it is drawn, and whatever lies outside is skipped.
void Painter::DrawTurned(SDL_Texture* tex, const SDL_Rect* src, SDL_FPoint c, float w, float h, float angle, int flip) {
  const float vw = static_cast<float>(worldView_.w), vh = static_cast<float>(worldView_.h);
  // Written as a negation so that a size that is not a number is turned away too, along with zero
  // and negative ones.
  if (!(w > 0 && h > 0) || !std::isfinite(c.x) || !std::isfinite(c.y) || !std::isfinite(angle)) return;
  // Half the diagonal is the furthest any corner gets from the centre at any angle, so the test
  // holds without turning the rectangle.
  const float reach = 0.5f * std::hypot(w, h);
  if (c.x + reach < 0 || c.x - reach > vw || c.y + reach < 0 || c.y - reach > vh) return;
  // The software renderer scales and smoothly turns through temporary
  // surfaces on every call, most of a frame's drawing; a sprite kept turned
  // to the nearest degree is one plain copy instead.
  if (w <= 512 && h <= 512 &&
      CopyKept(tex, src, std::max(1, static_cast<int>(std::lround(w))), std::max(1, static_cast<int>(std::lround(h))),
               static_cast<int>(std::lround(angle)), flip, c, false))
    return;
  if (w <= vw && h <= vh) {
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    SDL_RenderCopyExF(r_, tex, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  // The view's corners in the rectangle's own frame (turned back about its centre).
  const float rad = angle * kDeg2Rad, cs = std::cos(rad), sn = std::sin(rad);
  // Collects the bounds of the view in the rectangle's own axes, which are then cut to the
  // rectangle. With the view 800 by 600, an unturned piece 4000 by 3000 at its centre is reduced
  // to -402 to 402 by -302 to 302.
  float x0 = w / 2, x1 = -w / 2, y0 = h / 2, y1 = -h / 2;
  for (SDL_FPoint p : {SDL_FPoint{0, 0}, SDL_FPoint{vw, 0}, SDL_FPoint{vw, vh}, SDL_FPoint{0, vh}}) {
    float dx = p.x - c.x, dy = p.y - c.y;
    float lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
    x0 = std::min(x0, lx);
    x1 = std::max(x1, lx);
    y0 = std::min(y0, ly);
    y1 = std::max(y1, ly);
  }
  // A pixel of margin: the rasteriser leaves out pixels on a triangle's far edges.
  x0 = std::max(x0 - 2, -w / 2);
  x1 = std::min(x1 + 2, w / 2);
  y0 = std::max(y0 - 2, -h / 2);
  y1 = std::min(y1 + 2, h / 2);
  if (x0 >= x1 || y0 >= y1) return;
  int tw = 1, th = 1;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  SDL_Rect whole{0, 0, tw, th};
  const SDL_Rect& s = src ? *src : whole;
  // Maps a point in the rectangle to the texture, from -w/2 at one side to w/2 at the other.
  // Triangles know no flip flag, so mirroring is done here by reversing the fraction, and the
  // source part is added before dividing by the full texture size.
  auto uv = [&](float lx, float ly) {
    float fx = (lx + w / 2) / w, fy = (ly + h / 2) / h;
    if (flip & SDL_FLIP_HORIZONTAL) fx = 1 - fx;
    if (flip & SDL_FLIP_VERTICAL) fy = 1 - fy;
    return SDL_FPoint{(s.x + fx * s.w) / tw, (s.y + fy * s.h) / th};
  };
  auto screen = [&](float lx, float ly) { return SDL_FPoint{c.x + lx * cs - ly * sn, c.y + lx * sn + ly * cs}; };
  SDL_FPoint p[4] = {screen(x0, y0), screen(x1, y0), screen(x1, y1), screen(x0, y1)};
  SDL_FPoint t[4] = {uv(x0, y0), uv(x1, y0), uv(x1, y1), uv(x0, y1)};
  // Vertex colours carry the tint here; the texture's own would apply it twice.
  Uint8 mr = 255, mg = 255, mb = 255, ma = 255;
  SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
  SDL_GetTextureAlphaMod(tex, &ma);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  Quad(tex, p, t, {mr, mg, mb, ma});
  SDL_SetTextureColorMod(tex, mr, mg, mb);
  SDL_SetTextureAlphaMod(tex, ma);
}

// Draws one sprite, whole or tiled. The pose, colours and flips are worked out once, and blit then
// places each piece. It reads glowTex by reference, so the silhouette must be fetched before blit
// is called.
void Painter::DrawSprite(const View& v, SpriteRenderer& sr) {
  const Sprite& s = *sr.sprite;
  auto& t = sr.transform();
  Vec3 scale = t.lossyScale();
  // A negative scale mirrors the sprite just as the flip flag does, and the two together cancel
  // out. A half turn about the vertical axis mirrors it once more.
  bool flipX = sr.flipX != (scale.x < 0), flipY = sr.flipY != (scale.y < 0);
  if (t.yaw180()) flipX = !flipX;
  float sx = std::fabs(scale.x), sy = std::fabs(scale.y);
  // Negated because the world turns counterclockwise with y up, while SDL's angles run clockwise
  // with y down.
  float angle = -t.rotation();
  Vec2 pos = t.position().xy();
  SDL_Color col = ToSdl({sr.color.r * sr.tint.r, sr.color.g * sr.tint.g, sr.color.b * sr.tint.b, sr.color.a * sr.tint.a});
  SDL_Color glowCol = ToSdl(sr.glow);
  SDL_Texture* glowTex = nullptr;  // the silhouette, when there is a glow to lay over the sprite
  // Between physics steps: move the whole sprite rigidly to the interpolated pose.
  Vec2 ipos;
  float irot = 0;
  bool shifted = interp_ && static_cast<const RenderInterpolation*>(interp_)->Pose(sr, alpha_, ipos, irot);
  // Only the difference to the interpolated pose is applied, to points already placed by the
  // transform, so pieces away from the centre swing round with the body.
  float dRot = shifted ? (irot - t.rotation()) * kDeg2Rad : 0;
  if (shifted) angle = -irot;

  // `seam` pixels of overlap keep neighbouring tiles from showing hairlines between them.
  auto blit = [&](Vec2 localCenter, float wUnits, float hUnits, SDL_Rect* src, float seam, SDL_Texture* tex) {
    // The centre of this piece in the world, then an axis-aligned rect rotated about its own centre.
    Vec2 world = t.TransformPoint(localCenter);
    if (shifted) {
      Vec2 d = world - pos;
      float cs = std::cos(dRot), sn = std::sin(dRot);
      world = ipos + Vec2{d.x * cs - d.y * sn, d.x * sn + d.y * cs};
    }
    SDL_FPoint c = v.ToScreen(world);
    float w = wUnits * sx * v.ppu + seam, h = hUnits * sy * v.ppu + seam;
    // Off the screen whatever its turn: the software renderer would still rotate it.
    float reach = 0.5f * std::hypot(w, h);
    if (c.x + reach < 0 || c.x - reach > v.w || c.y + reach < 0 || c.y - reach > v.h) return false;
    SDL_FRect dst{c.x - w / 2, c.y - h / 2, w, h};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // The software renderer scales and turns through a temporary surface as
    // big as the whole target rectangle, on every call. An unturned sprite
    // (sky, hills, ground: many screens wide when zoomed in) is cut to the
    // screen first, so only the part that shows is scaled.
    const bool upright = flip == 0 && std::fabs(std::remainder(angle, 360.0f)) < 1e-3f;
    // Plain copying is right only if neither the picture nor the sprite's colour lets anything
    // through, so a fading sprite goes back to blending.
    const bool opaque = col.a == 255 && opaque_.count(tex);
    if (upright && software_ == 1 && !opaque && w <= 512 && h <= 512 && !glowTex) {
      // Small see-through sprites too: kept at their exact size, a copy
      // instead of a smooth stretch every frame.
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      DrawTurned(tex, src, c, w, h, 0, 0);
    } else if (upright) {
      // An opaque raster at full alpha is copied, not blended: the renderer's fast stretch.
      SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
      SDL_Rect whole{0, 0, 0, 0};
      SDL_QueryTexture(tex, nullptr, nullptr, &whole.w, &whole.h);
      const SDL_Rect& from = src ? *src : whole;
      // Texture pixels per screen pixel, below 1 when the sprite is enlarged. A texture 100 wide
      // drawn 400 wide gives 0.25, so two texture pixels are 8 on screen and the margin is 10.
      float kx = from.w / dst.w, ky = from.h / dst.h;
      // A margin of a few texture pixels past the edges; the renderer clips the rest exactly.
      float mx = 2 / std::max(kx, 1e-6f) + 2, my = 2 / std::max(ky, 1e-6f) + 2;
      float x0 = std::max(dst.x, -mx), y0 = std::max(dst.y, -my);
      float x1 = std::min(dst.x + dst.w, v.w + mx), y1 = std::min(dst.y + dst.h, v.h + my);
      if (x1 <= x0 || y1 <= y0) return false;
      // A sprite that loses no more than a pixel is drawn whole, which keeps the rounding of the
      // cut away from it.
      if (x1 - x0 < dst.w - 1 || y1 - y0 < dst.h - 1) {
        // The cut grows outwards to whole texture pixels. With 1024 texels over 4096 pixels from x
        // -1000 on a screen 1280 wide, x0 is -10 and x1 is 1290: the cut starts at 247 and is 326
        // wide, and its place on screen runs from -12 to 1292. Stretching the cut over the
        // screen's edges instead would make the picture shimmer as the camera moves.
        SDL_Rect cut{from.x + static_cast<int>(std::floor((x0 - dst.x) * kx)), from.y + static_cast<int>(std::floor((y0 - dst.y) * ky)), 0, 0};
        cut.w = std::max(1, static_cast<int>(std::ceil((x1 - dst.x) * kx)) + from.x - cut.x);
        cut.h = std::max(1, static_cast<int>(std::ceil((y1 - dst.y) * ky)) + from.y - cut.y);
        // The screen rectangle of exactly those texture pixels.
        SDL_FRect part{dst.x + (cut.x - from.x) / kx, dst.y + (cut.y - from.y) / ky, cut.w / kx, cut.h / ky};
        if (!CopyKept(tex, &cut, part, opaque)) SDL_RenderCopyF(r_, tex, &cut, &part);
      } else if (!CopyKept(tex, src, dst, opaque)) {
        SDL_RenderCopyF(r_, tex, src, &dst);
      }
    } else {
      // Turned or flipped: DrawTurned cuts a sprite larger than the screen to what shows.
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      DrawTurned(tex, src, c, w, h, angle, flip);
    }
    if (glowTex) {
      // The sprite's shape again in the glow colour, laid over it.
      SDL_SetTextureBlendMode(glowTex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(glowTex, glowCol.r, glowCol.g, glowCol.b);
      // The glow fades with the sprite: 128 over a sprite at 128 gives 64.
      SDL_SetTextureAlphaMod(glowTex, static_cast<Uint8>(glowCol.a * col.a / 255));
      SDL_RenderCopyExF(r_, glowTex, src, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
    }
    return true;
  };

  if (sr.drawMode == SpriteDrawMode::Tiled && s.size.x > 0 && s.size.y > 0) {
    SDL_Texture* tex = SpriteTexture(s, static_cast<int>(s.size.x * sx * v.ppu), static_cast<int>(s.size.y * sy * v.ppu));
    if (!tex) return;
    SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(tex, col.a);
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    Rect area = sr.LocalRect();
    // The number of tiles is rounded up, so 2.5 units of a 1-unit sprite take three, the last half
    // as wide. The small subtraction stops a tiny error in the division from adding a tile with no
    // visible width. At most 256 are drawn each way.
    int nx = static_cast<int>(std::ceil(area.w / s.size.x - 1e-4f)), ny = static_cast<int>(std::ceil(area.h / s.size.y - 1e-4f));
    nx = std::min(nx, 256);
    ny = std::min(ny, 256);
    for (int iy = 0; iy < ny; ++iy)
      for (int ix = 0; ix < nx; ++ix) {
        float x0 = area.x + ix * s.size.x, y0 = area.y + iy * s.size.y;
        float w = std::min(s.size.x, area.x + area.w - x0), h = std::min(s.size.y, area.y + area.h - y0);
        // Cut tiles keep the sprite's lower-left part, as the tiles start at the lower-left corner.
        SDL_Rect src{0, static_cast<int>(std::lround(th * (1 - h / s.size.y))), static_cast<int>(std::lround(tw * w / s.size.x)),
                     static_cast<int>(std::lround(th * h / s.size.y))};
        if (blit({x0 + w / 2, y0 + h / 2}, w, h, &src, 1.0f, tex)) ++stats_.sprites;
      }
    return;
  }
  SDL_Texture* tex = SpriteTexture(s, static_cast<int>(s.size.x * sx * v.ppu), static_cast<int>(s.size.y * sy * v.ppu));
  // A null raster has been logged by SpriteTexture; the sprite is then just left out.
  if (!tex) return;
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  if (glowCol.a > 0)
    glowTex = SpriteTexture(s, static_cast<int>(s.size.x * sx * v.ppu), static_cast<int>(s.size.y * sy * v.ppu), true);
  Rect lr = s.LocalBounds();
  if (blit({lr.x + lr.w / 2, lr.y + lr.h / 2}, lr.w, lr.h, nullptr, 0.0f, tex)) ++stats_.sprites;
}

// Draws each segment as its own quad, with width and colour taken at both ends and blended between
// them by SDL. Position along the line is a share of its total length, so the width and colour
// curves do not depend on how the points are spaced.
void Painter::DrawLine(const View& v, LineRenderer& lr) {
  auto pts = lr.WorldPoints();
  // A closed line repeats its first point. With two points that would only draw the same segment
  // back again.
  if (lr.loop && pts.size() > 2) pts.push_back(pts.front());
  if (pts.size() < 2) return;
  float total = 0;
  std::vector<float> along(pts.size(), 0);
  for (size_t i = 1; i < pts.size(); ++i) along[i] = total += Vec2::Distance(pts[i - 1], pts[i]);
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    Vec2 a = pts[i], b = pts[i + 1];
    Vec2 d = (b - a).Normalized();
    // Two points in the same place have no direction to take a normal from, so the segment is
    // dropped.
    if (d == Vec2{}) continue;
    Vec2 n{-d.y, d.x};
    float ta = total > 0 ? along[i] / total : 0, tb = total > 0 ? along[i + 1] / total : 1;
    float wa = lr.WidthAt(ta) / 2, wb = lr.WidthAt(tb) / 2;
    SDL_Color ca = ToSdl(lr.ColorAt(ta)), cb = ToSdl(lr.ColorAt(tb));
    SDL_Vertex vx[4] = {{v.ToScreen(a + n * wa), ca, {0, 0}}, {v.ToScreen(b + n * wb), cb, {0, 0}},
                        {v.ToScreen(b - n * wb), cb, {0, 0}}, {v.ToScreen(a - n * wa), ca, {0, 0}}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(r_, nullptr, vx, 4, idx, 6);
  }
  ++stats_.lines;
}

// Draws each particle as a square picture about its position. The raster's tint is set anew for
// every particle, since they share one texture.
void Painter::DrawParticles(const View& v, ParticleSystem& ps) {
  if (ps.particles().empty()) return;
  float scale = std::fabs(ps.transform().lossyScale().x);
  // In world space the particle sizes are taken as they are, and the system's own scale is not
  // applied to them.
  if (ps.simulationSpace == ParticleSystemSimulationSpace::World) scale = 1;
  for (auto& p : ps.particles()) {
    float px = p.size * scale * v.ppu;
    // Below half a pixel a particle would hardly show, so it is skipped before a raster is looked
    // up.
    if (px < 0.5f) continue;
    SDL_Texture* tex = ps.sprite ? SpriteTexture(*ps.sprite, static_cast<int>(px), static_cast<int>(px)) : dot_;
    if (!tex) continue;
    SDL_Color c = ToSdl(p.color);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    DrawTurned(tex, nullptr, v.ToScreen(ps.ToWorld(p.position)), px, px, -p.rotation, SDL_FLIP_NONE);
    ++stats_.particles;
  }
}

// Collects the enabled renderers and draws them back to front. The sort values are copied into the
// items first, so the comparison does not walk through transforms again and again.
void Painter::DrawWorldRenderers(World& world, const View& v) {
  struct Item {
    int layer, order;
    float z;
    uint64_t serial;
    Renderer* r;
  };
  std::vector<Item> items;
  for (auto* r : world.FindEnabled<Renderer>()) {
    if (!r->enabled() || r->forceHidden) continue;
    items.push_back({r->sortingLayerID(), r->sortingOrder, r->transform().position().z, r->gameObject().serial(), r});
  }
  // Layer decides first, then order, then depth. The serial keeps objects that are level in all
  // three from changing places between frames, and the stable sort does the same for several
  // renderers on one object.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    if (a.z != b.z) return a.z > b.z;  // further from the camera first
    return a.serial < b.serial;
  });
  for (auto& it : items) {
    if (auto* sr = FastCast<SpriteRenderer>(it.r)) {
      if (sr->sprite && sr->color.a * sr->tint.a > 0) DrawSprite(v, *sr);
    } else if (auto* lr = FastCast<LineRenderer>(it.r)) {
      DrawLine(v, *lr);
    } else if (auto* ps = FastCast<ParticleSystem>(it.r)) {
      DrawParticles(v, *ps);
    }
  }
}

// Draws at once, past the recording, so it belongs after DrawFrame, which clears the screen. The
// dark backing reaches 4 pixels beyond the text at the sides and 2 above and below.
void Painter::DrawOverlayText(const std::string& text, int x, int y, int px, SDL_Color color, int wrapPx) {
  int tw = 0, th = 0;
  SDL_Texture* tex = TextTexture(text, px, false, wrapPx, tw, th);
  if (!tex) return;
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 160);
  SDL_Rect bg{x - 4, y - 2, tw + 8, th + 4};
  SDL_RenderFillRect(r_, &bg);
  SDL_SetTextureColorMod(tex, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(tex, color.a);
  SDL_Rect dst{x, y, tw, th};
  SDL_RenderCopy(r_, tex, nullptr, &dst);
}


// Draws an interface image in the given colour, which already includes whatever the caller worked
// in. Pieces are laid out in local units with y up and turned into screen points at the end, so a
// rotated or scaled image needs no special case.
void Painter::DrawImage(Image& img, Color c) {
  auto* rt = img.rectTransform();
  Canvas* cv = img.canvas();
  if (!rt || !cv) return;
  Rect r = img.DrawRect();
  auto& t = img.transform();
  auto toScreen = [&](Vec2 local) -> SDL_FPoint {
    Vec2 canvasPoint = t.TransformPoint(local);
    if (cv->screenSpace()) {
      Vec2 s = cv->CanvasToScreen(canvasPoint);
      // Canvas coordinates count y from the bottom and SDL from the top.
      return {s.x, worldView_.h - s.y};
    }
    return worldView_.ToScreen(canvasPoint);
  };
  // Screen pixels per local unit, for raster sizes and borders.
  SDL_FPoint o = toScreen({r.x, r.y}), ox = toScreen({r.x + 1, r.y}), oy = toScreen({r.x, r.y + 1});
  // Measured by sending one-unit steps through the transform, which takes in the canvas scale, the
  // image's own scale and its turn.
  float kx = std::hypot(ox.x - o.x, ox.y - o.y), ky = std::hypot(oy.x - o.x, oy.y - o.y);
  SDL_Color col = ToSdl(c);
  const Sprite* s = img.sprite.get();
  SDL_Texture* tex = nullptr;
  if (s) {
    int pw = static_cast<int>(r.w * kx), ph = static_cast<int>(r.h * ky);
    if (img.type == ImageType::Sliced && s->HasBorder()) {
      // A sliced image is rasterised at the scale its borders are drawn at, not at the size of the
      // box, because the corners are not stretched. A sprite 48 pixels wide, with 100 pixels per
      // unit, multiplier 1 and kx 2, needs 96.
      pw = static_cast<int>(s->pixelSize.x * kx / img.pixelsPerUnitMultiplier * 100 / s->pixelsPerUnit);
      ph = static_cast<int>(s->pixelSize.y * ky / img.pixelsPerUnitMultiplier * 100 / s->pixelsPerUnit);
    }
    tex = SpriteTexture(*s, std::max(pw, 2), std::max(ph, 2));
    if (!tex) return;
  }
  // Local rectangle piece + its texture coordinates.
  auto piece = [&](float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
    if (x1 <= x0 || y1 <= y0) return;
    SDL_FPoint p[4] = {toScreen({x0, y1}), toScreen({x1, y1}), toScreen({x1, y0}), toScreen({x0, y0})};
    // Texture v runs downwards; local y runs upwards.
    SDL_FPoint uv[4] = {{u0, 1 - v1}, {u1, 1 - v1}, {u1, 1 - v0}, {u0, 1 - v0}};
    Quad(tex, p, uv, col);
  };
  float x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
  if (img.type == ImageType::Sliced && s && s->HasBorder()) {
    float unit = 100 / s->pixelsPerUnit / img.pixelsPerUnitMultiplier;  // local units per sprite pixel
    float bl = s->border[0] * unit, bb = s->border[1] * unit, br = s->border[2] * unit, bt = s->border[3] * unit;
    // When the borders need more than the box has, both sides shrink by the same share: 20 and 20
    // in a box 30 wide become 15 and 15. The middle column is then empty and piece drops it.
    float fx = std::min(1.0f, r.w / std::max(1e-3f, bl + br)), fy = std::min(1.0f, r.h / std::max(1e-3f, bb + bt));
    bl *= fx; br *= fx; bb *= fy; bt *= fy;
    float xs[4] = {x0, x0 + bl, x1 - br, x1}, ys[4] = {y0, y0 + bb, y1 - bt, y1};
    // The texture split stays at the sprite's real borders even when the drawn ones have shrunk,
    // so corners are squeezed and not cut off.
    float us[4] = {0, s->border[0] / s->pixelSize.x, 1 - s->border[2] / s->pixelSize.x, 1};
    float vs[4] = {0, s->border[1] / s->pixelSize.y, 1 - s->border[3] / s->pixelSize.y, 1};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        if (i == 1 && j == 1 && !img.fillCenter) continue;
        piece(xs[i], ys[j], xs[i + 1], ys[j + 1], us[i], vs[j], us[i + 1], vs[j + 1]);
      }
  } else if (img.type == ImageType::Filled && img.fillAmount < 1) {
    float f = mathf::Clamp01(img.fillAmount);
    if (f <= 0) return;
    if (img.fillMethod == FillMethod::Horizontal) {
      // The texture coordinates are cut along with the rectangle, so a fill uncovers the picture
      // and does not squash it: at 0.25 from the left, the left quarter of the picture shows.
      if (img.fillOrigin == 1) piece(x1 - r.w * f, y0, x1, y1, 1 - f, 0, 1, 1);
      else piece(x0, y0, x0 + r.w * f, y1, 0, 0, f, 1);
    } else if (img.fillMethod == FillMethod::Vertical) {
      if (img.fillOrigin == 1) piece(x0, y1 - r.h * f, x1, y1, 0, 1 - f, 1, 1);
      else piece(x0, y0, x1, y0 + r.h * f, 0, 0, 1, f);
    } else {
      // Radial fills: a fan from the centre (or an edge / corner) swept by the fill amount.
      Vec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
      // Angles are in degrees, counterclockwise from the right, in local space with y up. A
      // clockwise Radial360 fill of 0.25 with origin 0 sweeps from -90 to -180, the lower left
      // quarter.
      float start = 0, sweep = 360;
      int o = img.fillOrigin & 3;
      if (img.fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-90, 0, 90, 180};
        start = starts[o];
      } else if (img.fillMethod == FillMethod::Radial180) {
        sweep = 180;
        const Vec2 centres[4] = {{c.x, y0}, {x0, c.y}, {c.x, y1}, {x1, c.y}};
        const float starts[4] = {180, 90, 0, -90};
        c = centres[o];
        start = starts[o];
      } else {
        sweep = 90;
        const Vec2 corners[4] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}};
        const float starts[4] = {90, 0, -90, 180};
        c = corners[o];
        start = starts[o];
      }
      float dir = img.fillClockwise ? -1.0f : 1.0f;
      float total = sweep * f;
      // About one rim point every 4 degrees: half a circle takes 45 steps.
      int steps = std::max(2, static_cast<int>(total / 4));
      // Follows a ray from the fan's centre to the first side it meets. In a box 100 by 60 with
      // the centre in the middle, 0 degrees ends 50 to the right. Directions almost parallel to a
      // side skip it, which avoids dividing by nearly zero.
      auto edge = [&](float deg) {
        Vec2 d{std::cos(deg * kDeg2Rad), std::sin(deg * kDeg2Rad)};
        float tmax = 1e9f;
        if (d.x > 1e-6f) tmax = std::min(tmax, (x1 - c.x) / d.x);
        if (d.x < -1e-6f) tmax = std::min(tmax, (x0 - c.x) / d.x);
        if (d.y > 1e-6f) tmax = std::min(tmax, (y1 - c.y) / d.y);
        if (d.y < -1e-6f) tmax = std::min(tmax, (y0 - c.y) / d.y);
        return c + d * std::max(0.0f, tmax);
      };
      auto vert = [&](Vec2 p) {
        float u = r.w > 0 ? (p.x - x0) / r.w : 0, vv = r.h > 0 ? (p.y - y0) / r.h : 0;
        return SDL_Vertex{toScreen(p), col, {u, 1 - vv}};
      };
      std::vector<SDL_Vertex> vx;
      std::vector<int> idx;
      vx.push_back(vert(c));
      for (int i = 0; i <= steps; ++i) vx.push_back(vert(edge(start + dir * total * i / steps)));
      // Vertex 0 is the centre and the rim holds one point more than there are steps, so i + 1
      // stays in range.
      for (int i = 1; i <= steps; ++i) idx.insert(idx.end(), {0, i, i + 1});
      UiGeometry(tex, vx.data(), static_cast<int>(vx.size()), idx.data(), static_cast<int>(idx.size()));
    }
  } else {
    piece(x0, y0, x1, y1, 0, 0, 1, 1);
  }
  ++stats_.graphics;
}

// Draws text at the screen's own resolution: the font size is scaled to pixels first, and the
// raster is then placed without stretching. Turning is not applied to it; only the box corners go
// through the transform.
void Painter::DrawText(Text& t, Color c) {
  auto* rt = t.rectTransform();
  Canvas* cv = t.canvas();
  if (!rt || !cv || t.text.empty()) return;
  Rect r = rt->rect();
  auto& tr = t.transform();
  auto toScreen = [&](Vec2 local) -> SDL_FPoint {
    Vec2 p = tr.TransformPoint(local);
    if (cv->screenSpace()) {
      Vec2 s = cv->CanvasToScreen(p);
      return {s.x, worldView_.h - s.y};
    }
    return worldView_.ToScreen(p);
  };
  SDL_FPoint tl = toScreen({r.x, r.y + r.h}), br = toScreen({r.x + r.w, r.y});
  float k = r.w > 0 ? std::fabs(br.x - tl.x) / r.w : 1;  // pixels per canvas unit
  float boxW = std::fabs(br.x - tl.x), boxH = std::fabs(br.y - tl.y);
  bool bold = t.fontStyle == FontStyle::Bold || t.fontStyle == FontStyle::BoldAndItalic;
  std::string s = t.richText ? StripTags(t.text) : t.text;
  int wrap = t.horizontalOverflow == HorizontalWrapMode::Wrap ? std::max(1, static_cast<int>(boxW)) : 0;
  int px = std::max(1, static_cast<int>(std::lround(t.fontSize * k)));
  if (t.resizeTextForBestFit) {
    int lo = std::max(1, static_cast<int>(t.resizeTextMinSize * k)), hi = std::max(lo, static_cast<int>(t.resizeTextMaxSize * k));
    // Tries sizes from the largest down and takes the first that fits, with a pixel to spare.
    // Above 24 each step drops a tenth, to limit how many sizes are measured, then one pixel at a
    // time: 40, 36, 32, 28, 25, 22, 21. If none fits, the smallest is used.
    px = lo;
    for (int p = hi; p >= lo; p = p > 24 ? p * 9 / 10 : p - 1) {
      auto m = MeasureText(s, p, bold, wrap);
      if (m.x <= boxW + 1 && m.y <= boxH + 1) { px = p; break; }
    }
  }
  int tw = 0, th = 0;
  SDL_Texture* tex = TextTexture(s, px, bold, wrap, tw, th);
  if (!tex) return;
  Vec2 a = TextAnchorFraction(t.alignment);
  float x = std::min(tl.x, br.x) + (boxW - tw) * a.x;
  // The anchor's y counts from the bottom, so it is reversed: 1 puts the text at the top of its
  // box. If the text is larger than the box, the difference is negative and it sticks out on the
  // side away from the anchor.
  float y = std::min(tl.y, br.y) + (boxH - th) * (1 - a.y);
  SDL_Color col = ToSdl(c);
  // Whole pixels at the raster's own size keep the glyphs sharp.
  SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(tw), static_cast<float>(th)};
  // Kept because UiClip below overwrites both members, and the caller's clip has to be back before
  // the next graphic.
  const SDL_Rect old = clip_;
  const bool hadClip = clipOn_;
  const bool truncate = t.verticalOverflow == VerticalWrapMode::Truncate;
  if (truncate) {
    SDL_Rect box{static_cast<int>(std::floor(std::min(tl.x, br.x))), static_cast<int>(std::floor(std::min(tl.y, br.y))),
                 static_cast<int>(std::ceil(boxW)) + 1, static_cast<int>(std::ceil(boxH)) + 1};
    SDL_Rect clip = box;
    // Scrolled out of its list: nothing of it shows.
    if (hadClip && !SDL_IntersectRect(&old, &box, &clip)) return;
    UiClip(&clip);
  }
  UiCopy(tex, nullptr, dst, col);
  if (truncate) UiClip(hadClip ? &old : nullptr);
  ++stats_.graphics;
}

// Draws either the canvases placed in the world or those on the screen. DrawFrame calls it once
// for each kind, as only the second is recorded.
void Painter::DrawCanvases(World& world, bool worldSpace, const View& v) {
  std::vector<Graphic*> list;
  for (auto* cv : Canvas::AllInDrawOrder(world)) {
    if (cv->screenSpace() == worldSpace) continue;
    list.clear();
    cv->GetDrawList(list);
    for (auto* g : list) {
      Color c = g->drawColor();
      if (c.a <= 0.001f) continue;
      Rect clip;
      bool clipped = g->GetScreenClipRect(clip);
      if (clipped) {
        // The clip counts y from the bottom, so its top edge becomes the SDL y: at height 600 a
        // clip from 100 with height 50 starts at 450.
        SDL_Rect cr{static_cast<int>(std::floor(clip.x)), static_cast<int>(std::floor(v.h - (clip.y + clip.h))),
                    static_cast<int>(std::ceil(clip.w)), static_cast<int>(std::ceil(clip.h))};
        if (cr.w <= 0 || cr.h <= 0) continue;
        UiClip(&cr);
      }
      if (auto* img = dynamic_cast<Image*>(g)) DrawImage(*img, c);
      else if (auto* txt = dynamic_cast<Text*>(g)) DrawText(*txt, c);
      // Clipping goes off after each clipped graphic, so one without a clip of its own does not
      // inherit its neighbour's.
      if (clipped) UiClip(nullptr);
    }
  }
}


// Draws the world into the current render target at the given size, without presenting it. The
// order matters: view and interpolation are set before anything is drawn, world renderers come
// under the canvases, and the screen-space interface goes on top. The world's screen size and the
// world that was current are put back at the end.
void Painter::DrawFrame(World& world, int width, int height) {
  ++frame_;
  turnedMadeThisFrame_ = 0;
  // What was asked for in the last frame becomes the list TurnedRaster checks large pieces
  // against.
  bigAskedBefore_.swap(bigAskedNow_);
  bigAskedNow_.clear();
  // Asked once, on the first frame. The shortcuts need a software renderer that can also draw into
  // textures, as the turned pieces and the kept interface are both made that way.
  if (software_ < 0) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
                (info.flags & SDL_RENDERER_TARGETTEXTURE);
  }
  stats_ = {};
  World* previous = World::CurrentOrNull();
  world.MakeCurrent();
  // A picture of another size (a save's thumbnail) is laid out for its own
  // size; the screen the game is shown on is given back afterwards, so the
  // rest of the frame and the next one are laid out for the real screen.
  const int shownWidth = world.screen.width, shownHeight = world.screen.height;
  world.screen.width = width;
  world.screen.height = height;

  View v;
  v.w = width;
  v.h = height;
  Color bg{0.56f, 0.83f, 0.96f, 1};
  if (Camera* cam = Camera::main()) {
    Vec3 p = cam->transform().position();
    v.cx = p.x;
    v.cy = p.y;
    // The camera's size is half the height it sees: 720 pixels and a size of 5 give 72 pixels per
    // unit. The lower limit avoids dividing by zero. Without a camera the view is 10 units high
    // around the origin.
    v.ppu = height / (2 * std::max(0.01f, cam->orthographicSize));
    bg = cam->backgroundColor;
  } else {
    v.ppu = height / 10.0f;
  }
  // Raster limits, interface boxes and the canvas conversions read this copy, so it has to be set
  // before the first draw.
  worldView_ = v;
  interp_ = interpolate_ ? world.GetSystem<RenderInterpolation>() : nullptr;
  alpha_ = world.time.interpolation;
  SDL_RenderSetClipRect(r_, nullptr);
  SDL_Color b = ToSdl(bg);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, b.r, b.g, b.b, 255);
  SDL_RenderClear(r_);

  // Layout has to follow the change of screen size above, or a thumbnail would be drawn with the
  // positions of the real screen.
  Canvas::ForceUpdateCanvases(&world, true);
  DrawWorldRenderers(world, v);
  clipOn_ = false;
  DrawCanvases(world, true, v);
  if (interface_) {
    recording_ = true;
    uiCmds_.clear();
    uiVerts_.clear();
    uiIdx_.clear();
    // The first call has none before it, so the picture's size takes that place in the chain.
    Hasher hs;
    hs.Add(width);
    hs.Add(height);
    prevContent_ = hs.h;
    clipOn_ = false;
    DrawCanvases(world, false, v);
    recording_ = false;
    clipOn_ = false;
    PresentInterface(width, height);
  }

  // Text rasters unused for a while are dropped, so changing counters do not pile up.
  if (frame_ % 120 == 0)
    for (auto it = texts_.begin(); it != texts_.end();) {
      // Checked every 120 frames, so a raster last used in frame 100 survives the check at 120 and
      // goes at 240. This comes after PresentInterface because the recorded calls point at these
      // textures.
      if (frame_ - it->second.used > 120) {
        SDL_DestroyTexture(it->second.tex);
        layerValid_ = false;  // its address may come back with other words
        it = texts_.erase(it);
      } else {
        ++it;
      }
    }
  world.screen.width = shownWidth;
  world.screen.height = shownHeight;
  if (previous && previous != &world) previous->MakeCurrent();
}

}  // namespace platform
