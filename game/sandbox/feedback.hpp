#pragma once
// What the sandbox shows back for the player's actions: frost on frozen
// bodies, a fade and a puff for items taken away, the camera lock's state,
// the open tab, the name of the button under the mouse, and the clean-up of
// bodies that fell out of the world.
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/template.hpp"
#include "engine/core/object.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect_transform.hpp"

namespace eng {
class Rigidbody2D;
class SpriteRenderer;
}  // namespace eng

namespace game {

// Frost on every fully frozen body under `objects`, gone once it is free.
class FrozenLook : public eng::Behaviour {
  RB_COMPONENT(FrozenLook, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> objects;  // the spawned items; the whole scene when empty
  // Laid over each sprite of the body; its alpha is how thick the frost is.
  eng::Color frost{0.80f, 0.93f, 1.0f, 0.6f};

  static void Describe(eng::TypeInfo& t);
  void LateUpdate() override;

  // The sprite renderers that belong to `rb`: on its object and on children
  // without a body of their own.
  static std::vector<eng::SpriteRenderer*> RenderersOf(eng::Rigidbody2D& rb);
  static void RenderersOf(eng::Rigidbody2D& rb, std::vector<eng::SpriteRenderer*>& out,
                          std::vector<eng::Transform*>& todo);

 private:
  std::vector<eng::SpriteRenderer*> renderers_;
  std::vector<eng::Transform*> todo_;
  // Bodies shown frozen last frame, by address only (never followed): only
  // they and the frozen ones are walked, not every body of the scene.
  std::unordered_set<const eng::Rigidbody2D*> shownFrozen_, nowFrozen_;
};

// Takes an item away with a puff: it stops counting and colliding at once,
// fades out over `duration` seconds and is then destroyed.
class FadeOut : public eng::Behaviour {
  RB_COMPONENT(FadeOut, eng::Behaviour)
 public:
  float duration = 0.35f;
  std::shared_ptr<eng::Template> puff;  // "Puff" when empty

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void Update() override;

  // Starts the fade on `item` (once; a second call changes nothing).
  static void Begin(eng::Object& item);
  // A puff of smoke at `at` (null without a "Puff" template).
  static eng::Object* Puff(eng::World& world, eng::Vec2 at, const std::shared_ptr<eng::Template>& puff = nullptr);

 private:
  float elapsed_ = 0;
  std::vector<std::pair<eng::Ref<eng::SpriteRenderer>, float>> renderers_;  // with their own alpha
};

// Removes spawned items that left the world (fell below the ground or flew
// out past the walls), so they stop counting toward the item cap.
class WorldBounds : public eng::Behaviour {
  RB_COMPONENT(WorldBounds, eng::Behaviour)
 public:
  eng::Ref<eng::Transform> objects;  // the spawned items
  eng::Vec2 min{-61, -21};           // the world rectangle a body must stay in
  eng::Vec2 max{61, 64};

  static void Describe(eng::TypeInfo& t);
  void FixedUpdate() override;
};

// The camera-lock button's look: its icon and colour follow whether the
// camera may be panned.
class CameraLockLook : public eng::Behaviour {
  RB_COMPONENT(CameraLockLook, eng::Behaviour)
 public:
  eng::Ref<eng::Image> icon;
  std::shared_ptr<eng::Sprite> freeIcon, lockedIcon;
  eng::Ref<eng::Image> background;  // the button's own image when empty
  eng::Color freeColor{0.23f, 0.29f, 0.38f, 1}, lockedColor{0.85f, 0.55f, 0.15f, 1};

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void LateUpdate() override;
};

// Marks the tab of the item bar whose page is showing.
class ActiveTabLook : public eng::Behaviour {
  RB_COMPONENT(ActiveTabLook, eng::Behaviour)
 public:
  eng::Color markColor{1.0f, 0.83f, 0.3f, 1};       // the open tab's underline
  eng::Color markBackground{0.29f, 0.36f, 0.47f, 1};  // and its background

  static void Describe(eng::TypeInfo& t);
  void LateUpdate() override;
};

struct HoverName {
  std::string button;  // the name of the button's object
  std::string english, russian;

  static void Describe(eng::TypeInfo& t) {
    t.field("button", &HoverName::button);
    t.field("english", &HoverName::english);
    t.field("russian", &HoverName::russian);
  }
};

// A label by the mouse naming the button under it: an item button shows its
// item's name, the other buttons the name listed for them in the system's
// language (Russian or English).
class HoverLabel : public eng::Behaviour {
  RB_COMPONENT(HoverLabel, eng::Behaviour)
 public:
  std::vector<HoverName> names;
  eng::Ref<eng::RectTransform> box;  // the label's panel, placed by the pointer
  eng::Ref<eng::Text> label;         // the text inside it
  float delay = 0.25f;  // seconds the mouse rests on a button before its name shows

  static void Describe(eng::TypeInfo& t);
  void Start() override;
  void LateUpdate() override;

  // What the label says over `hovered` (empty: no label).
  std::string NameFor(eng::Object* hovered) const;
  // The item name a template gives its ItemName, else the template's name.
  static std::string ItemNameOf(const eng::Template& t);

 private:
  eng::Object* last_ = nullptr;
  float rest_ = 0;
};

}  // namespace game
