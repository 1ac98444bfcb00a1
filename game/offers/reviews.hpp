#pragma once
// Small service pieces of the sandbox menu: the remote-configuration label,
// the attribution start-up, the one-time rating request, the review button
// that pays stars, the community link, the offline notice.
//
// Addresses the game opens come only from a table built into the game
// (GameLinks): a link given in scene data or by a mod is a name, or must be
// exactly one of the table's https addresses, or it is refused and logged.
//
// Input scripts switch the network and the application's pause with the
// signals "network_off", "network_on", "app_pause" and "app_resume".
#include <string>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/core/routine.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/widgets.hpp"
#include "game/menus/screens.hpp"

namespace game {

struct GameLinks {
  // The built-in address of `nameOrUrl` (a name like "review", or one of the
  // table's own addresses); empty when it is neither.
  static std::string Resolve(const std::string& nameOrUrl);
  // Opens a built-in address; anything else is refused (logged), false.
  static bool Open(const std::string& nameOrUrl);
  static void RegisterSignals();
};

class TestRemoteConfig : public eng::Behaviour {
  RB_COMPONENT(TestRemoteConfig, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Start() override;
  void OnDestroy() override;

 private:
  void Show();
  int sub_ = -1;
};

// One live instance; later copies remove their own object.
class AttributionInitializator : public eng::Behaviour {
  RB_COMPONENT(AttributionInitializator, eng::Behaviour)
 public:
  static eng::Ref<AttributionInitializator> _instance;
  static int connections;  // how often the service was connected this run

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnApplicationPause(bool paused) override;
  void ConnectAttribution();
};

class ReviewScreen : public BaseScreen {
  RB_COMPONENT(ReviewScreen, BaseScreen)
 public:
  eng::Ref<eng::Button> _review;
  eng::VoidEvent OnReviewClicked;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnDestroy() override;

 private:
  int sub_ = -1;
};

class ReviewOpener : public eng::Behaviour {
  RB_COMPONENT(ReviewOpener, eng::Behaviour)
 public:
  static constexpr const char* ReviewOpenedKey = "ReviewOpenedKey";
  eng::Ref<ReviewScreen> _reviewScreen;
  int _secondsToOpen = 120;

  static void Describe(eng::TypeInfo& t);
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void OpenReview();

 private:
  eng::Routine WaitAndOpen();
  int sub_ = -1;
};

class OpenReview : public eng::Behaviour, public eng::IPointerDownHandler {
  RB_COMPONENT(OpenReview, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> starPos;
  eng::Ref<eng::Text> starsCountText;
  int starsCount = 500;
  eng::Ref<eng::Object> reviewObject;
  std::string link = "review";

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void OnPointerDown(eng::PointerEventData& e) override;
  void Press();
};

class Community : public eng::Behaviour {
  RB_COMPONENT(Community, eng::Behaviour)
 public:
  eng::Ref<eng::Object> vkLogo, dsLogo;
  std::string vkLink = "community_ru";
  std::string dsLink = "community";
  std::string _link;

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Click();
};

class CheckInternetConnection : public eng::Behaviour {
  RB_COMPONENT(CheckInternetConnection, eng::Behaviour)
 public:
  eng::Ref<eng::Object> panel;

  static void Describe(eng::TypeInfo& t);
  void Update() override;
};

// A menu entry that is there for its links only: never shown.
class HiddenLink : public eng::Behaviour {
  RB_COMPONENT(HiddenLink, eng::Behaviour)
 public:
  static void Describe(eng::TypeInfo&) {}
  void Start() override { gameObject().SetActive(false); }
};

}  // namespace game
