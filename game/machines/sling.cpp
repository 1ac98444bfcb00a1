/*
 * Computes and draws a sling without keeping state: callers own the strips and dots and pass them
 * in. Prepare must run before Show, which moves just point 1 and takes its depth from point 0.
 * Dots are created at the start of a pull, placed as it changes and destroyed at its end.
 */
#include "game/machines/sling.hpp"

#include "engine/core/world.hpp"

namespace game {

// From (0, 0) with a limit of 5, a pointer at (6, 8) is 10 away, so the pull is halved to (3, 4).
eng::Vec2 SlingBand::Tether(eng::Vec2 start, eng::Vec2 pointer, float maxTether) {
  eng::Vec2 pull = pointer - start;
  float length = pull.Length();
  if (length <= maxTether || length <= 0) return pointer;
  return start + pull * (maxTether / length);
}

eng::Vec2 SlingBand::Preview(eng::Vec2 from, eng::Vec2 force, float offset, eng::Vec2 gravity, float t) {
  // With force (-4, 0), offset 0.5 and gravity (0, -10), one second from the origin gives (2, -5).
  return from - force * offset * t + gravity * (0.5f * t * t);
}

void SlingBand::Prepare(const std::vector<eng::Ref<eng::LineRenderer>>& strips,
                        const std::vector<eng::Ref<eng::Transform>>& ends) {
  for (size_t i = 0; i < strips.size(); ++i) {
    eng::LineRenderer* strip = strips[i].get();
    if (!strip) continue;
    strip->SetPositionCount(2);
    if (i < ends.size() && ends[i]) strip->SetPosition(0, ends[i]->position());
    strip->SetEnabled(false);
  }
}

void SlingBand::Show(const std::vector<eng::Ref<eng::LineRenderer>>& strips, eng::Vec2 load) {
  for (const auto& ref : strips)
    if (eng::LineRenderer* strip = ref.get()) {
      strip->SetEnabled(true);
      strip->SetPosition(1, eng::Vec3(load, strip->GetPosition(0).z));
    }
}

void SlingBand::Hide(const std::vector<eng::Ref<eng::LineRenderer>>& strips) {
  for (const auto& ref : strips)
    if (eng::LineRenderer* strip = ref.get()) strip->SetEnabled(false);
}

std::vector<eng::Ref<eng::Object>> SlingBand::CreateDots(eng::Transform& parent,
                                                         const std::shared_ptr<eng::Template>& dot, int number,
                                                         eng::Color firstColor) {
  std::vector<eng::Ref<eng::Object>> dots;
  if (!dot) return dots;
  for (int i = 0; i < number; ++i) {
    eng::Object* o = eng::Instantiate(*dot, &parent);
    // A failed copy is skipped, so the result may hold fewer than `number` dots.
    if (!o) continue;
    if (i == 0) {
      if (auto* sprite = o->GetComponent<eng::SpriteRenderer>()) sprite->color = firstColor;
      o->transform().SetLocalScale(o->transform().localScale() * 2);
    }
    dots.emplace_back(o);
  }
  return dots;
}

void SlingBand::PlaceDots(const std::vector<eng::Ref<eng::Object>>& dots, eng::Vec2 from, eng::Vec2 force,
                          float offset, eng::Vec2 gravity) {
  for (size_t i = 0; i < dots.size(); ++i)
    if (eng::Object* o = dots[i].get())
      o->transform().SetPosition(eng::Vec3(Preview(from, force, offset, gravity, kDotSpacing * i), 0));
}

void SlingBand::DestroyDots(std::vector<eng::Ref<eng::Object>>& dots) {
  for (auto& d : dots)
    if (eng::Object* o = d.get()) o->world().Destroy(o);
  // Emptying the list makes a second call harmless.
  dots.clear();
}

}  // namespace game
