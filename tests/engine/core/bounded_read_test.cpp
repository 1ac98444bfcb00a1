/*
 * Tests two things that loading relies on: JSON objects that keep their insertion order and stay
 * correct at large sizes, and readers that turn down input past a limit. Texts are generated to
 * sit right at a bound and just past it, so a limit that is off by one shows. The file tests work
 * in a temporary folder of their own, which also holds a device link, a pipe and a directory.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/bounded_read.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Deep(3) is [[[]]], so the number given is exactly the nesting depth.
std::string Deep(int depth) { return std::string(static_cast<size_t>(depth), '[') + std::string(static_cast<size_t>(depth), ']'); }

std::string ManyKeys(int n) {
  std::string s = "{";
  // Each key carries its own number as its value, k7 being 7, so a look-up that lands on the wrong
  // member is noticed.
  for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  return s + "}";
}

TEST(JsonObject, KeepsInsertionOrderAndFindsEveryKeyOfALargeObject) {
  Json j = Json::parse(ManyKeys(100000));
  ASSERT_EQ(j.size(), 100000u);
  int i = 0;
  for (auto& [k, v] : j.items()) {
    ASSERT_EQ(k, "k" + std::to_string(i)) << "order kept";
    // The counter moves on here, after the key check above has used it.
    ASSERT_EQ(v, i++);
  }
  // Samples about a hundred keys spread over the object instead of asking for all 100,000.
  for (int k = 0; k < 100000; k += 997) EXPECT_EQ(j["k" + std::to_string(k)], k);
  EXPECT_FALSE(j.contains("k100000"));

  // An erase in the middle moves the later members down; the index follows.
  j.erase("k5");
  EXPECT_FALSE(j.contains("k5"));
  EXPECT_EQ(j["k6"], 6);
  EXPECT_EQ(j["k99999"], 99999);
  j["k5"] = -5;  // back at the end
  EXPECT_EQ(j.items().begin().key(), "k0");
  EXPECT_EQ((--j.end()).key(), "k5");

  Json copy = j;
  EXPECT_EQ(copy, j);
  // A copy shares nothing with its source: changing k7 here leaves 7 in j.
  copy["k7"] = 0;
  EXPECT_NE(copy, j);
  EXPECT_EQ(j["k7"], 7);
}

TEST(JsonObject, SmallObjectsBehaveAlike) {
  // Across the size where the index starts, inserts, look-ups and erases agree.
  Json j = Json::object();
  for (int i = 0; i < 40; ++i) {
    j["n" + std::to_string(i)] = i;
    // Looks up the earlier keys again after each insert, so a mistake at the size where the index
    // starts shows at once.
    for (int k = 0; k <= i; ++k) ASSERT_EQ(j["n" + std::to_string(k)], k);
  }
  // Takes out the odd numbers from 39 down to 1, which leaves the 20 even ones in their old order.
  for (int i = 39; i >= 0; i -= 2) j.erase("n" + std::to_string(i));
  EXPECT_EQ(j.size(), 20u);
  for (int i = 0; i < 40; ++i) EXPECT_EQ(j.contains("n" + std::to_string(i)), i % 2 == 0) << i;
  EXPECT_EQ(j.dump().substr(0, 16), R"({"n0":0,"n2":2,")");
  // Clearing must empty the index along with the members, or the insert below could meet stale
  // entries.
  j.clear();
  EXPECT_TRUE(j.empty());
  j["x"] = 1;
  EXPECT_EQ(j.dump(), R"({"x":1})");
}

TEST(BoundedJson, PastABoundIsAnErrorNamingTheTextAndTheBound) {
  struct Row {
    std::string text;
    const char* error;  // empty: accepted
  };
  // Depth 64 and 100 keys are still accepted, one more of either is not. The number 1e400 is too
  // large for a double and counts as malformed.
  const Row rows[] = {
      {Deep(64), ""},
      {Deep(65), "doc: nested deeper than 64 levels"},
      {"{\"a\":" + Deep(100000) + "}", "doc: nested deeper than 64 levels"},
      {"[\"" + std::string(1000, '[') + "\"]", ""},  // brackets inside a string are text
      {"[\"\\\"[[[[\"]", ""},                          // so are those after an escaped quote
      {ManyKeys(100), ""},
      {ManyKeys(101), "doc: more than 100 keys"},
      {"[1e400]", "doc: malformed JSON"},
      {"{\"a\":", "doc: malformed JSON"},
  };
  ReadLimits limits;  // the default depth; few keys, to keep the test quick
  limits.maxKeys = 100;
  for (auto& r : rows) {
    SCOPED_TRACE(r.text.substr(0, 40));
    Json j;
    std::string error;
    bool ok = ParseJsonBounded(r.text, "doc", j, error, limits);
    EXPECT_EQ(ok, *r.error == 0) << error;
    if (*r.error) {
      // Checks for a prefix, so the parser may add details after the expected words.
      EXPECT_EQ(error.rfind(r.error, 0), 0u) << error;
    }
  }
}

struct BoundedFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ragbox-bounded-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST_F(BoundedFileTest, OnlyRegularFilesWithinTheSizeAreRead) {
  ReadLimits small;
  small.maxBytes = 1024;
  // The limit is inclusive: 1024 bytes pass and 1025 do not.
  std::ofstream(dir / "ok.json") << std::string(1024, ' ');
  std::ofstream(dir / "big.json") << std::string(1025, ' ');
  // The link is followed to a device that delivers bytes without end, so reading until the end of
  // the file would never finish.
  fs::create_symlink("/dev/zero", dir / "endless.json");
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  fs::create_directories(dir / "folder.json");

  struct Row {
    const char* name;
    ReadResult result;
    const char* error;
  };
  // A missing file has its own result, apart from Failed, so a caller can tell absence from a file
  // it must not read.
  const Row rows[] = {
      {"ok.json", ReadResult::Ok, ""},
      {"missing.json", ReadResult::Missing, ""},
      {"big.json", ReadResult::Failed, "larger than the 1 KiB limit"},
      {"endless.json", ReadResult::Failed, "not a regular file"},
      {"pipe.json", ReadResult::Failed, "not a regular file"},  // would wait for a writer forever
      {"folder.json", ReadResult::Failed, "not a regular file"},
  };
  for (auto& r : rows) {
    SCOPED_TRACE(r.name);
    std::string path = (dir / r.name).string(), text, error;
    EXPECT_EQ(ReadFileBounded(path, text, error, small), r.result);
    if (r.result == ReadResult::Failed) {
      EXPECT_EQ(error, path + ": " + r.error);
    }
  }
}

}  // namespace
}  // namespace eng
