#pragma once
// The ragbox command line.
#include <string>
#include <vector>

#include "app/runner/options.hpp"

namespace eng {

struct ParsedCommandLine {
  AppOptions options;
  bool ok = true;
  bool help = false;   // --help / -h was given: print HelpText() and exit 0
  std::string error;   // when !ok: one line naming the bad argument
};

// argv[0] is the program name and is skipped.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args);  // without the program name
std::string HelpText();

}  // namespace eng
