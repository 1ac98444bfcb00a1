// The executable's whole path, in process: command line, content loading,
// frames, input script and the dump file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/content.hpp"
#include "engine/core/log.hpp"
#include "app/runner/app_main.hpp"
#include "engine/services/user_data.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

TEST(AppEndToEnd, HeadlessRunOfAFixtureSceneWritesTheDump) {
  // The content root belongs to the process, not to this test, so the old value is kept here and
  // put back at the end for tests that run later.
  std::string previousRoot = content::Root();
  content::SetRoot(RAGBOX_RUNNER_FIXTURES "/content");
  // The process id in the folder name keeps test processes that run at the same time out of each
  // other's files.
  fs::path dir = fs::temp_directory_path() / ("ragbox-e2e-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string dump = (dir / "out.json").string();
  std::string data = (dir / "data").string();
  const char* argv[] = {"ragbox", "--headless", "--scene", "Tiny", "--frames", "30", "--dump", dump.c_str(),
                        "--data-dir", data.c_str()};
  Log::Clear();
  EXPECT_EQ(RagboxMain(static_cast<int>(std::size(argv)), argv), 0);

  std::ifstream in(dump);
  ASSERT_TRUE(in) << dump;
  Json j = Json::parse(in);
  EXPECT_EQ(j["scene"], "Tiny");
  EXPECT_EQ(j["frame"], 30);
  // Objects are indexed by path so the checks do not depend on their order in the dump. The count
  // checks must come first, because operator[] would insert a null entry for an absent path.
  std::map<std::string, Json> byPath;
  for (auto& o : j["objects"]) byPath[o["path"].get<std::string>()] = o;
  ASSERT_TRUE(byPath.count("Main Camera"));
  ASSERT_TRUE(byPath.count("Holder"));
  ASSERT_TRUE(byPath.count("Holder/Child"));
  EXPECT_EQ(byPath["Main Camera"]["tag"], "MainCamera");
  EXPECT_EQ(byPath["Main Camera"]["components"][0]["fields"]["orthographicSize"], 6.0f);
  EXPECT_EQ(byPath["Holder/Child"]["active"], false);
  // With cos 30 = 0.866 and sin 30 = 0.5 the expected point is about (2.732, 3).
  auto& pos = byPath["Holder/Child"]["transform"]["position"];  // (1, 2) + rotate30((2, 0))
  EXPECT_NEAR(pos[0].get<float>(), 1 + 2 * std::cos(30 * kDeg2Rad), 1e-4f);
  EXPECT_NEAR(pos[1].get<float>(), 2 + 2 * std::sin(30 * kDeg2Rad), 1e-4f);
  EXPECT_NEAR(byPath["Holder"]["transform"]["rotation"].get<float>(), 30, 1e-4f);
  bool ranLine = false;
  for (auto& l : j["log"]) ranLine |= l.get<std::string>().find("headless: scene \"Tiny\", 30 frames") != std::string::npos;
  EXPECT_TRUE(ranLine);

  // The run pointed the user data folder into dir through --data-dir, so the override is replaced
  // before dir is deleted.
  UserData::SetOverride("");
  content::SetRoot(previousRoot);
  fs::remove_all(dir);
}

TEST(AppEndToEnd, BadCommandLineExitsWithOne) {
  const char* argv[] = {"ragbox", "--frames", "x"};
  EXPECT_EQ(RagboxMain(3, argv), 1);
  // Asking for help is not a mistake, so it ends with 0 where the bad frame count above ends with
  // 1.
  const char* help[] = {"ragbox", "--help"};
  EXPECT_EQ(RagboxMain(2, help), 0);
}

}  // namespace
}  // namespace eng
