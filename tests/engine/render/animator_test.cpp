/*
 * Plays animator controllers given as inline JSON in small worlds and reads back what they wrote
 * to transforms, colours, active flags and component fields. Time passes only through the world's
 * step calls, so an expected value is a key curve read at a known number of 0.02 s frames. Parse
 * turns the JSON into a controller, which must be assigned to an Animator before its states play.
 * Rejected data is tested apart, through the null result and the error text.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/renderer.hpp"

namespace eng {
namespace {

// An empty path means the animator's own object; other paths walk down through child names. An
// exitTime of 1 is one full length of the state being left, so "Open" ends after 0.5 s and "Shut"
// after 0.2 s. Colour keys may be hex text or a list of numbers.
const char* kDoor = R"({
  "defaultState": "Closed",
  "states": {
    "Closed": {"length": 1, "loop": true, "tracks": [{"path": "Lid", "property": "rotation", "keys": [[0, 0]]}]},
    "Open": {"length": 0.5, "tracks": [
      {"path": "Lid", "property": "rotation", "keys": [[0, 0], [0.5, 90]]},
      {"path": "", "property": "color", "keys": [[0, "#ffffff"], [0.5, [1, 0, 0, 1]]]},
      {"path": "Lid/Lamp", "property": "active", "keys": [[0, false], [0.25, true]]}]},
    "Shut": {"length": 0.2, "tracks": []}
  },
  "transitions": [
    {"from": "Closed", "to": "Open", "trigger": "Open"},
    {"from": "Open", "to": "Shut", "exitTime": 1},
    {"from": "Shut", "to": "Closed", "exitTime": 1}
  ]
})";

// The names "Lid" and "Lamp" and their nesting must match the track paths in kDoor. The pointers
// refer to objects of w, so they are good only while the Door lives.
struct Door {
  World w;
  Object* root;
  Transform* lid;
  Object* lamp;
  Animator* anim;
  SpriteRenderer* sr;
  Door() {
    root = w.CreateObject("Door");
    sr = root->AddComponent<SpriteRenderer>();
    auto* lidObj = w.CreateObject("Lid", &root->transform());
    lid = &lidObj->transform();
    lamp = w.CreateObject("Lamp", lid);
    anim = root->AddComponent<Animator>();
    std::string err;
    anim->runtimeAnimatorController = AnimatorController::Parse("door", Json::parse(kDoor), "door.json", &err);
    // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(err.empty()) << err;
  }
};

TEST(Animator, TriggerStartsAStateWhoseKeysDriveTheTargets) {
  Door d;
  d.w.StepSeconds(0.2f);
  EXPECT_EQ(d.anim->currentState(), "Closed");
  EXPECT_FLOAT_EQ(d.lid->localRotation(), 0);

  d.anim->SetTrigger("Open");
  d.w.StepSeconds(0.26f);  // the trigger's frame enters "Open"; 12 more frames of 0.02 s follow
  EXPECT_EQ(d.anim->currentState(), "Open");
  // 12 frames of 0.02 s are 0.24 s into a 0.5 s turn to 90 degrees, so about 43.2. Green falls
  // from 1 to 0 over the same time and stands near 0.52.
  EXPECT_NEAR(d.lid->localRotation(), 90 * 0.24f / 0.5f, 0.5f);
  EXPECT_NEAR(d.sr->color.g, 1 - 0.24f / 0.5f, 0.02f);
  EXPECT_FALSE(d.lamp->activeSelf());
  // An active flag does not blend: it is still false at 0.24 s and flips once the 0.25 s key is
  // passed, here at 0.28 s.
  d.w.StepSeconds(0.04f);
  EXPECT_TRUE(d.lamp->activeSelf());

  d.w.StepSeconds(0.26f);  // exit time: on to "Shut", then back to "Closed"
  EXPECT_EQ(d.anim->currentState(), "Shut");
  d.w.StepSeconds(0.3f);
  EXPECT_EQ(d.anim->currentState(), "Closed");
}

TEST(Animator, WithoutAControllerTriggersAreIgnored) {
  World w;
  auto* o = w.CreateObject("Plain");
  auto* a = o->AddComponent<Animator>();
  a->SetTrigger("Open");
  w.Step(3);
  EXPECT_EQ(a->currentState(), "");
}

TEST(Animator, BadControllerDataNamesFileAndField) {
  // Each case has a single fault, and field is the path the error must give: an unknown property,
  // a transition to an undefined state, text as a position, and no states at all.
  struct Case { const char* json; const char* field; };
  for (auto c : {Case{R"({"states": {"A": {"tracks": [{"property": "wobble", "keys": [[0, 1]]}]}}})", "states.A.tracks[0].property"},
                 Case{R"({"states": {"A": {}}, "transitions": [{"from": "A", "to": "B", "trigger": "x"}]})", "transitions[0].to"},
                 Case{R"({"states": {"A": {"tracks": [{"property": "position", "keys": [[0, "up"]]}]}}})", "states.A.tracks[0].keys[0]"},
                 Case{R"({"states": {}})", "states"}}) {
    std::string err;
    EXPECT_EQ(AnimatorController::Parse("x", Json::parse(c.json), "anims/x.json", &err), nullptr);
    EXPECT_NE(err.find("anims/x.json: "), std::string::npos) << err;
    EXPECT_NE(err.find(c.field), std::string::npos) << err;
  }
}

// A field track keeps driving whatever stands at its path: a replacement
// made after the first target was destroyed, not a target moved elsewhere.
TEST(Animator, FieldTracksFollowWhatStandsAtTheirPath) {
  const char* kSwing = R"({"states": {"Swing": {"length": 1, "loop": true, "tracks": [
      {"path": "Arm", "property": "Animator.speed", "keys": [[0, 0], [1, 10]]}]}}})";
  World w;
  Object* body = w.CreateObject("Body");
  auto* anim = body->AddComponent<Animator>();
  std::string err;
  anim->runtimeAnimatorController = AnimatorController::Parse("swing", Json::parse(kSwing), "swing.json", &err);
  ASSERT_TRUE(err.empty()) << err;
  // The arms' animators have no controller; they serve only as components with a float field,
  // speed, for the track to write.
  auto arm = [&] { return w.CreateObject("Arm", &body->transform())->AddComponent<Animator>(); };
  Animator* first = arm();
  w.StepSeconds(0.5f);
  EXPECT_NEAR(first->speed, 5, 0.3f);

  Object* elsewhere = w.CreateObject("Elsewhere");
  first->transform().SetParent(&elsewhere->transform());
  Animator* second = arm();
  w.StepSeconds(0.2f);
  EXPECT_NEAR(second->speed, 7, 0.3f);
  // Taken after the second arm took over the path, so the last check shows that the track never
  // went back to the moved one.
  const float left = first->speed;
  w.Destroy(&second->gameObject());
  w.Step(1);
  Animator* third = arm();
  // The clock is now at about 0.82 s, where the curve gives 8.2, inside the tolerance around 8.
  w.StepSeconds(0.1f);
  EXPECT_NEAR(third->speed, 8, 0.4f);
  EXPECT_FLOAT_EQ(first->speed, left);
}

}  // namespace
}  // namespace eng
