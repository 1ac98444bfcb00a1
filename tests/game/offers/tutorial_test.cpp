// The first-run tutorial, its stages, and the notch and language checks.
#include <gtest/gtest.h>

#include "engine/services/device.hpp"
#include "game/catalogue/capabilities.hpp"
#include "game/events/random_events.hpp"
#include "game/offers/pack_offers.hpp"
#include "game/offers/tutorial.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/pinch_zoom.hpp"
#include "tests/game/offers/offers_world.hpp"

namespace game::testing {

// Stands in for the lucky button.
class FakeLucky : public eng::Behaviour, public ILuckyButton {
  RB_COMPONENT(FakeLucky, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  // Show and Hide switch the object itself, so its active flag tells which of them came last.
  void Show() override { gameObject().SetActive(true); }
  void Hide() override { gameObject().SetActive(false); }
  void StartMove() override { ++moves; }
  // Counts the calls so that a test can tell one start from none or from several.
  int moves = 0;
};
RB_TYPE(FakeLucky)

namespace {

// Builds the tutorial with just the camera, zoom and lucky button it controls, without loading a
// scene.
class FirstRun : public OffersWorld {
 protected:
  void SetUp() override {
    OffersWorld::SetUp();
    // The fake is known only to this file, so it is registered here, before a test adds it to an
    // object.
    eng::RegisterTypes<FakeLucky>();
  }
  // Makes a whole new set of objects on each call and points `lucky` at the newest fake. The frame
  // at the end lets the tutorial apply its locks before the test looks.
  Tutorial* Build() {
    auto* root = world.CreateObject("Tutorial");
    auto* t = root->AddComponent<Tutorial>();
    t->pinchZoom = world.CreateObject("Zoom")->AddComponent<PinchZoom>();
    t->cameraMovement = world.CreateObject("Camera")->AddComponent<CameraMovement>();
    lucky = world.CreateObject("Lucky")->AddComponent<FakeLucky>();
    // The tutorial is given the object, not the component, and reaches the fake through
    // ILuckyButton.
    t->luckyBlock = &lucky->gameObject();
    world.Frame(0.02f);
    return t;
  }
  FakeLucky* lucky = nullptr;
};

TEST_F(FirstRun, LocksTheCameraUntilCompleteAndStaysUnlockedOnTheNextStart) {
  Tutorial* t = Build();
  EXPECT_TRUE(t->gameObject().activeSelf());
  EXPECT_FALSE(t->pinchZoom->zoomActive);
  EXPECT_FALSE(t->cameraMovement->_enableDrag);
  EXPECT_FALSE(lucky->gameObject().activeSelf());
  int completed = 0;
  t->Completed.AddListener([&] { ++completed; });
  t->Complete();
  // Completion takes effect inside the call: the listener, the unlocking and the button are all
  // checked without another frame.
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(t->pinchZoom->zoomActive);
  EXPECT_TRUE(t->cameraMovement->_enableDrag);
  EXPECT_TRUE(lucky->gameObject().activeSelf());
  EXPECT_EQ(lucky->moves, 1);
  // On disk at once.
  EXPECT_NE(ReadFile("prefs.json").find("\"tutorial\""), std::string::npos);
  // This resets stored state only. The first set of objects stays in the world, and the second
  // Build puts another beside it.
  Restart();
  Tutorial* again = Build();
  EXPECT_FALSE(again->gameObject().activeSelf());
  EXPECT_TRUE(again->pinchZoom->zoomActive);
  EXPECT_TRUE(again->cameraMovement->_enableDrag);
  // This is the second fake, counting from zero: with the tutorial already done, the button is set
  // moving once on the next start too.
  EXPECT_EQ(lucky->moves, 1);
}

TEST_F(FirstRun, AStageReportsItselfAndHandsOverToTheNext) {
  auto* first = world.CreateObject("Select");
  auto* second = world.CreateObject("Spawn");
  // Starts hidden so that finding it active later proves the handover.
  second->SetActive(false);
  auto* stage = first->AddComponent<CompeteStageTutorial>();
  stage->nextStage = second;
  world.Frame(0.02f);
  stage->Complete();
  EXPECT_FALSE(first->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  // The event name is the object's name followed by " Tutorial", so renaming a stage's object
  // changes what analytics receives.
  EXPECT_TRUE(Reported("Select Tutorial"));
}

TEST_F(FirstRun, TextsFollowTheLanguageAndAnyOtherThanRussianReadsEnglish) {
  const struct {
    eng::SystemLanguage lang;
    bool russian;
  } cases[] = {{eng::SystemLanguage::Russian, true}, {eng::SystemLanguage::German, false},
               {eng::SystemLanguage::English, false}, {eng::SystemLanguage::Unknown, false}};
  for (const auto& c : cases) {
    eng::Device::SetSystemLanguage(c.lang);
    auto* o = world.CreateObject("Label");
    // Kept inactive until both texts are filled in, so that the component does not wake with empty
    // ones.
    o->SetActive(false);
    o->AddComponent<eng::Text>();
    auto* t = o->AddComponent<TextLanguage>();
    t->enText = "Play";
    t->ruText = "Играть";
    auto* pick = world.CreateObject("Pick")->AddComponent<TutorialLanguage>();
    pick->ru = world.CreateObject("Ru");
    pick->en = world.CreateObject("En");
    o->SetActive(true);
    world.Frame(0.02f);
    EXPECT_EQ(o->GetComponent<eng::Text>()->text, c.russian ? "Играть" : "Play");
    EXPECT_EQ(pick->ru->activeSelf(), c.russian);
    EXPECT_EQ(pick->en->activeSelf(), !c.russian);
    // The Russian word comes first and the English one second; swapping them would compile just as
    // well.
    EXPECT_EQ((TranslatedWord{"Играть", "Play"}.Get()), c.russian ? "Играть" : "Play");
  }
  // Clears the override so that later tests see the device's own language.
  eng::Device::SetSystemLanguage(std::nullopt);
}

// The number after the name has to be compared as a number: as text, iPhone10 would sort before
// iPhone8. A bare "iPhone" counts as having a notch, while other devices and an empty model do
// not.
TEST(IphoneNotchCheck, KnowsTheModelsWithANotch) {
  const struct {
    const char* model;
    bool notch;
  } cases[] = {{"iPhone", true},       {"iPhone8,1", false}, {"iPhone3,1", false}, {"iPhone9,4", false},
               {"iPhone10,3", true},   {"iPhone12,1", true}, {"iPad8,1", false},   {"", false},
               {"Linux x86_64", false}};
  for (const auto& c : cases) EXPECT_EQ(IphoneNotchCheck::HasNotch(c.model), c.notch) << c.model;
}

}  // namespace
}  // namespace game::testing
