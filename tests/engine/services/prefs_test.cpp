#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/log.hpp"
#include "engine/core/reflect.hpp"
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
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& body) {
    fs::create_directories(dir);
    std::ofstream(dir / "prefs.json", std::ios::binary | std::ios::trunc) << body;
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
  EXPECT_EQ(Json::parse(oldText)["n"], 1);
  EXPECT_EQ(Json::parse(ReadAll(file))["n"], 2);
  EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
}

// A damaged file keeps every value that can still be read, goes aside as
// prefs.json.corrupt-<n> before anything overwrites it, and the log names the
// problem. The readable values are written back at once.
TEST_F(PrefsTest, DamagedFileKeepsTheReadableValuesAndIsKeptAside) {
  struct Row {
    std::string body;
    std::vector<std::string> kept;  // keys expected back, each holding 1
    const char* problem;
  };
  const Row rows[] = {
      {R"({"a": 1, "b": 1, "c": 3)", {"a", "b"}, "cut short"},  // "3" may have been "35"
      {R"({"a": 1, "b": 1, "c)", {"a", "b"}, "cut short"},
      {R"({"a": 1, "big": 1e400, "b": 1})", {"a", "b"}, "key \"big\": 1e400"},
      {R"({"a": 1, "wide": 99999999999, "b": 1})", {"a", "b"}, "key \"wide\": 99999999999 is out of an int's range"},
      {R"({"a": 1, "list": [[[1]]], "b": 1})", {"a", "b"}, "key \"list\" has an unsupported value"},
      {R"({"a": 1} trailing)", {"a"}, "text after the end"},
      {R"([1, 2])", {}, "not a JSON object"},
      {"", {}, "empty"},
      {std::string("{\"a\": 1, \"deep\": ") + std::string(100000, '[') + "}", {"a"}, "cut short"},
  };
  int n = 0;
  for (auto& r : rows) {
    SCOPED_TRACE(r.body.substr(0, 60));
    Write(r.body);
    PlayerPrefs::ResetForTests();
    Log::Clear();
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));  // loads
    for (auto& k : r.kept) EXPECT_EQ(PlayerPrefs::GetInt(k, 0), 1) << k;
    EXPECT_TRUE(Log::Contains(r.problem)) << (Log::Lines().empty() ? "" : Log::Lines().back().text);
    fs::path aside = dir / ("prefs.json.corrupt-" + std::to_string(++n));
    ASSERT_TRUE(fs::exists(aside));
    EXPECT_EQ(ReadAll(aside), r.body);
    EXPECT_TRUE(Log::Contains(aside.string()));
    // The clean file is already there, without the damage.
    Json now = Json::parse(ReadAll(dir / "prefs.json"));
    EXPECT_EQ(now.size(), r.kept.size());
  }
}

// A file that never ends (a link to a device, a pipe) or is far too large is
// not read at all; it is moved aside like any damaged file.
TEST_F(PrefsTest, EndlessOrHugeFileIsRefused) {
  fs::create_directories(dir);
  fs::create_symlink("/dev/zero", dir / "prefs.json");
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("n", 7), 7);
  EXPECT_TRUE(Log::Contains("not a regular file"));
  EXPECT_TRUE(fs::is_symlink(dir / "prefs.json.corrupt-1"));

  Write("{\"n\": \"" + std::string((16u << 20) + 1, 'x') + "\"}");
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetString("n", "none"), "none");
  EXPECT_TRUE(Log::Contains("larger than the 16 MiB limit"));
}

TEST_F(PrefsTest, HundredThousandKeysLoadAndSave) {
  std::string body = "{";
  for (int i = 0; i < 100000; ++i) body += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
  Write(body + "}");
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("k99999", -1), 99999);
  PlayerPrefs::SetInt("k0", -5);
  ASSERT_TRUE(PlayerPrefs::Save());
  PlayerPrefs::ResetForTests();
  EXPECT_EQ(PlayerPrefs::GetInt("k0", 0), -5);
  EXPECT_EQ(PlayerPrefs::GetInt("k50000", 0), 50000);
  EXPECT_FALSE(Log::Contains("PlayerPrefs"));
}

// The preferences write through the same atomic writer as the save store:
// a full disk or a crash before the rename leaves the old file whole.
TEST_F(PrefsTest, FailedWriteKeepsTheOldFile) {
  PlayerPrefs::SetInt("n", 1);
  ASSERT_TRUE(PlayerPrefs::Save());
  const std::string before = ReadAll(dir / "prefs.json");
  for (auto fault : {WriteFault::FailWhileWriting, WriteFault::StopBeforeRename}) {
    PlayerPrefs::SetWriteFaultForTests(fault);
    PlayerPrefs::SetInt("n", 2);
    Log::Clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(Log::Contains("PlayerPrefs: not saved: " + (dir / "prefs.json").string()));
    EXPECT_EQ(ReadAll(dir / "prefs.json"), before);
    PlayerPrefs::ResetForTests();
    EXPECT_EQ(PlayerPrefs::GetInt("n"), 1);
  }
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
