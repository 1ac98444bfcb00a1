#include <gtest/gtest.h>

#include "app/runner/cli.hpp"

namespace eng {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  auto r = ParseCommandLine({"--headless", "--scene", "Level1", "--seed", "42", "--frames", "30", "--size", "800x600",
                             "--input", "in.json", "--dump=out.json", "--screenshot", "s.png", "--data-dir", "/tmp/d",
                             "--fullscreen", "--service", "ads=nofill", "--service=remote=throttled"});
  ASSERT_TRUE(r.ok) << r.error;
  const AppOptions& o = r.options;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.scene, "Level1");
  EXPECT_EQ(o.seed, 42u);
  EXPECT_EQ(o.frames, 30);
  EXPECT_FALSE(o.seconds);
  EXPECT_EQ(o.width, 800);
  EXPECT_EQ(o.height, 600);
  EXPECT_TRUE(o.sizeGiven);
  EXPECT_EQ(o.inputScript, "in.json");
  EXPECT_EQ(o.dumpPath, "out.json");
  EXPECT_EQ(o.screenshotPath, "s.png");
  EXPECT_EQ(o.dataDir, "/tmp/d");
  EXPECT_TRUE(o.fullscreen);
  using Mode = std::pair<std::string, std::string>;
  EXPECT_EQ(o.services, (std::vector<Mode>{{"ads", "nofill"}, {"remote", "throttled"}}));
}

TEST(CommandLine, DefaultsAndHelp) {
  auto r = ParseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.scene, "Game");
  EXPECT_FALSE(r.options.headless);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  std::string help = HelpText();
  for (const char* opt : {"--headless", "--scene", "--seed", "--frames", "--seconds", "--size", "--input", "--dump",
                          "--screenshot", "--data-dir", "--service", "--fullscreen", "--windowed", "RAGBOX_DATA_DIR", "XDG_DATA_HOME"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
  struct Row {
    std::vector<std::string> args;
    const char* error;
  };
  const Row rows[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--scene"}, "--scene needs a scene name"},
      {{"--frames", "ten"}, "--frames: \"ten\""},
      {{"--frames", "-3"}, "--frames: \"-3\""},
      {{"--seconds", "abc"}, "--seconds: \"abc\""},
      {{"--seconds", "-1"}, "--seconds: \"-1\""},
      {{"--seed", "1.5"}, "--seed: \"1.5\""},
      {{"--size", "800"}, "--size: \"800\""},
      {{"--size", "0x600"}, "--size: \"0x600\""},
      {{"--size", "800x"}, "--size: \"800x\""},
      {{"--frames", "3", "--seconds", "1"}, "--frames and --seconds exclude each other"},
      {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--dump"}, "--dump needs a file name"},
      {{"--service", "ads"}, "--service needs NAME=MODE"},
      {{"--service", "=fill"}, "--service needs NAME=MODE"},
      {{"--service", "ads="}, "--service needs NAME=MODE"},
      {{"--scene", "--headless"}, "--scene needs a scene name"},
  };
  for (auto& r : rows) {
    auto p = ParseCommandLine(r.args);
    EXPECT_FALSE(p.ok) << r.error;
    EXPECT_NE(p.error.find(r.error), std::string::npos) << "got: " << p.error;
  }
}

}  // namespace
}  // namespace eng
