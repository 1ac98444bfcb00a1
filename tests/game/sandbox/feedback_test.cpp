// What the sandbox shows back: frost, cues, labels, states, and a clean
// world and screen.
#include <algorithm>

#include "engine/render/renderer.hpp"
#include "app/runner/state_dump.hpp"
#include "engine/services/device.hpp"
#include "game/catalogue/events.hpp"
#include "game/items/activation.hpp"
#include "game/sandbox/body.hpp"
#include "game/sandbox/camera_movement.hpp"
#include "game/sandbox/feedback.hpp"
#include "game/sandbox/tab_buttons.hpp"
#include "game/events/random_events.hpp"
#include "game/sandbox/item_name.hpp"
#include "game/ui/settings.hpp"
#include "tests/game/sandbox/sandbox_fixture.hpp"

namespace game::testing {
namespace {

// Checks what the player gets to see: frost on frozen bodies, a cue for a refused spawn, names in
// two languages, marks for the camera lock and the open tab, and controls that fit the screen.
// Most tests act on the fixture's scene or feed it input, step the world so that the looks catch
// up, and read component fields. The layout test builds a world of its own for each screen size
// and takes positions from the state dump. Tests that set the device language clear it at the end,
// as it would otherwise carry over into the next test.
TEST_F(SandboxScene, AFrozenBodyShowsFrostUntilItIsFreedAgain) {
  eng::Object* crate = Spawn("Crate", {0, 1});
  ASSERT_NE(crate, nullptr);
  auto* rb = crate->GetComponent<eng::Rigidbody2D>();
  auto* look = world.FindFirst<FrozenLook>();
  ASSERT_NE(look, nullptr);
  auto* sprite = crate->GetComponentInChildren<eng::SpriteRenderer>();
  // Reads the sprite anew at each call; a glow with no alpha counts as no frost.
  auto frosted = [&] { return sprite->glow.a > 0; };
  world.Step();
  EXPECT_FALSE(frosted());
  auto* freeze = world.FindFirst<Freeze>(true);
  // FreezeRig works as a switch: this call freezes the body, and the same call further down frees
  // it.
  freeze->FreezeRig(rb, rb->position());
  world.Step();
  EXPECT_TRUE(frosted());
  EXPECT_EQ(sprite->glow, look->frost);
  // A sprite put on the frozen body later (a splat, a worn piece) frosts too.
  auto* later = world.CreateObject("Splat", &crate->transform())->AddComponent<eng::SpriteRenderer>();
  world.Step();
  EXPECT_EQ(later->glow, look->frost);
  freeze->FreezeRig(rb, rb->position());
  world.Step();
  EXPECT_FALSE(frosted());
  EXPECT_EQ(later->glow.a, 0);
  // Frost is drawn through the glow alone, so thawing has no tint to restore.
  EXPECT_EQ(sprite->tint, eng::Color::White()) << "its own colours are left alone";
}

TEST_F(SandboxScene, ABodyThrownOutOfTheWorldIsRemovedAndNoLongerCounted) {
  // Counts afresh at each call, so it can be compared before and after the removal.
  auto counted = [&] { return CheckCharactersCount::CountedItems(world).size(); };
  // Held as references that turn false when the object is destroyed, so they can still be asked
  // about a crate that is gone.
  eng::Ref<eng::Object> kept = Spawn("Crate", {0, 1});
  eng::Ref<eng::Object> thrown = Spawn("Crate", {58, 3});
  world.Step();
  ASSERT_EQ(counted(), 2u);
  std::vector<ItemErased::Cause> causes;
  // The subscription is kept in a local so that it listens through the steps below, and it writes
  // into a vector declared before it.
  eng::Subscription heard = world.bus().Subscribe<ItemErased>([&](const ItemErased& e) { causes.push_back(e.cause); });
  // Past the wall, as through a gap or too fast for the wall to stop it.
  thrown->transform().SetPosition(eng::Vec3(64, 3, 0));
  // The speed points away from the world, so the crate cannot drift back in before it is noticed.
  thrown->GetComponent<eng::Rigidbody2D>()->SetVelocity({20, 0});
  world.Step(3);
  EXPECT_FALSE(thrown) << "gone once it left the world";
  // Comparing the whole list demands exactly one event: a second report of the same removal would
  // fail, as would another cause.
  EXPECT_EQ(causes, std::vector<ItemErased::Cause>{ItemErased::Cause::LeftWorld});
  EXPECT_TRUE(kept);
  EXPECT_EQ(counted(), 1u);
}

TEST_F(SandboxScene, ATapOnATakenSpotGivesACueAndATapOnTheInterfaceDoesNot) {
  Spawn("Crate", {0, 0.5f});
  world.Step();
  int refused = 0;
  eng::Vec2 where;
  spawner->refusedEvent.AddListener([&](eng::Vec2 p) { ++refused, where = p; });
  // Chooses the crate as the item that the next tap on the world tries to place.
  ButtonFor("Crate")->Click();
  size_t before = Spawned();
  // Beside the crate, too close for another (a tap on it would pick it up).
  Tap({0.65f, 0.5f});
  EXPECT_EQ(Spawned(), before);
  EXPECT_EQ(refused, 1);
  // The event has to carry the world point that was tapped, not the crate in the way; the two are
  // 0.65 apart and the margin is 0.1.
  EXPECT_LT(eng::Vec2::Distance(where, {0.65f, 0.5f}), 0.1f);
  EXPECT_NE(world.FindByName("SpawnRefused"), nullptr) << "the cue shows at the finger";
  // The zoom bar is interface: pressing it is no refused spawn.
  auto* zoom = world.FindByPath("Canvas/ZoomBar")->GetComponent<eng::RectTransform>();
  eng::Rect r = zoom->screenRect();
  input->PointerDown({r.x + r.w / 2, r.y + r.h / 2});
  world.Step();
  input->PointerUp({r.x + r.w / 2, r.y + r.h / 2});
  world.Step();
  // The count still stands at the one refusal from the tap beside the crate.
  EXPECT_EQ(refused, 1);
}

TEST_F(SandboxScene, ItemsShowTheirDisplayNameInTheChosenLanguageNotTheirItemName) {
  auto* hover = world.FindFirst<HoverLabel>();
  ASSERT_NE(hover, nullptr);
  struct Case {
    const char* item;  // its ItemName
    const char* english;
    const char* russian;
  };
  // Human reads the same as its item name in English, while Human2 becomes Worker, so handing the
  // item name straight through fails in the second case.
  for (Case c : {Case{"Human", "Human", "Человек"}, Case{"Human2", "Worker", "Рабочий"},
                 Case{"ChainSaw", "Chainsaw", "Бензопила"}, Case{"RicochetGun", "Ricochet gun", "Рикошетное ружьё"}}) {
    SCOPED_TRACE(c.item);
    ItemButton* button = ButtonFor(c.item);
    ASSERT_NE(button, nullptr);
    eng::Object* icon = &button->gameObject();
    eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
    EXPECT_EQ(hover->NameFor(icon), c.english);
    eng::Device::SetSystemLanguage(eng::SystemLanguage::Russian);
    EXPECT_EQ(hover->NameFor(icon), c.russian);
    // The tag the rest of the game reads stays as it is.
    EXPECT_EQ(HoverLabel::ItemNameOf(*button->prefab), c.item);
  }
  eng::Device::SetSystemLanguage(std::nullopt);
  // Every item of the bar has a display name of its own in both languages.
  for (ItemButton* b : world.FindAll<ItemButton>(true)) {
    if (!b->prefab) continue;
    std::string item = HoverLabel::ItemNameOf(*b->prefab);
    // A result equal to the item name is taken as a missing translation. English is checked only
    // for being non-empty, because a name such as Human may rightly equal the item name.
    EXPECT_NE(ItemDisplayName(item, true), item) << item << " has no Russian name";
    EXPECT_FALSE(ItemDisplayName(item, false).empty()) << item;
  }
}

TEST_F(SandboxScene, HoverNamesFollowTheLanguageChosenInTheSettings) {
  auto* hover = world.FindFirst<HoverLabel>();
  ASSERT_NE(hover, nullptr);
  ASSERT_NE(ButtonFor("Human"), nullptr);
  eng::Object* human = &ButtonFor("Human")->gameObject();
  // The device stays on English, so the Russian name below can come only from the chosen setting.
  eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
  Settings chosen;
  chosen.language = LanguageChoice::Russian;
  chosen.Apply(world);
  EXPECT_EQ(hover->NameFor(human), "Человек");
  chosen.language = LanguageChoice::English;
  chosen.Apply(world);
  EXPECT_EQ(hover->NameFor(human), "Human");
  eng::Device::SetSystemLanguage(std::nullopt);
}

TEST_F(SandboxScene, TheWarHintFollowsTheLanguage) {
  eng::Text* hint = nullptr;
  // Several texts carry a TextLanguage, so the hint is picked by its English wording, which the
  // component keeps whatever language is showing.
  for (auto* t : world.FindAll<TextLanguage>(true))
    if (t->enText == "Tap to start a war!") hint = t->GetComponent<eng::Text>();
  ASSERT_NE(hint, nullptr);
  eng::Device::SetSystemLanguage(eng::SystemLanguage::Russian);
  // The text is brought up to date during a step, not when the language is set.
  world.Step();
  EXPECT_EQ(hint->text, "Нажми для войны!");
  eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
  world.Step();
  EXPECT_EQ(hint->text, "Tap to start a war!");
  eng::Device::SetSystemLanguage(std::nullopt);
}

TEST_F(SandboxScene, HoverNamesComeFromTheItemOrTheSystemLanguage) {
  auto* hover = world.FindFirst<HoverLabel>();
  ASSERT_NE(hover, nullptr);
  // Guards against a missing button, so that the ASSERT reports it instead of a null pointer being
  // followed.
  eng::Object* human = ButtonFor("Human") ? &ButtonFor("Human")->gameObject() : nullptr;
  ASSERT_NE(human, nullptr);
  // Anything inside the button names it: the icon is what the mouse is over.
  EXPECT_EQ(hover->NameFor(&human->transform().GetChild(0)->gameObject()), "Human");
  // A tool button stands for no item, so its name has to come from the language alone.
  eng::Object* erase = &mode->parentButtons->Find("erase")->gameObject();
  eng::Device::SetSystemLanguage(eng::SystemLanguage::English);
  EXPECT_EQ(hover->NameFor(erase), "Erase");
  eng::Device::SetSystemLanguage(eng::SystemLanguage::Russian);
  EXPECT_EQ(hover->NameFor(erase), "Ластик");
  eng::Device::SetSystemLanguage(std::nullopt);
  EXPECT_EQ(hover->NameFor(world.FindByPath("Canvas/ItemBar")), "") << "a panel has no name";

  // The label shows after the mouse rests on the button, and goes with it.
  eng::Rect r = human->GetComponent<eng::RectTransform>()->screenRect();
  input->PointerMove({r.x + r.w / 2, r.y + r.h / 2});
  // Half a second of rest is enough for the label to appear; the mouse does not move during it.
  world.StepSeconds(0.5f);
  EXPECT_TRUE(hover->box->gameObject().activeSelf());
  EXPECT_EQ(hover->label->text, "Human");
  // Over everything the canvas holds, the buttons made after it included.
  EXPECT_EQ(hover->box->transform().GetSiblingIndex(), hover->box->transform().parent()->children().size() - 1);
  // Moves to open ground, away from the button, and the label must be gone within two steps.
  input->PointerMove({640, 300});
  world.Step(2);
  EXPECT_FALSE(hover->box->gameObject().activeSelf());

  // A finger has no hover: a tap leaves no label behind, until the mouse is back.
  input->TouchBegin(0, {r.x + r.w / 2, r.y + r.h / 2});
  world.Step();
  input->TouchEnd(0, {r.x + r.w / 2, r.y + r.h / 2});
  // As long as the rest that brought the label up for the mouse, so a label started by the tap
  // would show by now.
  world.StepSeconds(0.5f);
  EXPECT_FALSE(hover->box->gameObject().activeSelf());
  // One pixel off the tapped point, so the mouse really changes position.
  input->PointerMove({r.x + r.w / 2 + 1, r.y + r.h / 2});
  world.StepSeconds(0.5f);
  EXPECT_TRUE(hover->box->gameObject().activeSelf());
}

TEST_F(SandboxScene, TheCameraLockAndTheOpenTabShowTheirState) {
  auto* lock = world.FindFirst<CameraLock>();
  auto* look = world.FindFirst<CameraLockLook>();
  ASSERT_NE(lock, nullptr);
  ASSERT_NE(look, nullptr);
  world.Step();
  // The free state is checked first, so the locked icon below is known to be a change.
  EXPECT_EQ(look->icon->sprite, look->freeIcon);
  lock->Change();
  world.Step();
  EXPECT_EQ(look->icon->sprite, look->lockedIcon);
  EXPECT_TRUE(look->background->color.ApproxRgb(look->lockedColor));

  auto* bar = world.FindFirst<TabButtonsController>();
  auto* mark = world.FindFirst<ActiveTabLook>();
  ASSERT_NE(mark, nullptr);
  // Finds a page's button by its icon, so the order of the buttons in their holder does not
  // matter. Without a match it gives a default colour.
  auto line = [&](int page) {
    for (eng::Transform* c : bar->tabsHolder->children())
      if (auto* b = c->gameObject().GetComponent<TabButton>(); b && b->icon->sprite == bar->tabs[page].icon)
        return b->_outLine->color;
    return eng::Color{};
  };
  // Page 1 comes first and page 0 second, so the mark has to move both ways, and 1 - page is the
  // tab that must have lost it.
  for (int page : {1, 0}) {
    bar->ShowTab(page);
    world.Step();
    EXPECT_TRUE(line(page).ApproxRgb(mark->markColor)) << page;
    EXPECT_FALSE(line(1 - page).ApproxRgb(mark->markColor)) << page;
  }
}

// The buttons and bars of the screen, with where the dump says they are.
struct Placed {
  std::string path;
  eng::Rect r;
};
// Keeps the active objects that have a screen rectangle and carry a button or a scrollbar. The
// dump gives a rectangle as x, y, width and height.
std::vector<Placed> Controls(const eng::Json& dump) {
  std::vector<Placed> out;
  for (auto& o : dump["objects"]) {
    if (!o["activeInHierarchy"].get<bool>() || !o.contains("screenRect")) continue;
    bool control = false;  // panels (the item bar's backdrop) may carry buttons; buttons may not meet
    for (auto& c : o["components"]) control = control || c["type"] == "Button" || c["type"] == "Scrollbar";
    if (!control) continue;
    auto& r = o["screenRect"];
    out.push_back({o["path"], {r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()}});
  }
  return out;
}

// The parameter is the screen's width and height. The suite does not use the sandbox fixture,
// since the size has to be set before the scene is loaded.
class ScreenSizes : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ScreenSizes, NoTwoControlsOverlapAndAllAreOnTheScreen) {
  auto [w, h] = GetParam();
  eng::World world;
  world.MakeCurrent();
  eng::AppOptions options;
  options.headless = true;
  options.width = w;
  options.height = h;
  eng::SetupWorld(world, options);
  ASSERT_TRUE(world.LoadSceneNow("Game"));
  // The context buttons show while a body is touched: touch one so they are placed too.
  world.Step();
  auto* human = world.FindFirst<SpawnObject>()->SpawnPrefab(eng::Template::Find("Human"), {0, 1});
  auto* mode = world.FindFirst<Mode>();
  // Stands in for a touch: the body and its activation are put into the mode directly, both from
  // the human's first child, and ShowButton then brings up the buttons for them.
  mode->_privateRig = human->transform().GetChild(0)->gameObject().GetComponent<eng::Rigidbody2D>();
  mode->_privateActivation = human->transform().GetChild(0)->gameObject().GetComponent<Activation>();
  mode->ShowButton();
  world.Step(3);
  // If either button were hidden, the dump's filter would drop it and the overlap check would pass
  // without looking at it.
  ASSERT_TRUE(world.FindByPath("Canvas/FreezeButton")->activeInHierarchy());
  ASSERT_TRUE(world.FindByPath("Canvas/ActivateButton")->activeInHierarchy());
  std::vector<Placed> placed = Controls(eng::DumpState(world));
  // Too short a list would let the loops below pass with little or nothing compared.
  ASSERT_GE(placed.size(), 8u);
  // True when b lies under a in the hierarchy. The added slash keeps Canvas/Bar from claiming
  // Canvas/Bar2, while Canvas/Bar/Handle still counts as inside.
  auto inside = [](const std::string& a, const std::string& b) { return b.rfind(a + "/", 0) == 0; };
  for (size_t i = 0; i < placed.size(); ++i) {
    const eng::Rect& a = placed[i].r;
    // Half a pixel of slack on each edge allows for layouts that do not land on whole pixels.
    EXPECT_GE(a.x, -0.5f) << placed[i].path;
    EXPECT_GE(a.y, -0.5f) << placed[i].path;
    EXPECT_LE(a.x + a.w, w + 0.5f) << placed[i].path;
    EXPECT_LE(a.y + a.h, h + 0.5f) << placed[i].path;
    for (size_t j = i + 1; j < placed.size(); ++j) {
      // A scrollbar's own handle covers part of it by design, so a control is not compared with
      // those it contains.
      if (inside(placed[i].path, placed[j].path) || inside(placed[j].path, placed[i].path)) continue;
      const eng::Rect& b = placed[j].r;
      // The shared length along one axis: spans 10 to 50 and 40 to 90 give 50 - 40 = 10, and spans
      // that are apart give a negative number. Two controls overlap only if both axes share more
      // than half a pixel, so touching edges are fine.
      float ox = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
      float oy = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
      EXPECT_FALSE(ox > 0.5f && oy > 0.5f) << placed[i].path << " overlaps " << placed[j].path << " at " << w << "x" << h;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Game, ScreenSizes,
                         ::testing::Values(std::pair{800, 600}, std::pair{1280, 720}, std::pair{1920, 1080},
                                           std::pair{1000, 450}),
                         [](const auto& info) {
                           // Names each case by its size, such as 800x600, using only characters
                           // that GoogleTest accepts in a test name.
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace game::testing
