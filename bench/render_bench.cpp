// Drawing cost: 2,000 sprites through the engine's painter (sorting, culling
// by layer, raster cache, transforms) against a bare SDL2 loop copying the same
// rasters to the same places, both on the software renderer into a surface.
// Prints the mean and 95th percentile frame time of each and their ratio.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/camera/camera.hpp"
#include "engine/content/template.hpp"
#include "game/register_types.hpp"
#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "platform/sdl/painter.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct Stats {
  double mean = 0, p95 = 0;
};
Stats Summarise(std::vector<double> v) {
  Stats s;
  for (double x : v) s.mean += x;
  s.mean /= static_cast<double>(v.size());
  std::sort(v.begin(), v.end());
  s.p95 = v[static_cast<size_t>(0.95 * static_cast<double>(v.size() - 1))];
  return s;
}

constexpr int kSprites = 2000, kFrames = 120, kW = 1280, kH = 720;
const char* kNames[] = {"crate", "ball", "barrel", "human_head", "zombie_torso"};

}  // namespace

int main() {
  game::RegisterTypes();
  // The window's own surface format on X11 (24-bit): drawing into another
  // one would time a pixel format conversion the window never pays.
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  if (!r) {
    std::fprintf(stderr, "no software renderer: %s\n", SDL_GetError());
    return 1;
  }

  eng::World world;
  world.random.Seed(1);
  auto* cam = world.CreateObject("Main Camera");
  cam->tag = "MainCamera";
  cam->AddComponent<eng::Camera>()->orthographicSize = 6;
  struct Placed {
    float x, y, rot;
    int kind;
  };
  std::vector<Placed> placed;
  for (int i = 0; i < kSprites; ++i) {
    Placed p{world.random.Range(-10.0f, 10.0f), world.random.Range(-5.5f, 5.5f), world.random.Range(0.0f, 360.0f), i % 5};
    placed.push_back(p);
    auto* o = world.CreateObject("S");
    o->transform().SetPosition(eng::Vec3(p.x, p.y, 0));
    o->transform().SetLocalRotation(p.rot);
    o->transform().SetLocalScale(eng::Vec3(0.5f, 0.5f, 1));
    o->AddComponent<eng::SpriteRenderer>()->sprite = eng::Sprite::Find(kNames[p.kind]);
  }
  world.Step();

  std::vector<double> engineMs, bareMs;
  {
    platform::Painter painter(r);
    for (int f = 0; f < 10 + kFrames; ++f) {
      auto t0 = Clock::now();
      painter.DrawFrame(world, kW, kH);
      double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      if (f >= 10) engineMs.push_back(ms);
    }
  }

  // The bare loop: rasters made once, then one copy per sprite.
  const float ppu = kH / 12.0f;
  std::vector<SDL_Texture*> tex;
  std::vector<SDL_FPoint> size;
  for (auto* n : kNames) {
    auto s = eng::Sprite::Find(n);
    int w = static_cast<int>(s->size.x * 0.5f * ppu), h = static_cast<int>(s->size.y * 0.5f * ppu);
    SDL_RWops* rw = SDL_RWFromConstMem(s->svg.data(), static_cast<int>(s->svg.size()));
    SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    tex.push_back(SDL_CreateTextureFromSurface(r, surf));
    SDL_SetTextureBlendMode(tex.back(), SDL_BLENDMODE_BLEND);
    size.push_back({static_cast<float>(w), static_cast<float>(h)});
    SDL_FreeSurface(surf);
  }
  for (int f = 0; f < 10 + kFrames; ++f) {
    auto t0 = Clock::now();
    SDL_SetRenderDrawColor(r, 49, 77, 121, 255);
    SDL_RenderClear(r);
    for (auto& p : placed) {
      SDL_FPoint sz = size[p.kind];
      SDL_FRect dst{(p.x) * ppu + kW / 2.0f - sz.x / 2, kH / 2.0f - p.y * ppu - sz.y / 2, sz.x, sz.y};
      SDL_RenderCopyExF(r, tex[p.kind], nullptr, &dst, -p.rot, nullptr, SDL_FLIP_NONE);
    }
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    if (f >= 10) bareMs.push_back(ms);
  }
  for (auto* t : tex) SDL_DestroyTexture(t);

  Stats e = Summarise(engineMs), b = Summarise(bareMs);
  std::printf("%d sprites, %dx%d software renderer, %d frames\n", kSprites, kW, kH, kFrames);
  std::printf("  engine painter  mean %7.2f ms  p95 %7.2f ms\n", e.mean, e.p95);
  std::printf("  bare SDL2 loop  mean %7.2f ms  p95 %7.2f ms\n", b.mean, b.p95);
  std::printf("  ratio (mean)    %.2f\n", e.mean / b.mean);

  // The sandbox as played: 200 characters standing in scene "Game", drawn
  // with its own camera and zoomed out until the whole floor shows.
  {
    eng::World game;
    game.random.Seed(1);
    if (game.LoadSceneNow("Game")) {
      auto human = eng::Template::Find("Human");
      for (int i = 0; human && i < 200; ++i)
        eng::Instantiate(*human, nullptr, eng::Vec2{-55.0f + (i % 100) * 1.1f, -8.0f + (i / 100) * 3.0f});
      game.Step(150);
      platform::Painter painter(r);
      for (float size : {7.0f, 34.0f}) {
        for (auto* c : game.FindAll<eng::Camera>()) c->orthographicSize = size;
        std::vector<double> ms;
        for (int f = 0; f < 10 + kFrames; ++f) {
          auto t0 = Clock::now();
          painter.DrawFrame(game, kW, kH);
          double d = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
          if (f >= 10) ms.push_back(d);
        }
        Stats g = Summarise(ms);
        std::printf("scene Game, 200 characters, view %2.0f units high: mean %6.2f ms  p95 %6.2f ms  (%d sprites drawn)\n",
                    2 * size, g.mean, g.p95, painter.stats().sprites);
      }
    }
  }
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
  return 0;
}
