/*
 * Checks coroutines that belong to a component: what each kind of wait counts, how a parent waits
 * for a child, and what ends a routine early. Host supplies routines that append marks to its log,
 * and the tests step the world and compare the log. A started routine runs at once up to its first
 * wait.
 */
#include <gtest/gtest.h>

#include "engine/core/routine.hpp"
#include "engine/core/world.hpp"

namespace eng {
namespace {

struct Host : Behaviour {
  const TypeInfo& Type() const override { return Behaviour::StaticType(); }
  std::vector<std::string> log;
  Routine WaitThenMark(float s, std::string mark) {
    co_await WaitSeconds{s};
    log.push_back(mark);
  }
  Routine Real(float s) {
    co_await WaitRealSeconds{s};
    log.push_back("real");
  }
  Routine Parent() {
    log.push_back("parent-begin");
    co_await WaitThenMark(0.1f, "child");
    log.push_back("parent-end");
  }
  Routine Frames() {
    co_await NextFrame{};
    log.push_back("frame1");
    co_await NextFixedStep{};
    log.push_back("step");
    co_await EndOfFrame{};
    log.push_back("eof");
  }
};

TEST(Routine, WaitsScaledSecondsInGameTime) {
  World w;
  auto* h = w.CreateObject("h")->AddComponent<Host>();
  h->StartCoroutine(h->WaitThenMark(1.0f, "done"));
  // 0.98 s is 49 frames of 0.02 s, just short of the wait; the two further frames carry it past 1
  // s.
  w.StepSeconds(0.98f);
  EXPECT_TRUE(h->log.empty());
  w.Step(2);
  EXPECT_EQ(h->log, std::vector<std::string>{"done"});
}

TEST(Routine, RealSecondsRunWhilePaused) {
  World w;
  auto* h = w.CreateObject("h")->AddComponent<Host>();
  w.time.timeScale = 0;
  h->StartCoroutine(h->WaitThenMark(0.1f, "scaled"));
  h->StartCoroutine(h->Real(0.1f));
  // 20 frames are 0.4 s of real time but no game time, so the scaled wait stays pending.
  w.Step(20);
  EXPECT_EQ(h->log, std::vector<std::string>{"real"});
}

TEST(Routine, ParentWaitsForChild) {
  World w;
  auto* h = w.CreateObject("h")->AddComponent<Host>();
  h->StartCoroutine(h->Parent());
  EXPECT_EQ(h->log, std::vector<std::string>{"parent-begin"});
  w.StepSeconds(0.2f);
  EXPECT_EQ(h->log, (std::vector<std::string>{"parent-begin", "child", "parent-end"}));
}

TEST(Routine, FrameStepAndEndOfFrameWaits) {
  World w;
  auto* h = w.CreateObject("h")->AddComponent<Host>();
  h->StartCoroutine(h->Frames());
  EXPECT_TRUE(h->log.empty());
  w.Step(1);
  EXPECT_EQ(h->log, std::vector<std::string>{"frame1"});
  // NextFrame resumes after the fixed step of its frame has passed, so the wait for a step is met
  // in the second frame, whose end then completes the last wait.
  w.Step(1);
  EXPECT_EQ(h->log, (std::vector<std::string>{"frame1", "step", "eof"}));
}

TEST(Routine, StopsWithOwnerDestroyedOrDeactivated) {
  World w;
  auto* a = w.CreateObject("a")->AddComponent<Host>();
  auto* b = w.CreateObject("b")->AddComponent<Host>();
  a->StartCoroutine(a->WaitThenMark(0.1f, "a"));
  b->StartCoroutine(b->WaitThenMark(0.1f, "b"));
  // Only b's log is read later: its object is merely inactive, while a is gone with its object.
  auto* bLog = &b->log;
  w.Destroy(&a->gameObject());
  b->gameObject().SetActive(false);
  w.StepSeconds(0.5f);
  EXPECT_EQ(w.routines().Count(), 0u);
  EXPECT_TRUE(bLog->empty());
}

TEST(Routine, StopCoroutineCancels) {
  World w;
  auto* h = w.CreateObject("h")->AddComponent<Host>();
  auto handle = h->StartCoroutine(h->WaitThenMark(0.1f, "x"));
  h->StopCoroutine(handle);
  w.StepSeconds(0.5f);
  EXPECT_TRUE(h->log.empty());
}

}  // namespace
}  // namespace eng
