/*
 * Makes a syringe act on the character it touches: it resizes a limb, changes the character's
 * balance or behaviour, or turns it into a zombie or back after a delay. A trigger contact goes to
 * the kind's TryInject, which tests the entity, applies or schedules the effect and calls inject
 * to use the syringe up and hang it on the limb. Coroutines on the syringe then finish the work
 * and remove its component. ZombieBehaviour works apart from this and replaces the whole character
 * with a new object.
 */
#include "game/characters/injections.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/joints2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/physics/rigidbody2d.hpp"
#include "engine/render/animator.hpp"
#include "game/catalogue/events.hpp"
#include "game/characters/balance.hpp"
#include "game/characters/player_behaviour_controller.hpp"
#include "game/characters/player_movement.hpp"
#include "game/characters/put_entity_in_hands.hpp"
#include "game/effects/spawners.hpp"
#include "game/persistence/save_and_load.hpp"

namespace game {

RB_TYPE(Inject)
RB_TYPE(BigEntity)
RB_TYPE(SmallEntity)
RB_TYPE(RageEntity)
RB_TYPE(VormundEntity)
RB_TYPE(ZombieEntity)
RB_TYPE(PeopleEntity)
RB_TYPE(Injector)
RB_TYPE(ZombieBehaviour)

static_assert(std::is_base_of_v<ILaunchAim, Injector>);
static_assert(std::is_base_of_v<IWalkerConverter, ZombieBehaviour>);

namespace {
// The kinematic-body test, the same for every kind: a body held by level code
// or the freeze tool is never injected; the syringe stops touching it instead.
bool Kinematic(eng::Object& entity) {
  auto* rb = entity.GetComponent<eng::Rigidbody2D>();
  return rb && rb->bodyType == eng::RigidbodyType2D::Kinematic;
}

std::vector<eng::Collider2D*> OwnColliders(eng::Object& o) {
  return o.GetComponentsInChildren<eng::Collider2D>(true);
}

}  // namespace

// --- Inject -----------------------------------------------------------------

void Inject::Describe(eng::TypeInfo& t) {
  t.method("Inject", &Inject::InjectBinding);
  t.method("IsLiveEntity", &Inject::IsLiveEntityBinding);
  t.method("IsZombieEntity", &Inject::IsZombieEntityBinding);
  t.method("Activate", &Inject::ActivateBinding);
  t.method("inject", &Inject::injectBinding);
  t.method("ChangeModeObject", &Inject::ChangeModeObject);
  t.method("PlaySoundInject", &Inject::PlaySoundInject);
}

// A refused entity does not use up the syringe. Once one is accepted, spent_ turns away the other
// limbs touched afterwards.
void Inject::OnTriggerEnter2D(eng::Collider2D* other) {
  if (spent_ || !other || other->IsDestroyed()) return;
  TryInject(other->gameObject());
}

// More than a test: for a kinematic entity it also switches off contact between its collider and
// those of the syringe. IsLiveEntity and IsZombieEntity carry this side effect too.
bool Inject::Reachable(eng::Object& entity) {
  if (!Kinematic(entity)) return true;
  if (auto* theirs = entity.GetComponent<eng::Collider2D>())
    for (eng::Collider2D* mine : OwnColliders(gameObject())) eng::Physics2D::IgnoreCollision(mine, theirs, true);
  return false;
}

// The touched object is a limb, so the controller is looked for on its direct parent. True
// therefore guarantees a parent, and the kinds below use it without a null check.
bool Inject::IsLiveEntity(eng::Object& entity) {
  eng::Object* parent = Reachable(entity) ? entity.parentObject() : nullptr;
  return parent && parent->GetComponent<PlayerBehaviourController>();
}

bool Inject::IsZombieEntity(eng::Object& entity) {
  eng::Object* parent = Reachable(entity) ? entity.parentObject() : nullptr;
  return parent && parent->GetComponent<Zombie>();
}

// The order matters: the syringe loses its own rigidbody first and is then attached, so it follows
// the limb instead of moving by itself.
void Inject::inject(eng::Object& entity) {
  ChangeModeObject();
  Activate(entity);
  // Left on a limb, the syringe's colliders would join the limb's body.
  for (eng::Collider2D* c : OwnColliders(gameObject())) world().Destroy(c);
}

void Inject::ChangeModeObject() {
  spent_ = true;
  eng::Vec2 at = transform().position().xy();
  if (IStarGiver* stars = world().FirstEnabled<IStarGiver>()) stars->Give(kStars, at, 0);
  if (auto* rb = GetComponent<eng::Rigidbody2D>()) {
    // The hand lets go first, so it never steers a body that is going away.
    world().bus().Publish(ReleaseBody{rb});
    // The joint acts on the body, so it is removed first.
    if (auto* joint = GetComponent<eng::TargetJoint2D>()) world().Destroy(joint);
    world().Destroy(rb);
  }
  if (auto* animator = GetComponent<eng::Animator>()) animator->SetTrigger("Activate");
  gameObject().SetLayer(0);
}

void Inject::Activate(eng::Object& entity) { transform().SetParent(&entity.transform(), true); }

void Inject::PlaySoundInject() { StartCoroutine(SoundInject()); }

// Destroys the component, not its object, so the used syringe stays stuck in the limb.
eng::Routine Inject::SoundInject() {
  if (auto* source = GetComponentInChildren<eng::AudioSource>()) source->Play();
  if (auto* fx = GetComponentInChildren<CreateParticles>()) fx->Create(transform().position().xy());
  co_await eng::WaitSeconds{1};
  world().Destroy(this);
}

// Measures the height without its sign, so mirrored limbs work too. If kStep were 2 and kMaxSteps
// 2, the limits would be just over 4 and just under 0.25: a limb at 4 could not double again. The
// small margin keeps rounding from refusing the last allowed step. A refused resize leaves gravity
// alone too, though the callers still use the syringe up.
void Inject::Resize(eng::Object& limb, float factor, float gravityDelta) {
  eng::Transform& t = limb.transform();
  eng::Vec3 s = t.localScale();
  const float hi = std::pow(kStep, static_cast<float>(kMaxSteps)) * 1.0001f;
  const float lo = 1.0f / hi;
  float size = std::fabs(s.y) * factor;
  if (size > hi || size < lo) return;
  t.SetLocalScale(s * factor);
  if (auto* rb = limb.GetComponent<eng::Rigidbody2D>())
    rb->gravityScale = std::clamp(rb->gravityScale + gravityDelta, 0.0f, 1.0f + kMaxSteps * kGravityStep);
}

// --- kinds ------------------------------------------------------------------

bool BigEntity::TryInject(eng::Object& entity) {
  if (!IsLiveEntity(entity)) return false;
  Resize(entity, kStep, -kGravityStep);
  PlaySoundInject();
  inject(entity);
  return true;
}

// The reciprocal factor and opposite gravity change undo one BigEntity step, apart from rounding
// and the limits.
bool SmallEntity::TryInject(eng::Object& entity) {
  if (!IsLiveEntity(entity)) return false;
  Resize(entity, 1.0f / kStep, kGravityStep);
  PlaySoundInject();
  inject(entity);
  return true;
}

// Reaches every Balance under the character, not just the touched limb. The force is set rather
// than added, so a second dose does not build up.
bool RageEntity::TryInject(eng::Object& entity) {
  if (!IsLiveEntity(entity)) return false;
  eng::Object* character = entity.parentObject();
  for (Balance* b : character->GetComponentsInChildren<Balance>(true)) b->force = kRageForce;
  inject(entity);
  PlaySoundInject();
  return true;
}

// Makes the same call on the character that losing its head leads to.
bool VormundEntity::TryInject(eng::Object& entity) {
  if (!IsLiveEntity(entity)) return false;
  if (auto* pbc = entity.parentObject()->GetComponent<PlayerBehaviourController>()) pbc->ChangeBehaviour();
  PlaySoundInject();
  inject(entity);
  return true;
}

void ZombieEntity::Describe(eng::TypeInfo& t) {
  t.field("zombiePrefab", &ZombieEntity::zombiePrefab);
  t.field("timeToMakeZombie", &ZombieEntity::timeToMakeZombie);
}

// No sound yet: ChangeSkin plays it when the change happens. The character is handed over as a
// reference because it is looked up only after the wait.
bool ZombieEntity::TryInject(eng::Object& entity) {
  if (!IsLiveEntity(entity)) return false;
  StartCoroutine(ChangeSkin(eng::Ref<eng::Object>(entity.parentObject()), timeToMakeZombie, zombiePrefab, true));
  inject(entity);
  return true;
}

void PeopleEntity::Describe(eng::TypeInfo& t) {
  t.field("PeoplePrefab", &PeopleEntity::PeoplePrefab);
  t.field("timeToMakePeople", &PeopleEntity::timeToMakePeople);
}

// Only a character carrying the Zombie mark is accepted; on others the syringe stays unused.
bool PeopleEntity::TryInject(eng::Object& entity) {
  if (!IsZombieEntity(entity)) return false;
  StartCoroutine(ChangeSkin(eng::Ref<eng::Object>(entity.parentObject()), timeToMakePeople, PeoplePrefab, false));
  inject(entity);
  return true;
}

eng::Routine Inject::ChangeSkin(eng::Ref<eng::Object> player, float seconds, std::shared_ptr<eng::Template> skin,
                                bool zombie) {
  co_await eng::WaitSeconds{seconds};
  // A character blown apart while the serum works has nothing left to turn.
  eng::Object* character = player.get();
  if (!character || character->IsDestroyed()) co_return;
  if (zombie) {
    // A marked zombie can be injected again, so the mark is added only when absent.
    if (!character->GetComponent<Zombie>()) character->AddComponent<Zombie>();
  } else {
    // Saves while the character still has its zombie skin and mark.
    SaveAndLoad::Save();
  }
  if (skin)
    if (auto* set = character->GetComponent<SetSkin>()) set->Set(*skin);
  if (!zombie)
    if (auto* mark = character->GetComponent<Zombie>()) world().Destroy(mark);
  // Has to come last: SoundInject destroys this component after a second, which would cut short a
  // longer wait above.
  PlaySoundInject();
}

// --- zombies ----------------------------------------------------------------


void ZombieBehaviour::Describe(eng::TypeInfo& t) {
  t.field("zombiePrefab", &ZombieBehaviour::zombiePrefab);
  t.method("makeZombie", &ZombieBehaviour::makeZombie);
}

void ZombieBehaviour::makeZombie(eng::Object* player) {
  if (!player || player->IsDestroyed()) return;
  eng::Log::Info(player->name);
  SaveAndLoad::Save();
  // Position, turn speed and parent are read now because the player is destroyed before the zombie
  // is created.
  eng::Vec2 at = player->transform().position().xy();
  auto* movement = player->GetComponent<PlayerMovement>();
  float turn = movement ? movement->turnSpeed : 0;
  if (auto* particles = GetComponent<CreateParticles>()) particles->Create(at);
  eng::Transform* parent = player->transform().parent();
  world().Destroy(player);
  if (!zombiePrefab) return;
  eng::Object* zombie = eng::Instantiate(*zombiePrefab, parent, at);
  if (!zombie) return;
  zombie->transform().SetPosition(eng::Vec3(at, 0));
  zombie->transform().SetRotation(0);
  if (auto* walker = zombie->GetComponent<PlayerMovement>()) walker->turnSpeed = turn;
  // A turn of -2 yaws the zombie by 180 degrees and 2 leaves it unturned. At 0, also used when the
  // player has no PlayerMovement, both lines run and the second wins, so it ends unturned.
  if (turn <= 0) zombie->transform().SetLocalYaw180(true);
  if (turn >= 0) zombie->transform().SetLocalYaw180(false);
}

}  // namespace game
