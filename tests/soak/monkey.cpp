#include "tests/soak/monkey.hpp"

#include <cmath>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <random>

#include "engine/camera/camera.hpp"
#include "engine/content/content.hpp"
#include "engine/content/template.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "app/runner/headless.hpp"
#include "app/runner/input_script.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/user_data.hpp"
#include "tests/support/returning_player.hpp"
#include "engine/services/service_options.hpp"
#include "game/menus/shop.hpp"
#include "game/persistence/save_and_load.hpp"
#include "game/offers/advert_offers.hpp"
#include "game/rewards/daily.hpp"
#include "game/rewards/roulette.hpp"
#include "game/ui/pause_menu.hpp"
#include "game/ui/time_controls.hpp"
#include "game/sandbox/item_button.hpp"
#include "game/sandbox/mode.hpp"
#include "game/sandbox/spawn_object.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/sandbox/tab_buttons.hpp"

namespace soak {
namespace {

constexpr float kFrame = eng::kHeadlessFrameSeconds;
// Far more than a full sandbox holds (every item at the cap with its limbs,
// the interface, splats); only a leak gets there.
constexpr size_t kObjectBound = 20000;
constexpr size_t kMaxFailures = 20;

bool Finite(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool Finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class Monkey {
 public:
  Monkey(eng::World& world, const SoakOptions& options, SoakReport& report)
      : world_(world), rng_(options.seed), report_(report), input_(*eng::InputSystem::Of(world)), fillTo_(options.items) {}

  // What the scene offers to press, read once it has started.
  bool Survey() {
    spawner_ = world_.FindFirst<game::SpawnObject>();
    auto* cap = world_.FindFirst<game::CheckCharactersCount>(true);
    auto* mode = world_.FindFirst<game::Mode>();
    auto* tabs = world_.FindFirst<game::TabButtonsController>();
    if (!spawner_ || !cap || !mode || !tabs || !mode->parentButtons || !tabs->tabsHolder) return false;
    if (fillTo_ > 0) {
      // A spawn at the cap removes one item, so the cap sits one above what the sandbox holds.
      cap->mobileCount = fillTo_ + 1;
      // Random taps land on the bin now and then; a full sandbox stays full.
      if (eng::Object* bin = world_.FindByPath("Canvas/DeleteButton")) bin->SetActive(false);
    }
    report_.cap = cap->mobileCount;
    spawner_->createEvent.AddListener([this](eng::Vec2) { ++report_.spawned; });
    for (auto* t : mode->parentButtons->children()) toolPaths_.push_back(eng::PathOf(&t->gameObject()));
    // The shop tab and the spacer come first, then one tab button per page.
    for (size_t i = 0; i < tabs->tabs.size(); ++i) {
      eng::Transform* tabButton = tabs->tabsHolder->GetChild(2 + i);
      eng::RectTransform* page = tabs->tabs[i].tab.get();
      if (!tabButton || !page) continue;
      Page p;
      p.tabPath = eng::PathOf(&tabButton->gameObject());
      for (game::ItemButton* b : world_.FindAll<game::ItemButton>(true)) {
        if (!b->transform().IsChildOf(&page->transform())) continue;
        // A full sandbox is held at the cap, which blocks do not count: they
        // would pile up for ever and the run would measure the pile.
        if (fillTo_ > 0 && IsBlock(b)) continue;
        p.buttonPaths.push_back(eng::PathOf(&b->gameObject()));
      }
      if (!p.buttonPaths.empty()) pages_.push_back(std::move(p));
    }
    return !pages_.empty() && !toolPaths_.empty();
  }

  static bool IsBlock(const game::ItemButton* b) {
    if (!b->prefab) return false;
    const eng::Json& root = b->prefab->root;
    if (!root.is_object() || !root.contains("components") || !root["components"].is_array()) return false;
    for (const eng::Json& c : root["components"])
      if (c.is_object() && c.contains("type") && c["type"] == "Block") return true;
    return false;
  }

  // Feeds this frame's input, choosing a new action when the last one is done.
  void Feed() {
    while (steps_.empty()) Choose();  // an idle action may add no frame at all
    auto step = std::move(steps_.front());
    steps_.pop_front();
    if (step) step();
  }

 private:
  struct Page {
    std::string tabPath;
    std::vector<std::string> buttonPaths;
  };
  using Step = std::function<void()>;

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }
  int Int(int lo, int hiInclusive) { return std::uniform_int_distribution<int>(lo, hiInclusive)(rng_); }
  template <class T>
  const T& Pick(const std::vector<T>& v) { return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))]; }

  eng::Camera* Cam() const { return eng::Camera::main(); }
  eng::Vec2 Screen(eng::Vec2 w) const { return Cam() ? Cam()->WorldToScreenPoint(eng::Vec3(w, 0)).xy() : w; }
  // A point on the screen, clear of the item bar along the bottom edge.
  eng::Vec2 RandomScreen() {
    return {Uniform(5, world_.screen.width - 5.0f), Uniform(world_.screen.height * 0.2f, world_.screen.height - 5.0f)};
  }
  // Where a spawned body is now, on the screen; a random point when there is none.
  eng::Vec2 BodyOrRandomScreen() {
    std::vector<eng::Vec2> at;
    for (auto* rb : world_.FindAll<eng::Rigidbody2D>())
      if (rb->transform().IsChildOf(&spawner_->transform())) at.push_back(rb->position());
    if (at.empty()) return RandomScreen();
    return Screen(Pick(at));
  }

  void Click(const std::string& path) {
    steps_.push_back([this, path] { eng::DispatchClick(world_, path); });
  }
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) steps_.push_back(nullptr);
  }
  void Key(eng::KeyCode k) {
    steps_.push_back([this, k] { input_.KeyDown(k); });
    Wait(Int(0, 3));
    steps_.push_back([this, k] { input_.KeyUp(k); });
  }
  // Press at `from`, move through `frames` frames to `to`, release.
  void Stroke(eng::Vec2 from, eng::Vec2 to, int frames, int holdFrames = 0) {
    steps_.push_back([this, from] { input_.PointerDown(from); });
    Wait(holdFrames);
    for (int i = 1; i <= frames; ++i) {
      eng::Vec2 p = eng::Vec2::Lerp(from, to, static_cast<float>(i) / frames);
      steps_.push_back([this, p] { input_.PointerMove(p); });
    }
    steps_.push_back([this, to] { input_.PointerUp(to); });
  }
  void Pinch(bool apart) {
    eng::Vec2 c = RandomScreen();
    float d0 = apart ? 40.0f : 240.0f, d1 = apart ? 240.0f : 40.0f;
    int frames = Int(4, 15);
    steps_.push_back([this, c, d0] {
      input_.TouchBegin(0, c - eng::Vec2{d0, 0});
      input_.TouchBegin(1, c + eng::Vec2{d0, 0});
    });
    for (int i = 1; i <= frames; ++i) {
      float d = d0 + (d1 - d0) * static_cast<float>(i) / frames;
      steps_.push_back([this, c, d] {
        input_.TouchMove(0, c - eng::Vec2{d, 0});
        input_.TouchMove(1, c + eng::Vec2{d, 0});
      });
    }
    steps_.push_back([this, c, d1] {
      input_.TouchEnd(0, c - eng::Vec2{d1, 0});
      input_.TouchEnd(1, c + eng::Vec2{d1, 0});
    });
  }

  void Choose() {
    // A tap that opened the shop (a shop-only item) is closed again, as a
    // player who only looked would: the sandbox stands still while it is open.
    if (auto* shop = world_.FindFirst<game::ShopScreen>(); shop && shop->Opened() && shop->_close) {
      Wait(Int(2, 10));
      Click(eng::PathOf(&shop->_close->gameObject()));
      return;
    }
    // The offers that a watched advert or a crowd of characters brings up are
    // closed the same way.
    if (auto* tickets = world_.FindFirst<game::TicketsOfferScreen>(); tickets && tickets->Opened() && tickets->_close) {
      Wait(Int(2, 10));
      Click(eng::PathOf(&tickets->_close->gameObject()));
      return;
    }
    // So are the roulette that a tap on the lucky button opens, and the daily
    // rewards that come with the pause menu.
    if (auto* roulette = world_.FindFirst<game::RouletteScreen>(); roulette && roulette->Opened()) {
      Wait(Int(2, 10));
      roulette->CloseClicked();
      return;
    }
    if (auto* daily = world_.FindFirst<game::DailyReward>(); daily && daily->dayCanvas && daily->dayCanvas->activeInHierarchy()) {
      Wait(Int(2, 10));
      daily->Close();
      return;
    }
    // An advert on screen is watched to its end, as a patient player would;
    // its card holds the whole screen until then.
    for (auto* cv : world_.FindAll<eng::Canvas>())
      if (cv->gameObject().name == "AdvertCard" && cv->gameObject().activeInHierarchy()) {
        Wait(Int(2, 10));
        eng::ServiceSignals::Dispatch(world_, "advert_finish");
        return;
      }
    // A tap that landed on the menu's buttons (the daily rewards bring it up)
    // leaves whatever screen it opened, as a player back to the sandbox would.
    if (auto* menu = world_.FindFirst<game::PauseMenu>()) {
      bool open = menu->opened();
      for (auto* p : world_.FindAll<game::PauseWhileOpen>()) open = open || p->gameObject().activeInHierarchy();
      if (open) {
        Wait(Int(2, 10));
        menu->CloseSaves();
        menu->CloseSettings();
        menu->Close();
        return;
      }
    }
    for (auto* offer : world_.FindAll<game::Offer>()) {
      if (auto* close = offer->transform().Find("Close")) {
        Wait(Int(2, 10));
        Click(eng::PathOf(&close->gameObject()));
        return;
      }
    }
    // Weights of the kinds of action, as a restless player mixes them. A run
    // with a lifted cap keeps its sandbox full: no clear-all.
    const int clearAll = fillTo_ > 0 ? 0 : 2;
    const std::vector<std::pair<const char*, int>> kinds = {
        {"select item", 15}, {"tap", 25}, {"drag", 14}, {"fling", 10}, {"tool", 8},   {"freeze", 6},
        {"activate", 4},     {"erase", 6}, {"clear all", clearAll}, {"zoom", 6}, {"pinch", 2}, {"pan", 5},
        {"camera lock", 1},  {"spawn burst", 5}, {"idle", 8}};
    int total = 0;
    for (auto& k : kinds) total += k.second;
    int r = Int(0, total - 1);
    const char* kind = kinds.back().first;
    for (auto& k : kinds) {
      if (r < k.second) {
        kind = k.first;
        break;
      }
      r -= k.second;
    }
    // Filling up: spawn bursts, zoomed out far enough to find free spots, until the sandbox is full.
    if (fillTo_ > 0 && !full_) {
      if (game::CheckCharactersCount::CountedItems(world_).size() >= static_cast<size_t>(fillTo_)) {
        full_ = true;
      } else {
        kind = Int(0, 3) == 0 ? "pan" : "spawn burst";
        if (Cam() && Cam()->orthographicSize < 25) Key(eng::KeyCode::Minus);
      }
    }
    ++report_.actions[kind];
    std::string k = kind;
    if (k == "select item") {
      const Page& p = Pick(pages_);
      Click(p.tabPath);
      Wait(Int(0, 2));
      Click(Pick(p.buttonPaths));
    } else if (k == "tap") {
      eng::Vec2 at = RandomScreen();
      Stroke(at, at, 0, Int(0, 4));
    } else if (k == "drag") {
      eng::Vec2 from = BodyOrRandomScreen();
      Stroke(from, RandomScreen(), Int(5, 40), Int(0, 3));
    } else if (k == "fling") {
      eng::Vec2 from = BodyOrRandomScreen();
      eng::Vec2 dir{Uniform(-1, 1), Uniform(-0.3f, 1)};
      Stroke(from, from + dir.Normalized() * Uniform(200, 900), Int(2, 5), Int(1, 3));
    } else if (k == "tool") {
      Click(Pick(toolPaths_));
    } else if (k == "freeze") {
      if (Int(0, 1)) Key(eng::KeyCode::Q);
      else Click("Canvas/FreezeButton");
    } else if (k == "activate") {
      if (Int(0, 1)) Key(eng::KeyCode::W);
      else Click("Canvas/ActivateButton");
    } else if (k == "erase") {
      // Any tool button whose name says erase; then a tap on a body and back to moving.
      for (auto& p : toolPaths_)
        if (p.find("erase") != std::string::npos) Click(p);
      eng::Vec2 at = BodyOrRandomScreen();
      Stroke(at, at, 0, Int(0, 20));
      if (Int(0, 1)) Click(toolPaths_.front());
    } else if (k == "clear all") {
      Click("Canvas/DeleteButton");
    } else if (k == "zoom") {
      switch (Int(0, 2)) {
        case 0: steps_.push_back([this, d = Uniform(-3, 3)] { input_.Wheel({0, d}); }); break;
        case 1: Key(eng::KeyCode::Equals); break;
        default: Key(eng::KeyCode::Minus); break;
      }
    } else if (k == "pinch") {
      Pinch(Int(0, 1) == 1);
    } else if (k == "pan") {
      eng::Vec2 from = RandomScreen();
      Stroke(from, from + eng::Vec2{Uniform(-400, 400), Uniform(-200, 200)}, Int(3, 20));
    } else if (k == "spawn burst") {
      // Item, move tool, then quick taps all over: the way the item cap gets reached.
      const Page& p = Pick(pages_);
      Click(p.tabPath);
      Click(Pick(p.buttonPaths));
      Click(toolPaths_.front());
      for (int i = Int(4, 12); i > 0; --i) {
        eng::Vec2 at = RandomScreen();
        Stroke(at, at, 0, Int(0, 2));
        Wait(Int(1, 4));
      }
    } else if (k == "camera lock") {
      Click("Canvas/CameraLockButton");
    }
    Wait(Int(0, 10));
  }

  eng::World& world_;
  std::mt19937_64 rng_;  // the player's own whims, apart from the game's generator
  SoakReport& report_;
  eng::InputSystem& input_;
  game::SpawnObject* spawner_ = nullptr;
  std::vector<std::string> toolPaths_;
  std::vector<Page> pages_;
  std::deque<Step> steps_;
  int fillTo_ = 0;
  bool full_ = false;
};

// Resident memory now, from /proc (0 where there is none).
double RssMiB() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long pages = 0, resident = 0;
  int n = std::fscanf(f, "%ld %ld", &pages, &resident);
  std::fclose(f);
  return n == 2 ? resident * (static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20)) : 0;
}

void Fail(SoakReport& r, const std::string& what) {
  if (r.failures.size() < kMaxFailures) r.failures.push_back(what);
}

void CheckWorld(eng::World& world, SoakReport& r) {
  std::string when = "at " + std::to_string(world.time.time) + " s: ";
  const auto& objects = world.Objects();
  r.peakObjects = std::max(r.peakObjects, objects.size());
  if (objects.size() > kObjectBound) Fail(r, when + std::to_string(objects.size()) + " live objects");
  for (eng::Object* o : objects) {
    eng::Transform& t = o->transform();
    if (!Finite(t.position()) || !std::isfinite(t.rotation()) || !Finite(t.lossyScale()))
      Fail(r, when + "non-finite transform on " + eng::PathOf(o));
  }
  for (auto* rb : world.FindAll<eng::Rigidbody2D>(true))
    if (!Finite(rb->velocity()) || !std::isfinite(rb->angularVelocity()))
      Fail(r, when + "non-finite velocity on " + eng::PathOf(&rb->gameObject()));
  size_t counted = game::CheckCharactersCount::CountedItems(world).size();
  r.peakCounted = std::max(r.peakCounted, counted);
  if (r.cap > 0 && counted > static_cast<size_t>(r.cap))
    Fail(r, when + std::to_string(counted) + " items count toward a cap of " + std::to_string(r.cap));
}

// The store as the next start of the game would find it.
void CheckSaveFile(const std::string& dataDir, SoakReport& r) {
  game::SaveAndLoad::Save();
  game::SaveAndLoad::ResetForTests(dataDir);
  eng::Json j;
  std::string error;
  if (eng::ReadJsonFileBounded(game::SaveAndLoad::path(), j, error) != eng::ReadResult::Ok) {
    Fail(r, "data.json cannot be read after the run: " + error);
    return;
  }
  if (!j.is_object()) Fail(r, "data.json is not a JSON object after the run: " + j.dump().substr(0, 200));
  else if (!game::SaveAndLoad::Load()) Fail(r, "the save store does not load data.json after the run");
  if (!eng::PlayerPrefs::Save()) Fail(r, "prefs.json cannot be saved after the run");
}

}  // namespace

SoakReport RunSoak(const SoakOptions& options, const std::string& dataDir) {
  SoakReport report;
  eng::Log::SetCapacity(2000);
  eng::UserData::SetOverride(dataDir);
  eng::PlayerPrefs::ResetForTests();
  game::testing::ReturningPlayer();
  game::SaveAndLoad::ResetForTests(dataDir);
  {
    eng::World world;
    world.MakeCurrent();
    eng::AppOptions app;
    app.headless = true;
    app.seed = options.seed;
    eng::SetupWorld(world, app);
    world.time.fixedDeltaTime = kFrame;
    world.random.Seed(options.seed);
    if (!eng::content::SceneFile("Game").empty() && world.LoadSceneNow("Game")) {
      report.sceneLoaded = true;
      // The stars balance is stored from the first start on, so the run has a save file to keep whole.
      (void)game::SaveAndLoad::Get<int>(std::string(game::keys::kStars), 0);
      world.Step(2);
      Monkey monkey(world, options, report);
      if (!monkey.Survey()) {
        Fail(report, "the scene \"Game\" has no item bar, tool bar or spawner to play with");
      } else {
        const int frames = static_cast<int>(std::lround(options.minutes * 60.0 / kFrame));
        const int perMinute = static_cast<int>(60.0 / kFrame);
        for (int f = 0; f < frames && report.failures.empty(); ++f) {
          monkey.Feed();
          world.Frame(kFrame);
          ++report.frames;
          if (f % options.checkEveryFrames == 0) {
            CheckWorld(world, report);
            size_t counted = game::CheckCharactersCount::CountedItems(world).size();
            if (options.items > 0 && report.fullAtFrame < 0 && counted >= static_cast<size_t>(options.items)) {
              report.fullAtFrame = f;
              report.leastCountedWhenFull = counted;
            }
            if (report.fullAtFrame >= 0) report.leastCountedWhenFull = std::min(report.leastCountedWhenFull, counted);
            double rss = RssMiB();
            if (f < frames / 3) report.peakRssFirstMiB = std::max(report.peakRssFirstMiB, rss);
            if (f >= frames - frames / 3) report.peakRssLastMiB = std::max(report.peakRssLastMiB, rss);
          }
          if (options.verbose && (f + 1) % perMinute == 0)
            std::fprintf(stderr, "soak: minute %d: %zu objects, %zu counted items, %d spawned, %.0f MiB resident\n",
                         (f + 1) / perMinute, world.Objects().size(),
                         game::CheckCharactersCount::CountedItems(world).size(), report.spawned, RssMiB());
        }
        if (report.failures.empty()) CheckWorld(world, report);
      }
    }
  }
  if (report.sceneLoaded) CheckSaveFile(dataDir, report);
  game::SaveAndLoad::ResetForTests("");
  eng::PlayerPrefs::ResetForTests();
  eng::UserData::SetOverride("");
  return report;
}

}  // namespace soak
