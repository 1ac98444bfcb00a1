/*
 * Runs small worlds through the runner and checks what comes out: exit codes, the JSON dump, the
 * log and the state of components. The HeadlessTest fixture replaces the global scene hooks with a
 * scene called "Tiny", built in code around a Probe that drifts, counts presses and logs, so a run
 * leaves traces that can be worked out by hand. Hooks, user folder, prefs and log are shared by
 * the whole process, so the fixture sets them up before each test and puts the hooks back
 * afterwards. The note tests at the two ends need no world.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/camera/camera.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "app/runner/headless.hpp"
#include "engine/services/device.hpp"
#include "app/runner/input_script.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"

#include "engine/physics/rigidbody2d.hpp"

namespace eng {
namespace runner_test {

TEST(WindowNotes, PlayedByTouchTheyNameNoKey) {
  struct Case {
    const char* note;
    bool touch;
    const char* shown;
  };
  // The bracket is dropped only where it names a key: "(F9 stops)" goes when played by touch, "(12
  // frames)" stays.
  for (const Case& c : {Case{"Recording: the scene starts afresh (F9 stops)", true, "Recording: the scene starts afresh"},
                        Case{"Recording: the scene starts afresh (F9 stops)", false,
                             "Recording: the scene starts afresh (F9 stops)"},
                        Case{"Recording saved (12 frames)", true, "Recording saved (12 frames)"},
                        Case{"", true, ""}})
    EXPECT_EQ(NoteForThePointer(c.note, c.touch), c.shown) << c.note;
}

// Records presses at their world point and drifts right at 1 unit per second.
class Probe : public Behaviour {
  RB_COMPONENT(Probe, Behaviour)
 public:
  int presses = 0;
  Vec2 lastPress;
  float speed = 1;
  static void Describe(TypeInfo& t) {
    t.field("presses", &Probe::presses);
    t.field("lastPress", &Probe::lastPress);
    t.field("speed", &Probe::speed);
  }
  void Update() override {
    transform().Translate(Vec3{speed * Time::deltaTime(), 0, 0});
    if (Input::GetMouseButtonDown(0)) {
      ++presses;
      // The pointer is turned back into a world point, so a script event given in "world" units
      // should come back as the same numbers after its trip through the screen. Camera::main() is
      // used unchecked: a scene with a Probe needs its main camera in place before a press
      // arrives.
      lastPress = Camera::main()->ScreenToWorldPoint(Input::mousePosition()).xy();
      Log::Info("probe pressed");
    }
    // The number drawn depends on the world's seed; SameSeedSameRun finds this line by its "random
    // " prefix.
    if (Input::GetKeyDown(KeyCode::R)) Log::Info("random " + std::to_string(world().random.Range(0, 1000000)));
  }
};
RB_TYPE(Probe)
const bool kProbeRegistered = (eng::RegisterTypes<Probe>(), true);

namespace fs = std::filesystem;

struct HeadlessTest : ::testing::Test {
  std::function<bool(World&, const std::string&)> savedBuilder;
  std::function<std::vector<std::string>(const std::string&)> savedChecker;
  fs::path dir;
  void SetUp() override {
    savedBuilder = World::SceneBuilder();
    savedChecker = World::SceneChecker();
    // The scene is built in code, so nothing on disk has to vouch for it.
    World::SceneChecker() = [](const std::string& name) {
      // A checker returns a list of problems, and an empty list lets the scene load.
      return name == "Tiny" ? std::vector<std::string>{} : std::vector<std::string>{"no scene " + name};
    };
    World::SceneBuilder() = [](World& w, const std::string& name) {
      if (name != "Tiny") return false;
      Object* cam = w.CreateObject("Main Camera");
      cam->tag = "MainCamera";
      cam->transform().SetPosition(Vec3{0, 0, -10});
      cam->AddComponent<Camera>();
      Object* box = w.CreateObject("Box");
      box->AddComponent<Probe>();
      w.CreateObject("Eye", &box->transform())->SetActive(false);
      return true;
    };
    dir = fs::temp_directory_path() / ("ragbox-headless-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    UserData::SetOverride((dir / "data").string());
    PlayerPrefs::ResetForTests();
    Log::Clear();
  }
  // DumpShowsBodyState installs hooks of its own and does not undo them; it relies on this to
  // bring the saved ones back. The teardown also runs when an ASSERT has ended a test early.
  void TearDown() override {
    World::SceneBuilder() = savedBuilder;
    World::SceneChecker() = savedChecker;
    UserData::SetOverride("");
    PlayerPrefs::ResetForTests();
    fs::remove_all(dir);
  }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the path is handed on.
    std::ofstream(dir / name) << text;
    return (dir / name).string();
  }
  Json ReadJson(const std::string& name) {
    std::ifstream in(dir / name);
    return Json::parse(in);
  }
  // The pointer leads into dump itself, so the dump has to outlive it; null means that no object
  // has that path.
  static const Json* FindObject(const Json& dump, const std::string& path) {
    for (auto& o : dump["objects"])
      if (o["path"] == path) return &o;
    return nullptr;
  }
};

TEST_F(HeadlessTest, RunsFramesFeedsScriptAndDumps) {
  AppOptions o;
  o.headless = true;
  o.scene = "Tiny";
  o.frames = 30;
  o.dumpPath = (dir / "out.json").string();
  PlayerPrefs::SetInt("tutorial", 1);
  o.inputScript = Write("in.json", R"([
    {"frame": 10, "type": "pointer_down", "world": [2, 1]},
    {"frame": 12, "type": "pointer_up", "world": [2, 1]}
  ])");
  World w;
  ASSERT_EQ(RunHeadless(w, o), 0);

  Json dump = ReadJson("out.json");
  EXPECT_EQ(dump["scene"], "Tiny");
  EXPECT_EQ(dump["frame"], 30);
  // A headless frame lasts 0.02 seconds, and 30 times 0.02 is 0.6. Probe moves 1 unit per second,
  // so its x is 0.6 as well, give or take the rounding of 30 float steps.
  EXPECT_NEAR(dump["time"].get<double>(), 0.6, 1e-5);
  const Json* box = FindObject(dump, "Box");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ((*box)["active"], true);
  EXPECT_NEAR((*box)["transform"]["position"][0].get<float>(), 0.6f, 1e-4f);
  EXPECT_EQ((*box)["transform"]["scale"], Json::array({1.0, 1.0, 1.0}));
  // Box has a transform too, but the dump keeps that under its own key, so Probe is the only entry
  // and has index 0.
  ASSERT_EQ((*box)["components"].size(), 1u);
  const Json& probe = (*box)["components"][0];
  EXPECT_EQ(probe["type"], "Probe");
  EXPECT_EQ(probe["fields"]["presses"], 1);
  EXPECT_NEAR(probe["fields"]["lastPress"][0].get<float>(), 2, 1e-3f);
  EXPECT_NEAR(probe["fields"]["lastPress"][1].get<float>(), 1, 1e-3f);
  const Json* eye = FindObject(dump, "Box/Eye");
  ASSERT_NE(eye, nullptr);
  EXPECT_EQ((*eye)["active"], false);
  const Json* cam = FindObject(dump, "Main Camera");
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ((*cam)["components"][0]["fields"]["orthographicSize"], 5.0f);
  EXPECT_EQ(dump["prefs"]["tutorial"], 1);
  bool logged = false;
  for (auto& line : dump["log"]) logged |= line.get<std::string>().find("probe pressed") != std::string::npos;
  EXPECT_TRUE(logged);
}

// The window (desktop or browser) drives the frames itself; what it gets from
// the runner must play the script as the headless run does.
TEST_F(HeadlessTest, WindowedRunPlaysTheScriptFrameByFrame) {
  AppOptions o;
  o.scene = "Tiny";
  o.frames = 30;
  o.inputScript = Write("in.json", R"([
    {"frame": 10, "type": "pointer_down", "world": [2, 1]},
    {"frame": 12, "type": "pointer_up", "world": [2, 1]}
  ])");
  // PrepareWindowedRun turns frames or seconds into frameLimit and the script file into a
  // callable, and returns false for a script it cannot parse. The loop below does with them what a
  // window would do.
  ASSERT_TRUE(PrepareWindowedRun(o));
  EXPECT_EQ(o.frameLimit, 30);
  ASSERT_TRUE(o.script);
  EXPECT_FLOAT_EQ(o.scriptFrameSeconds, kHeadlessFrameSeconds);

  World w;
  w.MakeCurrent();
  SetupWorld(w, o);
  ASSERT_TRUE(w.LoadSceneNow("Tiny"));
  for (int f = 0; f < o.frameLimit; ++f) {
    // Input goes in before the frame that should see it; the other way round each event would
    // arrive one frame late.
    o.script(w, f);
    w.Frame(o.scriptFrameSeconds);
  }
  auto* probe = w.FindFirst<Probe>();
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->presses, 1);
  EXPECT_NEAR(probe->lastPress.x, 2, 1e-3f);
  EXPECT_NEAR(probe->lastPress.y, 1, 1e-3f);
  EXPECT_NEAR(probe->transform().position().x, 0.6f, 1e-4f);
}

TEST_F(HeadlessTest, WindowedRunOptions) {
  AppOptions bySeconds;
  bySeconds.seconds = 1.5f;
  ASSERT_TRUE(PrepareWindowedRun(bySeconds));
  EXPECT_EQ(bySeconds.frameLimit, 75);
  EXPECT_FALSE(bySeconds.script);  // no script: frames last as long as they take

  AppOptions badScript;
  badScript.inputScript = Write("bad.json", R"([{"frame": 1, "type": "jump"}])");
  EXPECT_FALSE(PrepareWindowedRun(badScript));
  EXPECT_FALSE(badScript.script);
}

TEST_F(HeadlessTest, SameSeedSameRun) {
  // Each run gets a new world and a cleared log, so the first "random " line found is its own. 0.2
  // seconds are 10 frames, and the key at 0.1 falls due at frame 5, well inside the run.
  auto runOnce = [&](uint64_t seed) {
    AppOptions o;
    o.scene = "Tiny";
    o.seconds = 0.2f;
    o.seed = seed;
    o.inputScript = Write("keys.json", R"([{"t": 0.1, "type": "key_down", "key": "R"}])");
    World w;
    Log::Clear();
    EXPECT_EQ(RunHeadless(w, o), 0);
    EXPECT_EQ(w.time.frameCount, 10u);
    for (auto& l : Log::Lines())
      if (l.text.rfind("random ", 0) == 0) return l.text;
    return std::string();
  };
  std::string a = runOnce(5), b = runOnce(5), c = runOnce(6);
  // Without this check, runs that drew nothing would give empty strings and count as equal.
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(HeadlessTest, FailuresGiveExitCodes) {
  World w;
  AppOptions missing;
  missing.scene = "Nowhere";
  // 2 stands for input that cannot be used, a missing scene here and a bad script below; 3 is the
  // answer when the dump cannot be written.
  EXPECT_EQ(RunHeadless(w, missing), 2);

  AppOptions badScript;
  badScript.scene = "Tiny";
  badScript.inputScript = Write("bad.json", R"([{"t": 0, "type": "key_down", "key": "??"}])");
  World w2;
  EXPECT_EQ(RunHeadless(w2, badScript), 2);
  EXPECT_TRUE(Log::Contains("bad.json: event 0: \"key\""));

  AppOptions badDump;
  badDump.scene = "Tiny";
  badDump.dumpPath = "/nonexistent-dir/out.json";
  World w3;
  EXPECT_EQ(RunHeadless(w3, badDump), 3);
}

TEST_F(HeadlessTest, DataDirOptionSetsTheUserFolder) {
  AppOptions o;
  o.scene = "Tiny";
  // The fixture has already set a user folder, and the option has to win over it. The test does
  // not create this folder itself.
  o.dataDir = (dir / "other").string();
  World w;
  ASSERT_EQ(RunHeadless(w, o), 0);
  EXPECT_EQ(UserData::Folder(), o.dataDir);
  EXPECT_TRUE(fs::is_directory(o.dataDir));
}

// A falling body shows its state in the dump.
TEST_F(HeadlessTest, DumpShowsBodyState) {
  // The fixture's checker accepts only "Tiny", so it is taken out to let "Any" through to the
  // builder, which does not look at the name.
  World::SceneChecker() = nullptr;
  World::SceneBuilder() = [](World& w, const std::string&) {
    Object* o = w.CreateObject("Faller");
    auto* rb = o->AddComponent<Rigidbody2D>();
    rb->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
    return true;
  };
  AppOptions o;
  o.scene = "Any";
  o.frames = 10;
  o.dumpPath = (dir / "body.json").string();
  World w;
  ASSERT_EQ(RunHeadless(w, o), 0);
  Json dump = ReadJson("body.json");
  const Json* f = FindObject(dump, "Faller");
  ASSERT_NE(f, nullptr);
  ASSERT_TRUE(f->contains("body"));
  EXPECT_EQ((*f)["body"]["type"], "Dynamic");
  // Ten frames are 0.2 seconds, so a downward speed beyond 1 needs an acceleration of more than 5
  // units per second squared. A body that gravity does not reach would stay at 0.
  EXPECT_LT((*f)["body"]["velocity"][1].get<float>(), -1.0f);
  EXPECT_EQ((*f)["body"]["constraints"], RigidbodyConstraints2D::FreezeRotation);
  EXPECT_LT((*f)["transform"]["position"][1].get<float>(), 0.0f);
}

}  // namespace runner_test
}  // namespace eng

namespace {
// The system language is a process-wide setting; the nullopt at the end withdraws it, so later
// tests do not run in Russian. The file name is handed to all three notes, but only the saved note
// shows it.
TEST(RunnerNotes, RecordingAndReplayNotesSpeakBothLanguages) {
  struct Case {
    eng::RunnerNote note;
    const char* english;
    const char* russian;
  };
  for (Case c : {Case{eng::RunnerNote::RecordingStarted, "Recording: the scene starts afresh (F9 stops)",
                      "Запись: сцена начинается заново (F9 — стоп)"},
                 Case{eng::RunnerNote::RecordingSaved, "Recording saved: a.json", "Запись сохранена: a.json"},
                 Case{eng::RunnerNote::ReplayOver, "Replay: last event played; over to you",
                      "Повтор: последнее событие сыграно; дальше играете вы"}}) {
    eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
    EXPECT_EQ(eng::NoteText(c.note, "a.json"), c.english);
    eng::Device::SetSystemLanguage(eng::SystemLanguage::Russian);
    EXPECT_EQ(eng::NoteText(c.note, "a.json"), c.russian);
  }
  eng::Device::SetSystemLanguage(std::nullopt);
}
}  // namespace
