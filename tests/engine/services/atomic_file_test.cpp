// The atomic writer against names planted in its folder beforehand.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/services/atomic_file.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct AtomicFileTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ragbox-atomic-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  size_t Entries() {
    size_t n = 0;
    for ([[maybe_unused]] auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }
};

// A link at the old fixed temporary name, or at the target itself, never
// makes a write land in the file it leads to.
TEST_F(AtomicFileTest, APlantedLinkNeverRedirectsTheWrite) {
  const fs::path victim = dir / "victim.txt", file = dir / "data.json";
  std::ofstream(victim) << "victim";
  fs::create_symlink(victim, TemporaryPathFor(file.string()));
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(file.string(), "one", error)) << error;
  EXPECT_EQ(ReadAll(victim), "victim");
  EXPECT_EQ(ReadAll(file), "one");
  // A link as the target is replaced by the file, not written through.
  const fs::path linked = dir / "thumb.png";
  fs::create_symlink(victim, linked);
  ASSERT_TRUE(WriteFileAtomically(linked.string(), "two", error)) << error;
  EXPECT_EQ(ReadAll(victim), "victim");
  EXPECT_FALSE(fs::is_symlink(linked));
  EXPECT_EQ(ReadAll(linked), "two");
  EXPECT_EQ(Entries(), 4u) << "a write leaves no temporary behind";
}

// Each write has a temporary of its own; a crash's leftovers go at the next
// start, and nothing the writer does not name so.
TEST_F(AtomicFileTest, InterruptedWritesLeaveOwnTemporariesThatStartRemoves) {
  const fs::path file = dir / "data.json";
  std::string error;
  EXPECT_FALSE(WriteFileAtomically(file.string(), "a", error, WriteFault::StopBeforeRename));
  EXPECT_FALSE(WriteFileAtomically(file.string(), "b", error, WriteFault::StopBeforeRename));
  EXPECT_EQ(Entries(), 2u) << "two interrupted writes, two temporaries";
  for (auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().string().rfind(TemporaryPathFor(file.string()) + "-", 0), 0u) << e.path();
  std::ofstream(dir / "notes.tmp") << "mine";
  fs::create_directories(dir / "old.json.tmp");
  EXPECT_EQ(RemoveStaleTemporaries(dir.string()), 2u);
  EXPECT_TRUE(fs::exists(dir / "notes.tmp"));
  EXPECT_TRUE(fs::is_directory(dir / "old.json.tmp"));
  EXPECT_FALSE(fs::exists(file));
}

}  // namespace
}  // namespace eng
