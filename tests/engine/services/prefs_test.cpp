#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct PrefsTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ragbox-prefs-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    UserData::SetOverride(dir.string());
    PlayerPrefs::ResetForTests();
    Log::Clear();
  }
  void TearDown() override {
    PlayerPrefs::ResetForTests();
    UserData::SetOverride("");
    fs::remove_all(dir);
  }
  std::string ReadAll(const fs::path& p) {
    std::string s;
    UserData::ReadFile(p.string(), s);
    return s;
  }
};

TEST_F(PrefsTest, SaveAndLoadEveryKind) {
  PlayerPrefs::SetInt("tickets", 7);
  PlayerPrefs::SetFloat("volume", 0.25f);
  PlayerPrefs::SetFloat("whole", 2.0f);  // stays a float after the round trip
  PlayerPrefs::SetString("lang", "Russian");
  ASSERT_TRUE(PlayerPrefs::Save());
  EXPECT_TRUE(fs::exists(dir / "prefs.json"));

  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("tickets"), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.25f);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
  EXPECT_EQ(PlayerPrefs::GetString("lang"), "Russian");
  // A key read as another kind gives the default.
  EXPECT_EQ(PlayerPrefs::GetInt("whole", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("tickets", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("missing", 42), 42);
}

TEST_F(PrefsTest, DeleteKeyDeleteAllAndHasKey) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::SetInt("b", 2);
  EXPECT_TRUE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::DeleteKey("a");
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  PlayerPrefs::Save();
  PlayerPrefs::ResetForTests();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_TRUE(PlayerPrefs::HasKey("b"));
  PlayerPrefs::DeleteAll();
  PlayerPrefs::Save();
  PlayerPrefs::ResetForTests();
  EXPECT_FALSE(PlayerPrefs::HasKey("b"));
}

// Saving replaces the file by rename: a reader holding the old file keeps
// reading the old, complete content, and no temporary file is left behind.
TEST_F(PrefsTest, SaveReplacesTheFileAtomically) {
  PlayerPrefs::SetInt("n", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  fs::path file = dir / "prefs.json";
  std::ifstream oldReader(file);
  struct stat before {};
  ASSERT_EQ(::stat(file.c_str(), &before), 0);

  PlayerPrefs::SetInt("n", 2);
  ASSERT_TRUE(PlayerPrefs::Save());
  struct stat after {};
  ASSERT_EQ(::stat(file.c_str(), &after), 0);
  EXPECT_NE(before.st_ino, after.st_ino);
  std::string oldText((std::istreambuf_iterator<char>(oldReader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(nlohmann::json::parse(oldText)["n"], 1);
  EXPECT_EQ(nlohmann::json::parse(ReadAll(file))["n"], 2);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

TEST_F(PrefsTest, CorruptOrOddFileCountsAsEmpty) {
  const char* bodies[] = {"{\"n\": 3,", "[1, 2]", "", "\x01\x02garbage"};
  for (const char* body : bodies) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json") << body;
    PlayerPrefs::ResetForTests();
    EXPECT_FALSE(PlayerPrefs::HasKey("n")) << body;
    EXPECT_EQ(PlayerPrefs::GetInt("n", 9), 9) << body;
  }
  EXPECT_TRUE(Log::Contains("PlayerPrefs"));
  // And the next save writes a good file over the bad one.
  PlayerPrefs::SetInt("n", 4);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("n"), 4);
}

TEST_F(PrefsTest, UnsupportedValuesAreSkippedNotFatal) {
  fs::create_directories(dir);
  std::ofstream(dir / "prefs.json") << R"({"good": 5, "list": [1], "obj": {}, "flag": true})";
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("good"), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey("list"));
  EXPECT_FALSE(PlayerPrefs::HasKey("flag"));
}

TEST(UserDataTest, FlagBeatsEnvBeatsXdg) {
  const char* oldEnv = std::getenv("RAGBOX_DATA_DIR");
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  std::string keepEnv = oldEnv ? oldEnv : "", keepXdg = oldXdg ? oldXdg : "";

  UserData::SetOverride("");
  ::unsetenv("RAGBOX_DATA_DIR");
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  EXPECT_EQ(UserData::Resolve(), "/x/data/ragbox");
  ::unsetenv("XDG_DATA_HOME");
  if (const char* home = std::getenv("HOME")) {
    EXPECT_EQ(UserData::Resolve(), std::string(home) + "/.local/share/ragbox");
  }
  ::setenv("XDG_DATA_HOME", "/x/data", 1);
  ::setenv("RAGBOX_DATA_DIR", "/env/dir", 1);
  EXPECT_EQ(UserData::Resolve(), "/env/dir");
  UserData::SetOverride("/flag/dir");
  EXPECT_EQ(UserData::Resolve(), "/flag/dir");
  UserData::SetOverride("");

  if (oldEnv) ::setenv("RAGBOX_DATA_DIR", keepEnv.c_str(), 1); else ::unsetenv("RAGBOX_DATA_DIR");
  if (oldXdg) ::setenv("XDG_DATA_HOME", keepXdg.c_str(), 1); else ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace eng
