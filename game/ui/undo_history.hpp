#pragma once
// Undo and redo of the player's sandbox actions: spawning, erasing, clearing
// everything, freezing and unfreezing, and where a drag left a body.
//
// It listens on the world's bus. An erased item is copied, inactive, into a
// hidden store under this object just before the eraser's destruction takes
// the original at the end of the frame; undoing puts the copy back where the
// original hung, with every declared setting (health, frozen state...), the
// joints that tied it to the rest of its character and the references the
// rest of the character held to it (its body, its ground checks). Runtime state a
// component wants back beyond its settings comes through its OnCloned.
//
// Undo never touches stars, unlocks or purchases: it only moves objects in
// the world, and a restored spawn is not a new spawn (no ItemSpawned, no
// reward).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/bus.hpp"
#include "engine/core/object.hpp"
#include "game/catalogue/capabilities.hpp"

namespace game {

// Marks a copy kept by the undo history: the item cap counts inactive items
// too, and a kept copy is no item of the sandbox until it is put back.
class UndoStashed : public eng::Component, public ICapExempt {
  RB_COMPONENT(UndoStashed, eng::Component)
 public:
  static void Describe(eng::TypeInfo&) {}
};

class UndoHistory : public eng::Behaviour {
  RB_COMPONENT(UndoHistory, eng::Behaviour)
 public:
  // How many actions can be undone; the oldest is forgotten past it.
  int depth = 100;

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

  bool Undo();  // false when there is nothing to undo
  bool Redo();
  size_t undoCount() const { return done_.size(); }
  size_t redoCount() const { return undone_.size(); }
  void Clear();

  // The stable handle of an object across undo: an erased object comes back
  // as a copy, and every step that named the original follows it.
  struct Slot {
    eng::Ref<eng::Object> object;
  };
  using SlotPtr = std::shared_ptr<Slot>;

  // One object taken out of the world, kept as an inactive copy.
  struct Stash {
    SlotPtr slot;
    SlotPtr parent;
    size_t sibling = 0;
    eng::Vec3 localPosition;
    float localRotation = 0;
    eng::Vec3 localScale{1, 1, 1};
    bool localYaw180 = false;
    eng::Ref<eng::Object> copy;
    // Joints between the stashed object and the rest of the world (both ways).
    struct JointLink {
      SlotPtr jointObject;
      int jointIndex = 0;
      SlotPtr body;
    };
    std::vector<JointLink> links;
    // The originals' addresses (objects, transforms, components) and their
    // copies: references the rest of its item held to the originals are
    // pointed at the copies when they come back (a character's torso, its
    // ground checks...).
    std::unordered_map<const void*, void*> replaces;
    // Its pose relative to the body its own joint hangs on, so a limb comes
    // back on its character even when the character moved meanwhile.
    SlotPtr anchorBody;
    eng::Vec2 poseInAnchor;
    float rotationFromAnchor = 0;
    bool hasAnchor = false;
  };

  struct Step {
    virtual ~Step() = default;
    virtual void Undo(UndoHistory& h) = 0;
    virtual void Redo(UndoHistory& h) = 0;
  };

 private:
  friend struct PresenceStep;
  struct Entry {
    std::vector<std::unique_ptr<Step>> steps;
    uint64_t frame = 0;
    bool joinable = false;  // a clear-all still collecting its items this frame
    bool capped = false;    // begun by the item cap, whose spawn is published after it
  };

  SlotPtr SlotFor(eng::Object* o);
  // Copies `o` into the store and destroys it (unless `alreadyGoing`).
  std::unique_ptr<Stash> Take(eng::Object* o, bool alreadyGoing);
  // Puts a stashed object back; false when its place is gone.
  bool Put(Stash& s);
  void Push(std::unique_ptr<Step> step, bool joinable);
  void Forget(Entry& e);
  void OnErased(eng::Object* item, bool clearAll, bool byCap);

  std::vector<Entry> done_;
  std::vector<Entry> undone_;
  std::unordered_map<const eng::Object*, std::weak_ptr<Slot>> slots_;
  eng::Ref<eng::Object> store_;
  std::vector<eng::Subscription> subs_;
  bool replaying_ = false;
  // The drag in progress: every body of the dragged item with its pose at the start.
  struct Pose {
    SlotPtr slot;
    eng::Vec2 position;
    float rotation = 0;
  };
  std::vector<Pose> dragStart_;
  friend struct DragStep;
};

}  // namespace game
