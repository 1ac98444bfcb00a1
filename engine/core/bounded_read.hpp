#pragma once
// The one way the game reads a file it did not write itself in this run
// (the save, the preferences, the window state, templates, scenes, input
// scripts, sprites): never more than a few megabytes, only regular files
// (a link to /dev/zero or a pipe would never end), and JSON no deeper and
// with no more keys than the loaders can take without running out of stack
// or time. Anything past a bound is an error naming the file and the bound,
// which each loader turns into its usual "damaged file" path.
//
//   eng::Json j;
//   std::string error;
//   if (!eng::ReadJsonFileBounded(path, j, error)) Log::Error(error);  // "<path>: nested deeper than 64 levels"
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/core/reflect.hpp"

namespace eng {

struct ReadLimits {
  size_t maxBytes = 16u << 20;
  // Loaders walk documents recursively; the deepest real file nests 16 levels.
  int maxDepth = 64;
  // Object members over the whole file.
  size_t maxKeys = 250000;
};

enum class ReadResult {
  Ok,
  Missing,  // no such file: usually a first run, not an error
  Failed,   // exists but is past a bound, not a regular file or cannot be read
};

// The whole file, within `limits.maxBytes`. `error` starts with `path`.
ReadResult ReadFileBounded(const std::string& path, std::string& text, std::string& error,
                           const ReadLimits& limits = {});

// Checks the nesting depth and the number of object members of JSON text
// without building anything (a cheap scan; strings are skipped). `name` opens
// the error. Malformed text may pass: the parser reports that.
bool CheckJsonBounds(std::string_view text, const std::string& name, std::string& error,
                     const ReadLimits& limits = {});

// Parses JSON text within the limits; never throws. Errors start with `name`.
bool ParseJsonBounded(std::string_view text, const std::string& name, Json& out, std::string& error,
                      const ReadLimits& limits = {});

// ReadFileBounded then ParseJsonBounded.
ReadResult ReadJsonFileBounded(const std::string& path, Json& out, std::string& error, const ReadLimits& limits = {});

// Whether `path` is `root` or below it, compared by whole path elements
// (both already canonical: "/a/bc" is not below "/a/b").
bool PathWithin(const std::filesystem::path& path, const std::filesystem::path& root);
// Whether the file `path` names, links followed, lies within `folder`, links
// followed too: how the player's folders (mods, saves) keep out anything a
// link would bring in from elsewhere on the machine.
bool ResolvesWithin(const std::string& path, const std::string& folder);

// "16 MiB", "512 KiB", "100 bytes": bounds in errors read as people say them.
std::string ByteSize(size_t bytes);

}  // namespace eng
