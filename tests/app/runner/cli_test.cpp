/*
 * Checks how a list of command-line words becomes an AppOptions, or an error sentence that names
 * the option at fault. The tests go straight through ParseCommandLine, which hands back the
 * options, an ok flag, a help flag and the error text together, so no window or world is needed.
 * Several limits appear twice, as the largest accepted value in one test and as the first refused
 * value in another, and the two have to move together.
 */
#include <gtest/gtest.h>

#include "app/runner/cli.hpp"
#include "app/runner/headless.hpp"
#include "engine/services/calendar.hpp"

namespace eng {
namespace {

TEST(CommandLine, ParsesEveryOption) {
  // Both spellings of a value are mixed here, a separate word and the part after "=". In
  // "--service=remote=throttled" only the first "=" ends the option, which leaves
  // "remote=throttled" to be split again into name and mode.
  auto r = ParseCommandLine({"--headless", "--scene", "Level1", "--seed", "42", "--frames", "30", "--size", "800x600",
                             "--input", "in.json", "--dump=out.json", "--screenshot", "s.png", "--data-dir", "/tmp/d",
                             "--fullscreen", "--service", "ads=nofill", "--service=remote=throttled", "--item-cap", "200",
                             "--device-model", "iPhone10,3"});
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
  EXPECT_EQ(o.deviceModel, "iPhone10,3");
  using Mode = std::pair<std::string, std::string>;
  // Repeated --service options add up in the order they were given; the second does not replace
  // the first.
  EXPECT_EQ(o.services, (std::vector<Mode>{{"ads", "nofill"}, {"remote", "throttled"}}));
  EXPECT_EQ(o.itemCap, 200);
}

TEST(CommandLine, DefaultsAndHelp) {
  auto r = ParseCommandLine(std::vector<std::string>{});
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.options.scene, "Game");
  EXPECT_FALSE(r.options.headless);
  EXPECT_TRUE(ParseCommandLine({"--help"}).help);
  std::string help = HelpText();
  // The last two entries are environment variables, and the help has to mention them as well. A
  // new option belongs in this list, or its missing help goes unnoticed.
  for (const char* opt : {"--headless", "--scene", "--seed", "--frames", "--seconds", "--size", "--input", "--dump",
                          "--screenshot", "--data-dir", "--service", "--item-cap", "--device-model", "--fullscreen", "--windowed", "RAGBOX_DATA_DIR", "XDG_DATA_HOME"})
    EXPECT_NE(help.find(opt), std::string::npos) << opt;
}

TEST(CommandLine, BoundsAreInclusiveAndFramesAndSecondsShareOne) {
  auto p = ParseCommandLine({"--seed", "18446744073709551615", "--size", "8192x8192", "--seconds", "2000000"});
  ASSERT_TRUE(p.ok) << p.error;
  EXPECT_EQ(p.options.seed, UINT64_MAX);
  EXPECT_EQ(p.options.width, 8192);
  // A second is 50 frames, so 2000000 seconds come to 100000000 frames, exactly the limit. The
  // 0.02 seconds added in the next check make one frame more, and the answer is -1 instead of a
  // count.
  EXPECT_EQ(FramesForSeconds(*p.options.seconds), kMaxFrames);
  EXPECT_EQ(FramesForSeconds(2000000.02), -1);
  EXPECT_TRUE(ParseCommandLine({"--frames", "100000000"}).ok);
  // One bound, one sentence: only the option and the value differ.
  std::string frames = ParseCommandLine({"--frames", "x"}).error, seconds = ParseCommandLine({"--seconds", "x"}).error;
  // Cutting from " is not" drops the option and the value. If the phrase were missing, find would
  // give npos and substr would throw, so the test cannot pass by comparing nothing.
  EXPECT_EQ(frames.substr(frames.find(" is not")), seconds.substr(seconds.find(" is not")));
}

TEST(CommandLine, BadArgumentsNameTheProblem) {
  struct Row {
    std::vector<std::string> args;
    const char* error;
  };
  // "0x10" and "inf" are forms that strtod reads as numbers, yet they must be refused here. A word
  // starting with two dashes is not taken as a value, as in "--scene --headless", while "-3" is
  // taken and then refused as a number. 42949673 seconds would be 2147483650 frames, 3 past the
  // largest 32-bit int.
  const Row rows[] = {
      {{"--bogus"}, "unknown argument \"--bogus\""},
      {{"--scene"}, "--scene needs a scene name"},
      {{"--frames", "ten"}, "--frames: \"ten\""},
      {{"--frames", "-3"}, "--frames: \"-3\""},
      {{"--seconds", "abc"}, "--seconds: \"abc\""},
      {{"--seconds", "-1"}, "--seconds: \"-1\""},
      {{"--seconds", "0x10"}, "--seconds: \"0x10\""},
      {{"--seconds", "inf"}, "--seconds: \"inf\""},
      {{"--seed", "1.5"}, "--seed: \"1.5\""},
      {{"--size", "800"}, "--size: \"800\""},
      {{"--size", "0x600"}, "--size: \"0x600\""},
      {{"--size", "800x"}, "--size: \"800x\""},
      {{"--frames", "3", "--seconds", "1"}, "--frames and --seconds exclude each other"},
      {{"--fullscreen", "--windowed"}, "--fullscreen and --windowed exclude each other"},
      {{"--replay", "a.json", "--input", "b.json"}, "--replay and --input exclude each other"},
      {{"--record", "a.json", "--headless"}, "--record records a window session"},
      {{"--record", "a.json", "--replay", "b.json"}, "--record records a window session"},
      {{"--headless=yes"}, "--headless takes no value"},
      {{"--dump"}, "--dump needs a file name"},
      {{"--service", "ads"}, "--service needs NAME=MODE"},
      {{"--item-cap", "0"}, "--item-cap: \"0\" is not a whole number from 1 to 10000"},
      {{"--item-cap"}, "--item-cap needs a whole number from 1 to 10000"},
      {{"--device-model"}, "--device-model needs a model name"},
      {{"--service", "=fill"}, "--service needs NAME=MODE"},
      {{"--service", "ads="}, "--service needs NAME=MODE"},
      {{"--scene", "--headless"}, "--scene needs a scene name"},
      // Past the bounds: these used to wrap, vanish to 0 frames or ask for gigabytes.
      {{"--seconds", "42949673"}, "--seconds: \"42949673\" is not a run length from 0 to 100000000 frames"},
      {{"--seconds", "1e300"}, "--seconds: \"1e300\" is not a run length from 0 to 100000000 frames"},
      {{"--frames", "100000001"}, "--frames: \"100000001\" is not a run length from 0 to 100000000 frames"},
      {{"--size", "16384x16384"}, "--size: \"16384x16384\" is not WIDTHxHEIGHT with sides from 1 to 8192"},
      {{"--seed", "18446744073709551616"}, "--seed: \"18446744073709551616\" is not a whole number from 0 to"},
      {{"--seed", "-1"}, "--seed: \"-1\""},
  };
  for (auto& r : rows) {
    auto p = ParseCommandLine(r.args);
    EXPECT_FALSE(p.ok) << r.error;
    EXPECT_NE(p.error.find(r.error), std::string::npos) << "got: " << p.error;
  }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(CommandLine, ClockIsALocalDateAndTime) {
  auto r = ParseCommandLine({"--clock", "2027-01-04T12:00:00"});
  ASSERT_TRUE(r.ok) << r.error;
  DateTime local{};
  local.year = 2027, local.month = 1, local.day = 4, local.hour = 12;
  // The expected value goes through the calendar's own local conversion, so the check holds in
  // whatever time zone the test runs.
  EXPECT_EQ(r.options.clockStartMs, Calendar::UnixMillisOfLocal(local));
  EXPECT_NE(HelpText().find("--clock"), std::string::npos);
  // 2027 is not a leap year, so the first entry has the right shape but names no real day; the
  // last is a real day without a time.
  for (const char* bad : {"2027-02-29T00:00:00", "tomorrow", "2027-01-04"}) {
    auto b = ParseCommandLine({"--clock", bad});
    EXPECT_FALSE(b.ok) << bad;
    EXPECT_NE(b.error.find("YYYY-MM-DDTHH:MM:SS"), std::string::npos) << b.error;
  }
  EXPECT_FALSE(ParseCommandLine({"--clock"}).ok);
}

}  // namespace
}  // namespace eng
