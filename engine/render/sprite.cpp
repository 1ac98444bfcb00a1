/*
 * Turns SVG text into sprites and shares them by name. Find and Load take the cache's lock, return
 * the sprite already cached under the name, and otherwise go through LoadLocked, which reads the
 * file within a size limit and passes the text to FromSvg. FromSvg turns down drawings with too
 * many dashes, then takes size, pivot and border from the root element. PngPixelSize stands apart
 * and reads just a PNG's header.
 */
#include "engine/render/sprite.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"

namespace eng {

// The environment is read on each call and an empty variable counts as unset. A change reaches
// sprites not yet cached; cached ones stay until ClearCache.
std::string ContentDir() {
  if (const char* env = std::getenv("RAGBOX_CONTENT_DIR"); env && *env) return env;
#ifdef RAGBOX_CONTENT_DIR
  return RAGBOX_CONTENT_DIR;
#else
  return "content";
#endif
}

namespace {

// Guards Cache(). A function-local static is built on first use, so code running during static
// initialisation can already call Find.
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
// Holds successful loads only, so a missing or refused file is tried again on the next request.
std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
  static std::map<std::string, std::shared_ptr<Sprite>> c;
  return c;
}

// The value of attribute `name` on the root <svg> element, or empty.
std::string RootAttribute(const std::string& svg, const std::string& name) {
  size_t start = svg.find("<svg");
  if (start == std::string::npos) return {};
  size_t end = svg.find('>', start);
  std::string tag = svg.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t pos = 0;
  // A match needs white space before it and '=' right after, so looking for "width" passes over
  // "stroke-width".
  while ((pos = tag.find(name, pos)) != std::string::npos) {
    bool boundary = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
    size_t eq = pos + name.size();
    if (boundary && eq < tag.size() && tag[eq] == '=') {
      char quote = tag[eq + 1];
      size_t close = tag.find(quote, eq + 2);
      // In <svg width="64"> eq is 10 and close is 14, so two characters from index 12 are
      // returned: 64.
      if (close != std::string::npos) return tag.substr(eq + 2, close - eq - 2);
    }
    pos = eq;
  }
  return {};
}

// Reading ends at the first thing that is no number. A missing attribute arrives as empty text and
// gives an empty list, which callers detect by its count.
std::vector<float> Numbers(const std::string& s) {
  std::string t = s;
  for (auto& c : t)
    if (c == ',') c = ' ';
  std::istringstream in(t);
  std::vector<float> v;
  float f;
  while (in >> f) v.push_back(f);
  return v;
}

}  // namespace

namespace {
// The numbers of `text` from `from` on, each passed to `take`; stops at `stop`.
template <class F>
void ScanNumbers(const std::string& text, size_t from, size_t stop, F take) {
  const char* p = text.c_str() + from;
  const char* end = text.c_str() + std::min(stop, text.size());
  while (p < end) {
    // A colour ("#6b4e80") or a reference ("#grad1") is no length: read as
    // numbers, its digits could even spell an exponent ("4e80").
    if (*p == '#') {
      ++p;
      while (p < end && std::isalnum(static_cast<unsigned char>(*p))) ++p;
      continue;
    }
    if ((*p >= '0' && *p <= '9') || *p == '.' || *p == '-' || *p == '+') {
      char* next = nullptr;
      double d = std::strtod(p, &next);
      // A lone sign or point converts nothing and leaves next at p; the single step at the bottom
      // then keeps the loop moving.
      if (next > p) {
        // strtod knows nothing of `stop` and may read beyond it.
        if (next > end) next = const_cast<char*>(end);
        // An overflowing number such as 1e999 becomes infinity and would swamp the sums.
        if (std::isfinite(d)) take(d);
        p = next;
        continue;
      }
    }
    ++p;
  }
}
}  // namespace

std::string Sprite::RasterWorkProblem(const std::string& svgText) {
  // The shortest dash pattern, from attributes and style properties alike.
  double shortest = 0;
  for (size_t at = svgText.find("stroke-dasharray"); at != std::string::npos;
       at = svgText.find("stroke-dasharray", at + 16)) {
    size_t from = at + 16;
    while (from < svgText.size() && (svgText[from] == '=' || svgText[from] == ':' || svgText[from] == ' ' ||
                                     svgText[from] == '"' || svgText[from] == '\''))
      ++from;
    size_t stop = svgText.find_first_of("\"';>", from);
    double period = 0;
    int count = 0;
    ScanNumbers(svgText, from, stop == std::string::npos ? svgText.size() : stop, [&](double d) {
      period += std::fabs(d);
      ++count;
    });
    // For example "5 3 2" sums to 10 and repeats only after 20.
    if (count % 2) period *= 2;  // an odd list is repeated to make it even
    // A list without numbers ("none") or of zeros draws no dashes and must not become the divisor
    // below.
    if (count > 0 && period > 0 && (shortest == 0 || period < shortest)) shortest = period;
  }
  if (shortest == 0) return {};
  // Every number of the drawing summed is at least as long as its paths.
  double length = 0;
  ScanNumbers(svgText, 0, svgText.size(), [&](double d) { length += std::fabs(d); });
  // A summed length of 2000 with a period of 0.001 gives 2000000 dashes and is refused; exactly
  // kMaxSvgDashes still passes.
  if (length / shortest <= kMaxSvgDashes) return {};
  std::ostringstream why;
  why << "a stroke-dasharray of " << shortest << " along a drawing " << length << " long asks for about "
      << length / shortest << " dashes (at most " << kMaxSvgDashes << ")";
  return why.str();
}

bool Sprite::PngPixelSize(const std::string& bytes, int& width, int& height) {
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  // Signature, then the IHDR chunk: length, "IHDR", width, height (big-endian).
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) return false;
  // Bytes 0, 0, 1, 0 give 256. The cast to unsigned char keeps bytes from 0x80 up from being
  // sign-extended.
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
  };
  uint32_t w = be32(16), h = be32(20);
  // Larger values would not fit an int. The outputs are written only after this check, so a false
  // result leaves them as they were.
  if (w == 0 || h == 0 || w > 0x7fffffffu || h > 0x7fffffffu) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

std::shared_ptr<Sprite> Sprite::FromSvg(const std::string& name, const std::string& svgText, std::string* error) {
  if (std::string why = RasterWorkProblem(svgText); !why.empty()) {
    if (error) *error = why;
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->svg = svgText;
  auto vb = Numbers(RootAttribute(svgText, "viewBox"));
  // The first two viewBox numbers, its origin, are not used: "0 0 64 32" gives 64x32 pixels, or
  // 0.64x0.32 units at 100 pixels per unit.
  if (vb.size() == 4 && vb[2] > 0 && vb[3] > 0) {
    s->pixelSize = {vb[2], vb[3]};
  } else {
    auto w = Numbers(RootAttribute(svgText, "width"));
    auto h = Numbers(RootAttribute(svgText, "height"));
    if (w.empty() || h.empty() || w[0] <= 0 || h[0] <= 0) {
      if (error) *error = "no viewBox (or width and height) on the <svg> element";
      return nullptr;
    }
    s->pixelSize = {w[0], h[0]};
  }
  s->size = s->pixelSize / s->pixelsPerUnit;
  auto pivot = Numbers(RootAttribute(svgText, "data-pivot"));
  // Any other count of numbers keeps the default pivot; the border below works likewise.
  if (pivot.size() == 2) s->pivot = {pivot[0], pivot[1]};
  auto border = Numbers(RootAttribute(svgText, "data-border"));
  if (border.size() == 4)
    for (int i = 0; i < 4; ++i) s->border[i] = border[i];
  return s;
}

namespace {

enum class Loaded { Ok, Missing, Failed };

// Reads and caches one SVG; the caller holds the cache's lock.
Loaded LoadLocked(const std::string& name, const std::string& path, std::shared_ptr<Sprite>& out, std::string& err) {
  std::string text;
  ReadLimits limits;
  limits.maxBytes = Sprite::kMaxSvgBytes;
  switch (ReadFileBounded(path, text, err, limits)) {
    case ReadResult::Missing: return Loaded::Missing;
    case ReadResult::Failed: return Loaded::Failed;
    case ReadResult::Ok: break;
  }
  auto s = Sprite::FromSvg(name, text, &err);
  if (!s) {
    // FromSvg's reason does not name the file, so the path goes in front.
    err = path + ": " + err;
    return Loaded::Failed;
  }
  s->file = path;
  // Reached only by a complete sprite; on the other paths `out` stays untouched, which leaves the
  // callers' pointer null.
  Cache()[name] = s;
  out = std::move(s);
  return Loaded::Ok;
}

}  // namespace

// The lock is held through the file read, so two threads asking for one new name load it once.
std::shared_ptr<Sprite> Sprite::Find(const std::string& name) {
  std::lock_guard lock(CacheMutex());
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  std::shared_ptr<Sprite> s;
  std::string err;
  // Checked after the cache, so a sprite that Load stored under a name refused here is still
  // found.
  if (!IsContainedAssetName(name)) return nullptr;
  switch (LoadLocked(name, ContentDir() + "/sprites/" + name + ".svg", s, err)) {
    case Loaded::Missing: return nullptr;  // callers report a missing name in their own words
    case Loaded::Failed: Log::Error(err); return nullptr;
    case Loaded::Ok: break;
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name, const std::string& path, std::string& error) {
  std::lock_guard lock(CacheMutex());
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  std::shared_ptr<Sprite> s;
  if (LoadLocked(name, path, s, error) == Loaded::Missing) error = path + ": no such file";
  return s;
}

// Sprites still held elsewhere live on through their shared_ptr; the next Find makes a separate
// object for the same name.
void Sprite::ClearCache() {
  std::lock_guard lock(CacheMutex());
  Cache().clear();
}

}  // namespace eng
