/*
 * Turns SVG files into shared Sprite objects, cached by name. Find builds a path under the content
 * directory and Load takes one from the caller; both check the cache under a mutex, then go
 * through LoadLocked, which reads the file with a size limit and hands the text to FromSvg.
 * FromSvg takes size, pivot and border from attributes of the root element and keeps the text
 * itself.
 */
#include "engine/render/sprite.hpp"

#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"

namespace eng {

std::string ContentDir() {
  // The environment variable wins over the compiled-in directory, and an empty one counts as
  // unset.
  if (const char* env = std::getenv("RAGBOX_CONTENT_DIR"); env && *env) return env;
#ifdef RAGBOX_CONTENT_DIR
  return RAGBOX_CONTENT_DIR;
#else
  return "content";
#endif
}

namespace {

// Built on first use, so it works even when a static initialiser elsewhere asks for a sprite. Hold
// it for every use of Cache().
std::mutex& CacheMutex() {
  static std::mutex m;
  return m;
}
std::map<std::string, std::shared_ptr<Sprite>>& Cache() {
  static std::map<std::string, std::shared_ptr<Sprite>> c;
  return c;
}

// The value of attribute `name` on the root <svg> element, or empty.
std::string RootAttribute(const std::string& svg, const std::string& name) {
  size_t start = svg.find("<svg");
  if (start == std::string::npos) return {};
  // A plain text search, not an XML parse: the tag ends at the first '>', even one inside a quoted
  // value.
  size_t end = svg.find('>', start);
  std::string tag = svg.substr(start, end == std::string::npos ? std::string::npos : end - start);
  size_t pos = 0;
  while ((pos = tag.find(name, pos)) != std::string::npos) {
    // Whitespace must come before the name, so "width" doesn't match inside "stroke-width".
    bool boundary = pos > 0 && (tag[pos - 1] == ' ' || tag[pos - 1] == '\n' || tag[pos - 1] == '\t');
    size_t eq = pos + name.size();
    if (boundary && eq < tag.size() && tag[eq] == '=') {
      char quote = tag[eq + 1];
      size_t close = tag.find(quote, eq + 2);
      if (close != std::string::npos) return tag.substr(eq + 2, close - eq - 2);
    }
    pos = eq;
  }
  return {};
}

// Takes commas or spaces between numbers and stops at the first thing that isn't one: "0 0 32,64"
// gives four values, and a missing attribute gives none.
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

std::shared_ptr<Sprite> Sprite::FromSvg(const std::string& name, const std::string& svgText, std::string* error) {
  auto s = std::make_shared<Sprite>();
  s->name = name;
  s->svg = svgText;
  auto vb = Numbers(RootAttribute(svgText, "viewBox"));
  // Just the width and height of the viewBox count, not its origin. Anything but four numbers with
  // a positive size falls back to the width and height attributes.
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
  // Pixels become world units here: 64 pixels at 32 per unit would make 2.
  s->size = s->pixelSize / s->pixelsPerUnit;
  auto pivot = Numbers(RootAttribute(svgText, "data-pivot"));
  // Pivot and border are optional; a wrong count of numbers leaves the default in place without an
  // error.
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
    err = path + ": " + err;
    return Loaded::Failed;
  }
  s->file = path;
  // Only successes are cached, so a missing or broken file is tried again at the next request.
  Cache()[name] = s;
  out = std::move(s);
  return Loaded::Ok;
}

}  // namespace

std::shared_ptr<Sprite> Sprite::Find(const std::string& name) {
  // Held through the file read, so two threads asking for the same name get one object, at the
  // price of waiting for each other's loads.
  std::lock_guard lock(CacheMutex());
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  std::shared_ptr<Sprite> s;
  std::string err;
  switch (LoadLocked(name, ContentDir() + "/sprites/" + name + ".svg", s, err)) {
    case Loaded::Missing: return nullptr;  // callers report a missing name in their own words
    case Loaded::Failed: Log::Error(err); return nullptr;
    case Loaded::Ok: break;
  }
  return s;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& name, const std::string& path, std::string& error) {
  std::lock_guard lock(CacheMutex());
  // A cached name wins whatever `path` says, including one that Find loaded, so names must be
  // unique across both.
  if (auto it = Cache().find(name); it != Cache().end()) return it->second;
  std::shared_ptr<Sprite> s;
  if (LoadLocked(name, path, s, error) == Loaded::Missing) error = path + ": no such file";
  return s;
}

// Sprites still held elsewhere live on through their shared_ptr, but the next Find makes a new
// object, so old and new pointers for one name differ.
void Sprite::ClearCache() {
  std::lock_guard lock(CacheMutex());
  Cache().clear();
}

}  // namespace eng
