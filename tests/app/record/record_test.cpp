// A window session recorded mid-way, replayed headless by the executable,
// ends in the state the live session ended in; broken recordings are refused
// with the file, the event and its line named.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "app/runner/cli.hpp"
#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "app/runner/recorder.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/services/device.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/recording.hpp"
#include "engine/services/user_data.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/items/explosives.hpp"
#include "platform/backend.hpp"
#include "platform/null/null_backend.hpp"

namespace eng {
namespace {

namespace fs = std::filesystem;

struct RecordTest : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    dir = fs::temp_directory_path() / ("ragbox-record-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Log::Clear();
  }
  void TearDown() override {
    FinishWindowedRun();
    UserData::SetOverride("");
    PlayerPrefs::ResetForTests();
    fs::remove_all(dir);
  }
  static Json Read(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
  }
};

// What the desktop front end does with each drawn frame, on a clock that
// ticks unevenly: the session hook, the pacer, events read only when a step
// follows, then the steps.
struct FrontEnd {
  World& world;
  AppOptions& options;
  platform::FramePacer pacer;
  std::vector<std::function<void(InputSystem&)>> pending;
  std::string note;
  size_t tick = 0;
  void Draw(std::function<void(InputSystem&)> events = {}) {
    static const double kTicks[] = {0.007, 0.016, 0.033, 0.011, 0.024, 0.05, 0.017};
    double real = kTicks[tick++ % std::size(kTicks)];
    if (events) pending.push_back(std::move(events));
    platform::SessionFrame frame = options.session(world);
    if (!frame.note.empty()) note = frame.note;
    bool paced = frame.paced;
    int steps = pacer.Steps(paced, real, options.scriptFrameSeconds);
    if (steps > 0) {
      for (auto& e : pending) e(*InputSystem::Of(world));
      pending.clear();
    }
    for (int i = 0; i < steps; ++i) world.Frame(paced ? options.scriptFrameSeconds : static_cast<float>(real));
  }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) Draw();
  }
  void Tap(Vec2 screen) {
    Draw([screen](InputSystem& in) { in.PointerDown(screen); });
    Draw([screen](InputSystem& in) { in.PointerUp(screen); });
    Run(3);
  }
  Vec2 Ui(const std::string& path) {
    Object* o = world.FindByPath(path);
    EXPECT_NE(o, nullptr) << path;
    Rect r = o ? o->GetComponent<RectTransform>()->screenRect() : Rect{};
    return {r.x + r.w / 2, r.y + r.h / 2};
  }
  Vec2 At(Vec2 w) { return Camera::main()->WorldToScreenPoint(Vec3(w, 0)).xy(); }
};

// The first difference between two dumps, as a path into them.
std::string FirstDifference(const Json& a, const Json& b, const std::string& at = "") {
  if (a.type() != b.type()) return at + ": " + a.dump() + " vs " + b.dump();
  if (a.is_object()) {
    for (auto& [k, v] : a.items()) {
      if (!b.contains(k)) return at + "/" + k + ": missing in the replay";
      if (auto d = FirstDifference(v, b[k], at + "/" + k); !d.empty()) return d;
    }
    return a.size() == b.size() ? "" : at + ": the replay has more keys";
  }
  if (a.is_array()) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      std::string name = a[i].is_object() && a[i].contains("path") ? a[i]["path"].get<std::string>() : std::to_string(i);
      if (auto d = FirstDifference(a[i], b[i], at + "[" + name + "]"); !d.empty()) return d;
    }
    return a.size() == b.size() ? "" : at + ": " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) + " items";
  }
  return a == b ? "" : at + ": " + a.dump() + " vs " + b.dump();
}

TEST_F(RecordTest, AMidSessionRecordingOfATntBlastReplaysHeadlessToTheSameState) {
  // A mod adds a page to the item bar: a replay without it would lay the bar out otherwise.
  fs::create_directories(dir / "data" / "mods");
  fs::copy(fs::path(RAGBOX_SOURCE_DIR) / "examples/mods/rubber_duck", dir / "data" / "mods" / "rubber_duck");
  // So does a save, which the session might load.
  fs::create_directories(dir / "data" / "saves");
  std::ofstream(dir / "data" / "saves" / "Песочница 1.json") << R"({"format": 1, "items": []})";
  AppOptions o;
  o.dataDir = (dir / "data").string();
  o.seed = 7;
  ASSERT_TRUE(PrepareWindowedRun(o));
  World world;
  world.MakeCurrent();
  platform::null::Configure(world, o);
  SetupWorld(world, o);
  world.random.Seed(o.seed);
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  FrontEnd fe{world, o};

  // Played by hand before the recording: the restart must leave none of it behind.
  fe.Run(20);
  fe.Tap(fe.At({-3, 1}));
  fe.Run(10);

  RecordingSwitch::Toggle();
  fe.Draw();
  ASSERT_TRUE(RecordingSwitch::recording());
  fe.Run(5);
  EXPECT_EQ(world.FindFirst<game::TNT>(), nullptr);
  fe.Tap(fe.Ui("Canvas/ItemBar/Tabs/tab_explosives"));
  fe.Tap(fe.Ui("Canvas/ItemBar/Items/Viewport/Explosives/TNT"));
  fe.Tap(fe.At({0, 0.5f}));
  fe.Run(20);
  auto* tnt = world.FindFirst<game::TNT>();
  ASSERT_NE(tnt, nullptr) << "spawned from the item bar";
  Vec2 where = tnt->transform().position().xy();
  world.screen.width = 1100;  // the window resized mid-session: the replay's screen must follow
  world.screen.height = 650;
  fe.Run(5);
  fe.Tap(fe.Ui("Canvas/ToolBar/Buttons/activate"));
  fe.Tap(fe.At(where));
  fe.Run(100);  // the fuse burns a second, then the blast
  // The calendar a recording sees moves with the game's steps, so a replay sees the same.
  auto ms = [](std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  };
  const long long clockNow = ms(Device::Now());
  const double gameNow = world.time.realtimeSinceStartup;
  EXPECT_EQ(world.FindFirst<game::TNT>(), nullptr) << "blown up";
  RecordingSwitch::Toggle();
  fe.note = o.session(world).note;  // the drawn frame's hook, before its steps
  ASSERT_FALSE(RecordingSwitch::recording());
  Json live = Json::parse(DumpState(world).dump());  // as a dump file would read

  std::vector<fs::path> recordings;
  for (auto& e : fs::directory_iterator(dir / "data" / "recordings"))
    if (e.path().extension() == ".json") recordings.push_back(e.path());
  ASSERT_EQ(recordings.size(), 1u);
  EXPECT_EQ(fe.note, "Recording saved: recordings/" + recordings[0].filename().string());
  EXPECT_TRUE(Log::Contains("recording saved to " + recordings[0].string()));
  Json rec = Read(recordings[0]);
  EXPECT_EQ(rec["scene"], "Game");
  EXPECT_NEAR(clockNow, rec["startTime"].get<long long>() + gameNow * 1000, 1.0);
  EXPECT_NEAR(ms(Device::Now()), ms(std::chrono::system_clock::now()), 1.0) << "the system's clock again";
  EXPECT_NE(rec["seed"], 7) << "a fresh seed";
  EXPECT_EQ(rec["frames"], live["frame"]);
  EXPECT_GE(rec["events"].size(), 10u);
  EXPECT_TRUE(rec["mods"].contains("rubber_duck/RubberDuck.json"));
  EXPECT_EQ(rec["screen"], Json::array({1280, 720}));
  EXPECT_EQ(live["screen"], Json::array({1100, 650}));

  // The replay is another process, as a bug report's reader would run it, on a machine in another language.
  fs::path out = dir / "replay.json";
  std::string other = Device::systemLanguage() == SystemLanguage::Russian ? "en_GB.UTF-8" : "ru_RU.UTF-8";
  std::string cmd = "LC_ALL=" + other + " " + std::string(RAGBOX_EXE) + " --headless --input " + recordings[0].string() + " --dump " +
                    out.string() + " --data-dir " + (dir / "other").string() + " 2>" + (dir / "replay.log").string();
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  Json replay = Read(out);
  // The log tells the sessions apart, and so does the menu entry's label: only the live one was recording.
  live.erase("log");
  replay.erase("log");
  for (auto& obj : live["objects"])
    if (obj["path"] == "Canvas/PauseMenu/Panel/Record/Label")
      for (auto& c : obj["components"])
        if (c["type"] == "Text") c["fields"]["text"] = "Record";
  EXPECT_EQ(FirstDifference(live, replay), "");
  EXPECT_FALSE(fs::exists(dir / "other" / "data.json")) << "the replay plays in a copy of the recorded data";
  EXPECT_TRUE(fs::exists(dir / "other" / "recordings/replay/mods/rubber_duck/RubberDuck.json"));
  EXPECT_TRUE(fs::exists(dir / "other" / "recordings/replay/saves/Песочница 1.json"));
  ASSERT_NE(world.FindByPath("Canvas/ItemBar/Tabs/tab_mods"), nullptr) << "the mod's page was there to compare";
}

// Every file is read within bounds; a recording stops before it would pass them.
TEST_F(RecordTest, ARecordingStopsWhileAReplayCanStillReadIt) {
  World w;
  InputSystem& in = InputSystem::Install(w);
  Json big = Json::object();
  for (int i = 0; i < 249000; ++i) big["k" + std::to_string(i)] = i;
  SessionRecorder rec;
  rec.Start(w, "Game", 3, {{{"data.json", big}}, {}}, {});
  int frames = 0;
  for (; !rec.full() && frames < 5000; ++frames) {
    in.KeyDown(KeyCode::Q);
    in.PointerMove({1, 2});
    in.PointerMove({3, 4});  // kept as one: only where it ended counts
    w.Frame(0.02f);
    in.KeyUp(KeyCode::Q);
    w.Frame(0.02f);
  }
  EXPECT_TRUE(rec.full());
  InputScript script;
  std::string error;
  ASSERT_TRUE(InputScript::ParseText(rec.Stop(), script, error)) << error;
  EXPECT_EQ(script.frames, 2 * frames);
  EXPECT_EQ(script.events.size(), 3u * frames);
}

TEST_F(RecordTest, BrokenRecordingsNameTheFileTheEventAndItsLine) {
  struct Row {
    const char* text;
    const char* error;
  };
  const Row rows[] = {
      {"{\"scene\": \"Game\", \"events\": [\n  {\"frame\": 0, \"type\": \"pointer_move\", \"screen\": [1, 2]},\n"
       "  {\"frame\": 1, \"type\": \"key_down\", \"key\": \"Qq\"}\n]}",
       "rec.json: event 1: \"key\": unknown key \"Qq\" (line 3)"},
      {"{\"files\": {\"../prefs.json\": {}}, \"events\": []}", "rec.json: \"files\": \"../prefs.json\" is not a file"},
      {"{\"seed\": -3, \"events\": []}", "rec.json: \"seed\": expected a whole number"},
      {"{\"language\": \"Klingon\", \"events\": []}", "rec.json: \"language\": expected a language name"},
      {"{\"saves\": {\"../data.json\": \"{}\"}, \"events\": []}", "rec.json: \"saves\": \"../data.json\" is not"},
      {"{\"mods\": {\"duck/../../x.json\": \"{}\"}, \"events\": []}", "rec.json: \"mods\": \"duck/../../x.json\" is not"},
      {"{\"screen\": [0, 720], \"events\": []}", "rec.json: \"screen\": expected [width, height]"},
      {"{\"events\": [{\"frame\": 2, \"type\": \"resize\", \"size\": [1e9, 3]}]}", "rec.json: event 0: \"size\":"},
      {"{\"events\": [{\"frame\": 1,", "malformed JSON"},
  };
  for (auto& r : rows) {
    fs::path p = dir / "rec.json";
    std::ofstream(p) << r.text;
    InputScript s;
    std::string error;
    EXPECT_FALSE(InputScript::Load(p.string(), s, error)) << r.text;
    EXPECT_NE(error.find(r.error), std::string::npos) << r.text << "\n  got: " << error;

    AppOptions o;
    o.headless = true;
    o.inputScript = p.string();
    o.dataDir = (dir / "data").string();
    World w;
    EXPECT_EQ(RunHeadless(w, o), 2);
    EXPECT_TRUE(Log::Contains(r.error)) << r.text;
  }
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A session started on a set clock records that clock, so its replay sees
// the same dates (timers of days, seasonal cards).
TEST_F(RecordTest, ARecordingFromLaunchCarriesTheClockItWasGiven) {
  auto cli = ParseCommandLine({"--clock", "2027-10-31T20:00:00", "--record", (dir / "rec.json").string(), "--data-dir",
                               (dir / "data").string()});
  ASSERT_TRUE(cli.ok) << cli.error;
  AppOptions o = cli.options;
  ASSERT_TRUE(PrepareWindowedRun(o));
  World world;
  world.MakeCurrent();
  platform::null::Configure(world, o);
  SetupWorld(world, o);
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  FrontEnd fe{world, o};
  fe.Run(10);
  FinishWindowedRun();
  Json rec = Read(dir / "rec.json");
  EXPECT_NEAR(rec["startTime"].get<double>(), static_cast<double>(*o.clockStartMs), 100);
}

}  // namespace
}  // namespace eng
