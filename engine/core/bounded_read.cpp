/*
 * Reads files and JSON text under fixed limits, so that oversized or over-nested input ends in an
 * error message instead of exhausting memory or stack. A JSON file passes through in stages: file
 * type and size, a bounded read, a scan of the raw text for depth and keys, and only then the
 * parser. Each stage stops at its first failure, and the caller's output is assigned only on
 * success. The path helpers at the end are separate and compare canonical paths element by
 * element.
 */
#include "engine/core/bounded_read.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace eng {
namespace fs = std::filesystem;

// Uses a larger unit only when it divides evenly, so the printed bound is exact: 1048576 gives "1
// MiB", but 1536 stays "1536 bytes".
std::string ByteSize(size_t bytes) {
  if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

ReadResult ReadFileBounded(const std::string& path, std::string& text, std::string& error, const ReadLimits& limits) {
  std::error_code ec;
  // Asked before opening: opening a pipe for reading waits for a writer.
  fs::file_status st = fs::status(path, ec);
  if (ec || !fs::exists(st)) {
    if (ec && ec != std::errc::no_such_file_or_directory) {
      error = path + ": cannot be read: " + ec.message();
      return ReadResult::Failed;
    }
    // `error` is left untouched here, so callers must tell a missing file by the result and not by
    // the text.
    return ReadResult::Missing;
  }
  if (!fs::is_regular_file(st)) {
    error = path + ": not a regular file";
    return ReadResult::Failed;
  }
  const std::string tooLarge = path + ": larger than the " + ByteSize(limits.maxBytes) + " limit";
  // Only an early way out that spares reading a huge file; if the size cannot be had, the loop
  // below still enforces the bound.
  uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > limits.maxBytes) {
    error = tooLarge;
    return ReadResult::Failed;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return ReadResult::Failed;
  }
  // Read in pieces up to one byte past the bound: the file may grow while we read.
  std::string out;
  char buf[64 * 1024];
  while (in) {
    in.read(buf, sizeof buf);
    std::streamsize n = in.gcount();
    if (n <= 0) break;
    // Tested before appending, so `out` never grows past the bound; a file of exactly `maxBytes`
    // passes.
    if (out.size() + static_cast<size_t>(n) > limits.maxBytes) {
      error = tooLarge;
      return ReadResult::Failed;
    }
    out.append(buf, static_cast<size_t>(n));
  }
  if (in.bad()) {
    error = path + ": cannot be read: " + std::strerror(errno);
    return ReadResult::Failed;
  }
  text = std::move(out);
  return ReadResult::Ok;
}

bool CheckJsonBounds(std::string_view text, const std::string& name, std::string& error, const ReadLimits& limits) {
  int depth = 0;
  size_t keys = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      // Steps over the escaped character, so that \" does not end the string and brackets or
      // colons after it are not counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
      continue;
    }
    switch (c) {
      case '"': inString = true; break;
      case '{':
      case '[':
        // Closing brackets lower the depth again, so siblings do not add up: with a limit of 64,
        // the 65th bracket open at once fails.
        if (++depth > limits.maxDepth) {
          error = name + ": nested deeper than " + std::to_string(limits.maxDepth) + " levels";
          return false;
        }
        break;
      case '}':
      case ']': --depth; break;
      case ':':
        // Outside strings a colon only ever follows a member's name.
        if (++keys > limits.maxKeys) {
          error = name + ": more than " + std::to_string(limits.maxKeys) + " keys";
          return false;
        }
        break;
      default: break;
    }
  }
  return true;
}

bool ParseJsonBounded(std::string_view text, const std::string& name, Json& out, std::string& error,
                      const ReadLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = name + ": larger than the " + ByteSize(limits.maxBytes) + " limit";
    return false;
  }
  // Must come before the parse, which would otherwise build the whole tree first.
  if (!CheckJsonBounds(text, name, error, limits)) return false;
  try {
    out = Json::parse(text);
  } catch (const Json::exception& e) {
    // The library's message carries the line and column. Not only parse_error:
    // a number too large for a double is an out_of_range error.
    error = name + ": malformed JSON: " + e.what();
    return false;
  }
  return true;
}

ReadResult ReadJsonFileBounded(const std::string& path, Json& out, std::string& error, const ReadLimits& limits) {
  std::string text;
  ReadResult r = ReadFileBounded(path, text, error, limits);
  if (r != ReadResult::Ok) return r;
  return ParseJsonBounded(text, path, out, error, limits) ? ReadResult::Ok : ReadResult::Failed;
}

bool PathWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
  auto r = root.begin(), q = path.begin();
  // Equal paths count as within; a path that runs out first, such as /a against root /a/b, does
  // not.
  for (; r != root.end(); ++r, ++q)
    if (q == path.end() || *q != *r) return false;
  return true;
}

bool ResolvesWithin(const std::string& path, const std::string& folder) {
  std::error_code ec;
  // The weak form accepts a path whose last parts do not exist yet. Failure to resolve either side
  // counts as outside.
  std::filesystem::path root = std::filesystem::weakly_canonical(folder, ec);
  if (ec) return false;
  std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
  return !ec && PathWithin(real, root);
}

}  // namespace eng
