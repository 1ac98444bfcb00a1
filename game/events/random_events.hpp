#pragma once
// World events bought with a rewarded advert: zero gravity for a while,
// every loose body a size bigger, and rains of objects from the top of the
// view. A banner names each event in the player's language.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/render/animator.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

class CreateSound;

// The English or the Russian text, by the device's language (the settings'
// language once the player chose one). As a component it sets the label on
// its own object whenever it shows.
class TextLanguage : public eng::Behaviour {
  RB_COMPONENT(TextLanguage, eng::Behaviour)
 public:
  std::string enText, ruText;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  static std::string GetTranslate(const std::string& en, const std::string& ru);
};

class RandomEvent : public eng::Behaviour {
  RB_COMPONENT(RandomEvent, eng::Behaviour)
 public:
  // A timed event (zero gravity, a drop) is running.
  static bool working;
  static bool CanActivate() { return !working; }
  static void Describe(eng::TypeInfo&) {}
  virtual void Activate() = 0;
};

class GravityEvent : public RandomEvent {
  RB_COMPONENT(GravityEvent, RandomEvent)
 public:
  eng::Vec2 sGravity{0, 0};
  static constexpr float kSeconds = 5;

  static void Describe(eng::TypeInfo& t);
  void Activate() override;
  void OnDestroy() override;
  // Back to no zero-gravity spell in progress (tests).
  static void ResetForTests();

 private:
  eng::Routine Restore(int generation);
  // The gravity from before the first of overlapping spells: a second spell
  // must not save the zero the first one set.
  static std::optional<eng::Vec2> before_;
  static int generation_;
};

class AllBiggerEvent : public RandomEvent {
  RB_COMPONENT(AllBiggerEvent, RandomEvent)
 public:
  float factor = 1.2f;
  static void Describe(eng::TypeInfo& t);
  void Activate() override;
};

class DropFromSky : public RandomEvent {
  RB_COMPONENT(DropFromSky, RandomEvent)
 public:
  int count = 50;
  std::string enName = "TNT Drop!";
  std::string ruName = "Падение ТНТ!";
  std::vector<std::shared_ptr<eng::Template>> prefabs;
  float interval = 0.2f;
  // Drops land between the world's walls and under its ceiling.
  float minX = -59, maxX = 59, maxY = 61;

  static void Describe(eng::TypeInfo& t);
  void Activate() override;
  virtual void Activated() {}
  virtual void Created(eng::Object& /*object*/) {}

 private:
  eng::Routine Drop();
};

class TNTdrop : public DropFromSky {
  RB_COMPONENT(TNTdrop, DropFromSky)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Activated() override;
  void Created(eng::Object& object) override;
};

class GiantZombieSpawn : public DropFromSky {
  RB_COMPONENT(GiantZombieSpawn, DropFromSky)
 public:
  float scale = 5;
  float health = 1000;
  static void Describe(eng::TypeInfo& t);
  void Created(eng::Object& object) override;
};

class RandomEventButton : public eng::Behaviour {
  RB_COMPONENT(RandomEventButton, eng::Behaviour)
 public:
  static constexpr const char* kRewardId = "RandomEvent";
  std::vector<RandomEvent*> randomEvents;
  RandomEvent* lastEvent = nullptr;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnDestroy() override;
  void Click();
  void Rewarded(const std::string& id);
  void Give() { Rewarded(kRewardId); }

 private:
  int sub_ = 0;
  bool subscribed_ = false;
};

class SetRandomEventName : public eng::Behaviour {
  RB_COMPONENT(SetRandomEventName, eng::Behaviour)
 public:
  static eng::Animator* animator;
  static CreateSound* createSound;
  static eng::Text* textName;

  static void Describe(eng::TypeInfo&) {}
  void Start() override;
  void OnDestroy() override;
  static void Set(const std::string& enText, const std::string& ruText);
};

class TimeInGameEvents : public eng::Behaviour {
  RB_COMPONENT(TimeInGameEvents, eng::Behaviour)
 public:
  int minutes = 0;
  static void Describe(eng::TypeInfo& t);
  void Start() override;

 private:
  eng::Routine Count();
};

}  // namespace game
