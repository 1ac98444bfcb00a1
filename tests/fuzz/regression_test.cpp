// Every input the fuzzers once crashed on (regressions/<target>/) and every
// seed (corpus/<target>/) goes through the same entry function again, in the
// normal build and under the sanitizers. A file that is not taken must be
// turned down with an error that says why, never with a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/log.hpp"
#include "tests/fuzz/entries.hpp"

namespace fs = std::filesystem;

namespace fuzz {
// Test names carry the target; keep gtest from printing the struct's bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
}  // namespace fuzz

namespace {

std::vector<fs::path> FilesIn(const fs::path& dir) {
  std::vector<fs::path> files;
  std::error_code ec;
  for (auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class Inputs : public ::testing::TestWithParam<fuzz::Target> {};

TEST_P(Inputs, AreReadWithoutCrashing) {
  const fuzz::Target& target = GetParam();
  size_t count = 0;
  const fs::path here(RAGBOX_FUZZ_DIR);
  // Stored crash inputs, our own seeds, and the real files a corpus' .seeds names.
  std::vector<fs::path> dirs = {here / "regressions" / target.name, here / "corpus" / target.name};
  std::ifstream seeds(here / "corpus" / target.name / ".seeds");
  for (std::string line; std::getline(seeds, line);)
    if (!line.empty()) dirs.push_back(here.parent_path().parent_path() / line);
  for (const fs::path& dir : dirs) {
    for (const fs::path& file : FilesIn(dir)) {
      SCOPED_TRACE(file.string());
      eng::Log::Clear();
      fuzz::Outcome o = target.run(Slurp(file));
      if (!o.accepted) {
        EXPECT_FALSE(o.errors.empty()) << "turned down without saying why";
      }
      for (auto& e : o.errors) EXPECT_FALSE(e.empty());
      ++count;
    }
  }
  EXPECT_GT(count, 0u) << "no seed for " << target.name;
}

INSTANTIATE_TEST_SUITE_P(Fuzz, Inputs, ::testing::ValuesIn(fuzz::Targets()),
                         [](const ::testing::TestParamInfo<fuzz::Target>& info) { return std::string(info.param.name); });

}  // namespace
