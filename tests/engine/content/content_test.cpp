/*
 * Loads templates and scenes from JSON and checks the objects that come out and the errors
 * reported on the way. Text goes through Template::Parse, which refuses documents that are
 * unusable as a whole; Template::Register makes the result known by name; instantiation then
 * builds the objects and settles their references, reporting what it has to leave out. The test
 * component Linker has fields for the kinds of reference and notes whether one was set when Awake
 * ran. The content root and the log are shared by the whole process, so the ContentTest fixture
 * sets the root and clears the log before each test.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/core/event.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

namespace ctest {

// Carries one of each kind of reference the loader has to settle.
class Linker : public eng::Behaviour {
  RB_COMPONENT(Linker, eng::Behaviour)
 public:
  float mass = 1;
  int bumps = 0;
  eng::Ref<eng::Object> other;
  eng::Ref<Linker> peer;
  eng::Ref<eng::Transform> anchor;
  std::vector<eng::Ref<eng::Object>> list;
  eng::VoidEvent onPoke;
  // Neither this flag nor bumps is described as a field, so JSON cannot set them; they change only
  // when the component's code runs.
  bool peerSetAtAwake = false;

  static void Describe(eng::TypeInfo& t) {
    t.field("mass", &Linker::mass)
        .field("other", &Linker::other)
        .field("peer", &Linker::peer)
        .field("anchor", &Linker::anchor)
        .field("list", &Linker::list)
        .field("onPoke", &Linker::onPoke);
    // Bindings find methods by the names given here; a method that is not listed is refused as not
    // bindable, like "Fly" in the error cases.
    t.method("Bump", &Linker::Bump);
    t.method("SetMass", &Linker::SetMass);
  }
  void Bump() { ++bumps; }
  void SetMass(float m) { mass = m; }
  // Looks at peer in the component's first callback, which is how the tests can tell that
  // references are settled before Awake.
  void Awake() override { peerSetAtAwake = peer.get() != nullptr; }
};
RB_TYPE(Linker)
const bool kLinkerRegistered = (eng::RegisterTypes<Linker>(), true);

}  // namespace ctest

namespace {

using ctest::Linker;
using eng::Object;
using eng::Template;

const std::string kFixtures = RAGBOX_TEST_FIXTURES;

// Parses and registers a template that is expected to have no faults. The file need not exist; its
// name is what error lines show. Registering lets later documents use the template by name. The
// result is null when Parse gives nothing.
std::shared_ptr<Template> Define(const std::string& text, const std::string& file = "test.json") {
  std::vector<std::string> errors;
  auto t = Template::Parse(text, file, errors);
  // The message is put together only when the expectation fails, so front() is not reached with an
  // empty list.
  EXPECT_TRUE(errors.empty()) << errors.front();
  if (t) Template::Register(t);
  return t;
}

Object* Child(Object* o, const std::string& path) {
  auto* t = o->transform().Find(path);
  return t ? &t->gameObject() : nullptr;
}

std::string JoinLines(const std::vector<std::string>& v) {
  std::string s;
  for (auto& e : v) s += e + "\n";
  return s;
}

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::content::SetRoot(kFixtures + "/good");
    eng::Log::Clear();
  }
  // The tests that switch to the broken fixtures or to a scratch folder leave the root there and
  // rely on this to move it, even when an ASSERT ends them early.
  void TearDown() override { eng::content::SetRoot(RAGBOX_CONTENT_DIR); }
  eng::World world;
};

// Paths start at the template's root, with "." for the root itself, even inside a child: Arm's
// "other" of "." is the Pair and not the Arm. "Arm:Linker" names the component type outright,
// while plain "Arm" leaves it to the type of the field. In a binding, "GameObject" stands for the
// object itself.
const char* kPair = R"({"template": "Pair", "root": {
  "name": "Pair",
  "components": [{"type": "Linker", "other": "Arm/Hand", "peer": "Arm", "anchor": "Arm/Hand",
                  "list": [".", "Arm"],
                  "onPoke": [{"target": "Arm", "component": "Linker", "method": "Bump"},
                             {"target": "Arm/Hand", "component": "GameObject", "method": "SetActive", "arg": false},
                             {"target": ".", "component": "Linker", "method": "SetMass", "arg": 7}]}],
  "children": [{"name": "Arm", "position": [1, 0],
                "components": [{"type": "Linker", "other": ".", "peer": "Arm:Linker"}],
                "children": [{"name": "Hand"}]}]}})";

TEST_F(ContentTest, CopiesReferenceThemselvesAndBindingsFireOnTheCopy) {
  auto t = Define(kPair);
  Object* a = eng::Instantiate(*t);
  Object* b = eng::Instantiate(*t, nullptr, eng::Vec2{10, 0});
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(eng::Log::Lines().empty());
  for (Object* copy : {a, b}) {
    // Each copy is also held against the other, since a reference settled once and shared would
    // point both copies at the same object.
    Object* other = copy == a ? b : a;
    auto* root = copy->GetComponent<Linker>();
    auto* arm = Child(copy, "Arm")->GetComponent<Linker>();
    EXPECT_EQ(root->other.get(), Child(copy, "Arm/Hand"));
    EXPECT_EQ(root->peer.get(), arm);
    EXPECT_NE(root->peer.get(), Child(other, "Arm")->GetComponent<Linker>());
    EXPECT_EQ(root->anchor.get(), &Child(copy, "Arm/Hand")->transform());
    ASSERT_EQ(root->list.size(), 2u);
    EXPECT_EQ(root->list[0].get(), copy);
    EXPECT_EQ(root->list[1].get(), Child(copy, "Arm"));
    EXPECT_EQ(arm->other.get(), copy);
    EXPECT_EQ(arm->peer.get(), arm);
    // References are in place before Awake runs.
    EXPECT_TRUE(root->peerSetAtAwake);
  }
  EXPECT_FLOAT_EQ(b->transform().position().x, 10);
  // Arm sits at [1, 0] within the Pair, so the copy placed at x = 10 has its Arm at 10 + 1 = 11.
  EXPECT_FLOAT_EQ(Child(b, "Arm")->transform().position().x, 11);

  // One poke runs the three bindings of a: Arm's count goes to 1, the hand is switched off and the
  // root's mass becomes 7. The other copy must keep 0, active and 1.
  a->GetComponent<Linker>()->onPoke.Invoke();
  EXPECT_EQ(Child(a, "Arm")->GetComponent<Linker>()->bumps, 1);
  EXPECT_FALSE(Child(a, "Arm/Hand")->activeSelf());
  EXPECT_FLOAT_EQ(a->GetComponent<Linker>()->mass, 7);
  EXPECT_EQ(Child(b, "Arm")->GetComponent<Linker>()->bumps, 0);
  EXPECT_TRUE(Child(b, "Arm/Hand")->activeSelf());
  EXPECT_FLOAT_EQ(b->GetComponent<Linker>()->mass, 1);
}

TEST_F(ContentTest, OutsideReferencesStay) {
  Define(kPair);
  Object* ground = world.CreateObject("Ground");
  // The inner Pair's override points outside the Pair, into the holder; the
  // holder's own field points into the running scene.
  auto holder = Define(R"({"template": "Holder", "root": {"name": "Holder",
    "components": [{"type": "Linker", "other": "/Ground", "peer": "P/Arm"}],
    "children": [{"name": "Target"},
                 {"template": "Pair", "name": "P",
                  "overrides": {".": {"Linker": {"other": "Target", "mass": 3}},
                                "Arm": {"Linker": {"enabled": false}}}}]}})");
  Object* a = eng::Instantiate(*holder);
  Object* b = eng::Instantiate(*holder);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(eng::Log::Lines().empty()) << eng::Log::Lines().front().text;
  // "/Ground" starts with a slash and is looked up in the running scene, so both copies share one
  // ground, while "P/Arm" is looked up inside each copy. In an override the key is a path within
  // the inner Pair, but the value "Target" is a path within the holder.
  for (Object* copy : {a, b}) {
    auto* root = copy->GetComponent<Linker>();
    EXPECT_EQ(root->other.get(), ground);
    EXPECT_EQ(root->peer.get(), Child(copy, "P/Arm")->GetComponent<Linker>());
    auto* inner = Child(copy, "P")->GetComponent<Linker>();
    EXPECT_EQ(inner->other.get(), Child(copy, "Target"));
    EXPECT_FLOAT_EQ(inner->mass, 3);
    // Fields the override leaves alone keep the template's own references.
    EXPECT_EQ(inner->peer.get(), Child(copy, "P/Arm")->GetComponent<Linker>());
    EXPECT_FALSE(Child(copy, "P/Arm")->GetComponent<Linker>()->enabled());
  }
}

struct ErrorCase {
  const char* what;
  std::string text;
  std::string expected;   // part of one error line
  bool builds = true;     // the rest still loads
};

TEST_F(ContentTest, EachKindOfErrorNamesFilePathAndProblem) {
  // CycB names CycA before any such template exists. That is no error yet, because names are
  // looked up when building; the cycle closes once the "cyclic instance" case registers CycA.
  Define(R"({"template": "CycB", "root": {"name": "B", "children": [{"template": "CycA"}]}})", "cyc/CycB.json");
  Define(R"({"template": "Broken", "root": {"name": "Broken", "components": [{"type": "Linker", "mas": 1}]}})",
         "props/Broken.json");
  auto wrap = [](const std::string& root) { return R"({"template": "T", "root": )" + root + "}"; };
  // The cases that build nothing have no usable root: text that is not JSON, a root that is not an
  // object, and a template that stands for itself. In the others only the faulty part is left out
  // and the rest is built, so an error and a root come together. A fault inside a nested template
  // carries the nested file's name and not case.json.
  const std::vector<ErrorCase> cases = {
      {"unknown component", wrap(R"({"components": [{"type": "Linker"}, {"type": "Nope"}]})"),
       "case.json: root/components[1](Nope): unknown component type \"Nope\""},
      {"unknown field", wrap(R"({"components": [{"type": "Linker", "masss": 2}]})"),
       "case.json: root/components[0](Linker).masss: unknown field \"masss\""},
      {"wrong type", wrap(R"({"children": [{}, {"components": [{"type": "Linker", "mass": "heavy"}]}]})"),
       "case.json: root/children[1]/components[0](Linker).mass: expected a finite number"},
      {"dangling reference", wrap(R"({"components": [{"type": "Linker", "other": "Nope/Deeper"}]})"),
       "case.json: root/components[0](Linker).other: no object at path \"Nope/Deeper\""},
      {"component missing", wrap(R"({"components": [{"type": "Linker", "peer": "Arm"}], "children": [{"name": "Arm"}]})"),
       "case.json: root/components[0](Linker).peer: no Linker on \"Arm\""},
      {"reference of the wrong type", wrap(R"({"components": [{"type": "Linker", "peer": ".:Transform"}]})"),
       "root/components[0](Linker).peer: Transform is not a Linker"},
      {"bad binding", wrap(R"({"components": [{"type": "Linker", "onPoke": [{"target": ".", "component": "Linker", "method": "Fly"}]}]})"),
       "case.json: root/components[0](Linker).onPoke[0]: Linker has no bindable method \"Fly\""},
      {"missing template", wrap(R"({"children": [{"template": "Ghost"}]})"),
       "case.json: root/children[0].template: no template named \"Ghost\""},
      {"cyclic instance", R"({"template": "CycA", "root": {"name": "A", "children": [{"template": "CycB"}]}})",
       "cyc/CycB.json: root/children[0]: template cycle: CycA -> CycB -> CycA"},
      {"error inside a nested template", wrap(R"({"children": [{"template": "Broken"}]})"),
       "props/Broken.json: root/components[0](Linker).mas: unknown field \"mas\""},
      {"bad override", wrap(R"({"children": [{"template": "Broken", "overrides": {"Lid": {"Linker": {"mass": 2}}}}]})"),
       "case.json: root/children[0]/overrides[Lid]: no object \"Lid\" in template \"Broken\""},
      {"unknown layer", wrap(R"({"layer": "Nowhere"})"), "case.json: root.layer: unknown layer \"Nowhere\""},
      {"unknown key", wrap(R"({"compnents": []})"), "case.json: root: unknown key \"compnents\""},
      {"bad position", wrap(R"({"position": [1]})"), "case.json: root.position: expected an array of 2 to 3 numbers"},
      {"abstract component", wrap(R"({"components": [{"type": "Behaviour"}]})"),
       "case.json: root/components[0](Behaviour): Behaviour is abstract"},
      {"malformed JSON", R"({"template": "T", "root": {"name": )", "case.json: malformed JSON", false},
      {"root not an object", R"({"template": "T", "root": [1]})", "case.json: root: expected an object", false},
      {"short form naming itself", R"({"template": "case", "name": "Loop"})",
       "case.json: root: template cycle: case -> case", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    auto t = Template::Parse(c.text, "case.json", errors);
    Object* root = nullptr;
    // Faults come from two stages, Parse and instantiation, and are joined into one list, so a
    // case need not say which stage finds its own. When Parse gives nothing, root stays null.
    if (t) {
      Template::Register(t);
      auto r = eng::InstantiateChecked(*t);
      root = r.root;
      errors.insert(errors.end(), r.errors.begin(), r.errors.end());
    }
    bool found = false;
    for (auto& e : errors) found |= e.find(c.expected) != std::string::npos;
    EXPECT_TRUE(found) << "expected: " << c.expected << "\ngot:\n" << JoinLines(errors);
    EXPECT_EQ(root != nullptr, c.builds);
  }
}

// What one build may make is bounded: chains, fan-out and sizes stop with an
// error naming the file, where a build used to run out of stack or memory.
TEST_F(ContentTest, ABuildStopsAtItsBoundsAndSaysWhere) {
  // Ten levels of ten instances each: 10^10 objects if nothing stopped it.
  for (int level = 0; level < 10; ++level) {
    // Level 0 gets no children and ends the fan; the levels above each name the one below ten
    // times. The chain further down is defined front to back, each template naming one that does
    // not exist yet, which works because names are looked up when building.
    std::string children;
    for (int i = 0; i < 10 && level > 0; ++i)
      children += std::string(i ? "," : "") + "{\"template\": \"Fan" + std::to_string(level - 1) + "\"}";
    Define("{\"template\": \"Fan" + std::to_string(level) + "\", \"root\": {\"name\": \"F\", \"children\": [" +
               children + "]}}",
           "fan/Fan" + std::to_string(level) + ".json");
  }
  // A chain of 40 templates, each instancing the next.
  for (int i = 0; i < 40; ++i)
    Define("{\"template\": \"Chain" + std::to_string(i) + "\", \"root\": {\"name\": \"C\"" +
               (i < 39 ? ", \"children\": [{\"template\": \"Chain" + std::to_string(i + 1) + "\"}]" : std::string()) +
               "}}",
           "chain/Chain" + std::to_string(i) + ".json");
  // Chain0 to Chain31 are 32 templates inside one another; Chain32 would be the 33rd and is
  // refused, although the chain goes on to Chain39.
  struct Case {
    const char* what;
    const char* name;
    const char* expected;
  } cases[] = {
      {"fan-out", "Fan9", "makes more than 50000 objects"},
      {"chain", "Chain0", "templates instanced more than 32 deep: Chain0 -> ... -> Chain31 -> Chain32"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = eng::InstantiateChecked(*Template::Find(c.name));
    EXPECT_NE(JoinLines(r.errors).find(c.expected), std::string::npos) << JoinLines(r.errors).substr(0, 2000);
    EXPECT_LT(r.errors.size(), 10u) << "said once, not per object";
  }
  // The fan may add at most 50000 objects and the chain about 32, so 60000 leaves some room and
  // still fails if the limit stops working.
  EXPECT_LT(world.Objects().size(), 60000u);

  auto wrap = [](const std::string& root) { return R"({"template": "T", "root": )" + root + "}"; };
  // 1e30 fits into a float, so position and scale need bounds of their own, whereas 1e39 is past
  // the largest float, about 3.4e38, and counts as not finite.
  const ErrorCase sizes[] = {
      {"position", wrap(R"({"position": [1e30, 0]})"), "case.json: root.position: past the bound of ±1e+06"},
      {"scale", wrap(R"({"scale": [1, 1e30]})"), "case.json: root.scale: past the bound of ±1000"},
      // Finite as a double, infinite as the float it becomes.
      {"float past float", wrap(R"({"components": [{"type": "Linker", "mass": 1e39}]})"),
       "case.json: root/components[0](Linker).mass: expected a finite number"},
  };
  for (auto& c : sizes) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> errors;
    auto t = Template::Parse(c.text, "case.json", errors);
    ASSERT_TRUE(t);
    Template::Register(t);
    auto r = eng::InstantiateChecked(*t);
    ASSERT_NE(r.root, nullptr);
    EXPECT_NE(JoinLines(r.errors).find(c.expected), std::string::npos) << JoinLines(r.errors);
    const eng::Transform& tr = r.root->transform();
    // An untouched pose has x = 0 and a scale of 1, which makes 1 in all; a 1e30 taken into either
    // would be far past 10.
    EXPECT_LT(std::fabs(tr.localPosition().x) + std::fabs(tr.localScale().y), 10.0f) << "the bad pose is not taken";
    if (auto* l = r.root->GetComponent<Linker>()) EXPECT_FLOAT_EQ(l->mass, 1);
  }
}

TEST_F(ContentTest, BadFieldKeepsItsDefaultAndIsLogged) {
  auto t = Define(R"({"template": "Half", "root": {"name": "Half",
    "components": [{"type": "Linker", "mass": "heavy", "other": "Gone"}, {"type": "Linker", "mass": 4}]}})");
  // Instantiate returns only the object, unlike InstantiateChecked, so its errors are looked for
  // in the log. The faulty Linker keeps a mass of 1 and an empty other, and its neighbour still
  // gets its 4.
  Object* o = eng::Instantiate(*t);
  ASSERT_NE(o, nullptr);
  auto linkers = o->GetComponents<Linker>();
  ASSERT_EQ(linkers.size(), 2u);
  EXPECT_FLOAT_EQ(linkers[0]->mass, 1);
  EXPECT_EQ(linkers[0]->other.get(), nullptr);
  EXPECT_FLOAT_EQ(linkers[1]->mass, 4);
  EXPECT_TRUE(eng::Log::Contains("test.json: root/components[0](Linker).mass: expected a finite number"));
  EXPECT_TRUE(eng::Log::Contains("test.json: root/components[0](Linker).other: no object at path \"Gone\""));
}

TEST_F(ContentTest, TemplatesAreFoundByNameInSubfolders) {
  auto t = Template::Find("Crate");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name, "Crate");  // the short form: named after its file
  EXPECT_EQ(t->file, "templates/props/Crate.json");
  EXPECT_EQ(Template::Find("Crate"), t);  // parsed once
  EXPECT_EQ(Template::Find("NoSuchThing"), nullptr);
}

TEST_F(ContentTest, SceneLoadsByNameAndByBuildIndex) {
  EXPECT_EQ(eng::World::LayerByName("Fixture Layer"), 12);
  ASSERT_EQ(eng::World::BuildOrder(), (std::vector<std::string>{"First", "Second"}));

  ASSERT_TRUE(world.LoadSceneNow("First"));
  EXPECT_TRUE(eng::Log::Lines().empty()) << eng::Log::Lines().front().text;
  EXPECT_EQ(world.sceneName(), "First");
  EXPECT_EQ(world.sceneBuildIndex(), 0);
  EXPECT_FLOAT_EQ(world.time.fixedDeltaTime, 0.01f);
  Object* manager = world.FindByPath("Manager");
  Object* crate = world.FindByPath("Crate");
  ASSERT_TRUE(manager && crate);
  EXPECT_EQ(manager->GetComponent<Linker>()->other.get(), world.FindByPath("Crate/Lid"));
  EXPECT_EQ(manager->GetComponent<Linker>()->peer.get(), crate->GetComponent<Linker>());
  EXPECT_EQ(crate->GetComponent<Linker>()->other.get(), world.FindByPath("Crate/Lid"));
  EXPECT_FLOAT_EQ(crate->GetComponent<Linker>()->mass, 2.5f);
  EXPECT_FLOAT_EQ(world.FindByPath("Crate/Lid")->transform().position().y, 4.5f);
  EXPECT_EQ(crate->layer(), 12);

  eng::Ref<Object> kept = world.CreateObject("Kept");
  world.CreateObject("Child of kept", &kept->transform());
  world.DontDestroyOnLoad(kept.get());
  // A Ref turns null when its object is destroyed: oldManager shows that the first scene is gone,
  // and kept shows that its own object lived through the change.
  eng::Ref<Object> oldManager = manager;

  // The argument is a build index, 1 being "Second" in the build order checked above. The switch
  // is looked for after the next Step, whereas LoadSceneNow has made it by the time it returns.
  world.LoadScene(1);
  world.Step();
  EXPECT_EQ(world.sceneName(), "Second");
  EXPECT_EQ(world.sceneBuildIndex(), 1);
  EXPECT_EQ(oldManager.get(), nullptr);
  EXPECT_EQ(world.FindByPath("Crate"), nullptr);
  ASSERT_NE(kept.get(), nullptr);
  EXPECT_NE(world.FindByPath("Kept/Child of kept"), nullptr);
  ASSERT_NE(world.FindByPath("Second Thing"), nullptr);
  EXPECT_EQ(world.FindByPath("Second Thing")->tag, "Level");

  EXPECT_TRUE(world.LoadSceneNow("First"));
  EXPECT_NE(kept.get(), nullptr);
  EXPECT_EQ(world.FindByPath("Second Thing"), nullptr);
  // Freed here rather than by ~World, which trips over a kept object's children.
  world.DestroyImmediate(kept.get());
}

TEST_F(ContentTest, MissingSceneFailsWithAMessage) {
  EXPECT_FALSE(world.LoadSceneNow("Nowhere"));
  EXPECT_TRUE(eng::Log::Contains("no scene named \"Nowhere\""));
}

TEST_F(ContentTest, AScenesSettingsStartFromTheDefaultsOnEveryLoad) {
  ASSERT_TRUE(world.LoadSceneNow("First"));
  EXPECT_FLOAT_EQ(world.time.fixedDeltaTime, 0.01f);
  world.time.timeScale = 0;  // a pause left on by the scene before
  // Neither the 0.01 from First nor the stopped clock may carry over; Second has to come out with
  // 0.02 and 1.
  ASSERT_TRUE(world.LoadSceneNow("Second"));
  EXPECT_FLOAT_EQ(world.time.fixedDeltaTime, 0.02f);
  EXPECT_FLOAT_EQ(world.time.timeScale, 1.0f);
}

TEST_F(ContentTest, ASceneThatCannotLoadKeepsTheCurrentOne) {
  ASSERT_TRUE(world.LoadSceneNow("First"));
  eng::Ref<Object> manager = world.FindByPath("Manager");
  for (const char* name : {"Nowhere", "Unknown"}) {
    SCOPED_TRACE(name);
    // Covers the two ways to fail: "Nowhere" is a scene that does not exist, while "Unknown"
    // exists in the broken fixtures but uses a component type nobody registered. The log is
    // cleared on each round, so the check after the loop reads what the second round left.
    if (std::string(name) == "Unknown") eng::content::SetRoot(kFixtures + "/broken");
    eng::Log::Clear();
    EXPECT_FALSE(world.LoadSceneNow(name));
    EXPECT_TRUE(eng::Log::Contains("kept scene \"First\""));
    EXPECT_EQ(world.sceneName(), "First");
    EXPECT_TRUE(manager) << "the current scene's objects stay";
  }
  EXPECT_TRUE(eng::Log::Contains(
      "scenes/Unknown.json: objects[0]/components[0](NotRegistered): unknown component type \"NotRegistered\""));
}

TEST_F(ContentTest, ValidatorPassesGoodContentAndListsEveryProblem) {
  EXPECT_EQ(JoinLines(eng::content::ValidateAll()), "");

  eng::content::SetRoot(kFixtures + "/broken");
  auto errors = eng::content::ValidateAll();
  std::string all = JoinLines(errors);
  // The validator has to go on after a fault, since these lines come from both templates and
  // scenes and from the build order as well. Further errors beyond the list do not fail the test.
  for (const char* expected : {
           "templates/more/Crate.json: the name \"Crate\" is already used by templates/Crate.json",
           "scenes/build.json: [1]: no scene named \"Missing\"",
           "templates/Broken.json: malformed JSON",
           "templates/Crate.json: root/components[0](Linker).other: no object at path \"Nope\"",
           "scenes/Bad.json: settings.wind: no module handles the setting \"wind\"",
           "scenes/Bad.json: objects[0].template: template \"Broken\" cannot be loaded",
           "scenes/Bad.json: objects[1]/components[0](Linker).mass: expected a finite number",
           "scenes/Unknown.json: objects[0]/components[0](NotRegistered): unknown component type \"NotRegistered\"",
       })
    EXPECT_NE(all.find(expected), std::string::npos) << "expected: " << expected << "\ngot:\n" << all;
}

// Documents nested past the loaders' depth are refused before anything walks
// them: 50,000 levels used to overflow the stack of the validator and the game.
TEST_F(ContentTest, DocumentsNestedTooDeepAreRefusedWithTheBound) {
  namespace fs = std::filesystem;
  fs::path root = fs::temp_directory_path() / ("ragbox-deep-" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Works on a copy, so the deep files never land in the shared fixtures. The copy comes first
  // because the files below are written into its templates and scenes folders.
  fs::copy(kFixtures + "/good", root, fs::copy_options::recursive);
  // nest(1) gives {"children": [{}]}, so each level adds an object and a list around the innermost
  // {}. 50000 of them are far past the bound of 64.
  auto nest = [](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += "{\"children\": [";
    s += "{}";
    for (int i = 0; i < n; ++i) s += "]}";
    return s;
  };
  std::ofstream(root / "templates" / "Deep.json") << "{\"template\": \"Deep\", \"root\": " << nest(50000) << "}";
  std::ofstream(root / "scenes" / "Deep.json") << "{\"scene\": \"Deep\", \"objects\": [" << nest(50000) << "]}";
  eng::content::SetRoot(root.string());

  std::string all = JoinLines(eng::content::ValidateAll());
  EXPECT_NE(all.find("templates/Deep.json: nested deeper than 64 levels"), std::string::npos) << all;
  EXPECT_NE(all.find("scenes/Deep.json: nested deeper than 64 levels"), std::string::npos) << all;
  EXPECT_FALSE(world.LoadSceneNow("Deep"));
  EXPECT_FALSE(Template::Find("Deep"));
  std::vector<std::string> errors;
  EXPECT_FALSE(Template::Parse("{\"template\": \"T\", \"root\": " + nest(50000) + "}", "T.json", errors));
  // Exactly one error shows that the document was refused as a whole, with no complaints about
  // anything inside it.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "T.json: nested deeper than 64 levels");
  fs::remove_all(root);
}

TEST_F(ContentTest, RealLayerTableLoads) {
  eng::content::SetRoot(RAGBOX_CONTENT_DIR);
  EXPECT_EQ(eng::World::LayerByName("Ignore Raycast"), 2);
  EXPECT_EQ(eng::World::LayerByName("Water"), 4);
  EXPECT_EQ(eng::World::LayerByName("Background"), 11);
  // The fixtures' layer must not survive the change of root. An unknown name gives -1, and an
  // index without a name gives an empty string.
  EXPECT_EQ(eng::World::LayerByName("Fixture Layer"), -1);
  EXPECT_EQ(eng::World::LayerName(3), "");
}

}  // namespace
