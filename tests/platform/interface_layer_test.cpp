// The painter keeps a picture of a screen interface that holds still and
// copies it over each new frame of the world. What the player sees must
// stay what drawing the interface call by call would show.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"
#include "platform/sdl/painter.hpp"

namespace eng {
namespace {

constexpr int kW = 320, kH = 240;
// The renderer's blends round a little differently from the kept picture's
// single blend: a few levels, never a missing or stale element.
constexpr int kTolerance = 4;

// One frame drawn by `painter` into its own surface.
struct Target {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
  ~Target() {
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(s);
  }
  std::vector<Uint8> Draw(platform::Painter& painter, World& w) {
    painter.DrawFrame(w, kW, kH);
    SDL_RenderPresent(r);
    const auto* p = static_cast<const Uint8*>(s->pixels);
    return {p, p + static_cast<size_t>(s->pitch) * kH};
  }
};

// The largest difference of any channel of any pixel.
int Apart(const std::vector<Uint8>& a, const std::vector<Uint8>& b) {
  int d = 0;
  for (size_t i = 0; i < a.size(); ++i) d = std::max(d, std::abs(int(a[i]) - int(b[i])));
  return d;
}

TEST(InterfaceLayer, KeptPictureMatchesCallByCallOverAChangingWorldAndFollowsChanges) {
  World w;
  auto* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  auto* cam = camObj->AddComponent<Camera>();
  cam->backgroundColor = {0, 0, 1, 1};
  auto* canvasObj = w.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  RectTransform::Of(*canvasObj);
  auto image = [&](const char* name, Vec2 at, Vec2 size, Color c) {
    auto* o = w.CreateObject(name, &canvasObj->transform());
    auto* rt = RectTransform::Of(*o);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    auto* img = o->AddComponent<Image>();
    img->color = c;
    return img;
  };
  // A see-through bar with an opaque sliced button and a label on it.
  auto* bar = image("Bar", {0, -80}, {320, 80}, {0, 0, 0, 0.45f});
  auto* button = image("Button", {-60, -80}, {120, 50}, {1, 1, 1, 1});
  button->sprite = Sprite::Find("panel");
  button->type = ImageType::Sliced;
  auto* labelObj = w.CreateObject("Label", &canvasObj->transform());
  auto* rt = RectTransform::Of(*labelObj);
  rt->SetSizeDelta({140, 36});
  rt->SetAnchoredPosition({70, -80});
  auto* label = labelObj->AddComponent<Text>();
  label->text = "Crates 12";
  label->fontSize = 22;
  w.Step();

  Target kept;
  platform::Painter painter(kept.r);
  auto reference = [&] {
    Target fresh;
    platform::Painter once(fresh.r);
    return fresh.Draw(once, w);
  };
  // Frames under a world that changes each time: the interface is drawn
  // call by call, then kept, then copied.
  const Color skies[] = {{0, 0, 1, 1}, {1, 0.5f, 0, 1}, {0.2f, 0.9f, 0.3f, 1}, {1, 1, 1, 1}};
  for (const Color& sky : skies) {
    cam->backgroundColor = sky;
    auto got = kept.Draw(painter, w);
    EXPECT_LE(Apart(got, reference()), kTolerance) << "sky " << sky.r << " " << sky.g << " " << sky.b;
  }
  // What the interface shows next is never a stale picture.
  for (auto change : {+[](Image* b, Text* t) { b->color = {0.6f, 0, 0, 0.7f}; (void)t; },
                      +[](Image* b, Text* t) { t->text = "Crates 13"; (void)b; },
                      +[](Image* b, Text* t) { b->gameObject().SetActive(false); (void)t; }}) {
    change(bar, label);
    w.Step();
    for (int f = 0; f < 3; ++f) EXPECT_LE(Apart(kept.Draw(painter, w), reference()), kTolerance) << "frame " << f;
  }
}

}  // namespace
}  // namespace eng
