#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <filesystem>

#include "engine/camera/camera.hpp"
#include "engine/core/world.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/ui.hpp"
#include "platform/backend.hpp"
#include "platform/sdl/painter.hpp"

namespace eng {
namespace {

struct Pixels {
  SDL_Surface* s = nullptr;
  explicit Pixels(const std::string& path) {
    if (SDL_Surface* raw = IMG_Load(path.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Pixels() { SDL_FreeSurface(s); }
  // Screen pixel with the origin at the top-left, as the image stores it.
  SDL_Color At(int x, int y) const {
    auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

bool Near(SDL_Color c, const char* hex, int tol = 12) {
  unsigned r, g, b;
  std::sscanf(hex + 1, "%02x%02x%02x", &r, &g, &b);
  return std::abs(c.r - int(r)) <= tol && std::abs(c.g - int(g)) <= tol && std::abs(c.b - int(b)) <= tol;
}

Object* Label(World& w, Transform* canvas, const char* name, const std::string& text, Vec2 at) {
  auto* o = w.CreateObject(name, canvas);
  auto* rt = RectTransform::Of(*o);
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rt->SetSizeDelta({140, 36});
  rt->SetAnchoredPosition(at);
  auto* t = o->AddComponent<Text>();
  t->text = text;
  t->fontSize = 24;
  t->color = Color::Black();
  t->alignment = TextAnchor::MiddleCenter;
  return o;
}

TEST(Screenshot, HeadlessPngShowsGroundBodyAndLatinAndCyrillicText) {
  World w;
  auto* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->transform().SetPosition(Vec3(0, 0, -10));
  auto* cam = camObj->AddComponent<Camera>();
  cam->orthographicSize = 5;
  cam->backgroundColor = {0, 0, 1, 1};  // pure blue: nothing in the scene is

  auto* ground = w.CreateObject("Ground");
  ground->transform().SetPosition(Vec3(0, -4, 0));
  ground->transform().SetLocalScale(Vec3(10, 1, 1));
  auto* gsr = ground->AddComponent<SpriteRenderer>();
  gsr->sprite = Sprite::Find("ground");
  ASSERT_TRUE(gsr->sprite);

  auto* crate = w.CreateObject("Crate");
  crate->transform().SetPosition(Vec3(3, 0, 0));
  crate->transform().SetLocalScale(Vec3(2, 2, 1));
  auto* csr = crate->AddComponent<SpriteRenderer>();
  csr->sprite = Sprite::Find("crate");

  auto* canvasObj = w.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  RectTransform::Of(*canvasObj);
  Label(w, &canvasObj->transform(), "English", "Hello", {-80, 80});
  Label(w, &canvasObj->transform(), "Russian", "Привет", {80, 80});
  w.Step();

  auto path = (std::filesystem::temp_directory_path() / "ragbox_screenshot_test.png").string();
  std::filesystem::remove(path);
  ASSERT_TRUE(platform::RenderScreenshot(w, path, 320, 240));
  Pixels px(path);
  ASSERT_TRUE(px.s);
  ASSERT_EQ(px.s->w, 320);
  ASSERT_EQ(px.s->h, 240);

  // 24 pixels per unit; the screen's centre is the world's origin.
  EXPECT_TRUE(Near(px.At(160, 8), "#0000ff"));      // sky: the camera's background
  EXPECT_TRUE(Near(px.At(160, 221), "#8a6240"));    // ground dirt at y = -4.2
  EXPECT_TRUE(Near(px.At(20, 221), "#8a6240"));     // stretched across the view
  EXPECT_TRUE(Near(px.At(232 - 10, 120 - 10), "#c98b4a"));  // the crate's face, away from its plank

  // Text boxes: 140 x 36 canvas pixels centred 80 px above the screen centre.
  for (int box : {0, 1}) {
    int x0 = 160 + (box ? 80 : -80) - 70, y0 = 120 - 80 - 18;
    int ink = 0;
    for (int y = y0; y < y0 + 36; ++y)
      for (int x = x0; x < x0 + 140; ++x)
        if (!Near(px.At(x, y), "#0000ff", 40)) ++ink;
    EXPECT_GT(ink, 60) << (box ? "Cyrillic" : "Latin");
    EXPECT_LT(ink, 140 * 36 / 2) << (box ? "Cyrillic" : "Latin");
  }
}

// A main camera at the origin, and the plain square sprite to draw with.
std::shared_ptr<Sprite> CameraAndSquare(World& w) {
  auto* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>();
  return Sprite::Find("square");
}

TEST(Screenshot, SortingLayersDrawBackToFront) {
  World w;
  auto square = CameraAndSquare(w);
  ASSERT_TRUE(square);
  // Created front first, so only the sorting layer can put them in order.
  struct L { const char* layer; Color c; };
  for (auto l : {L{"Foreground", {1, 0, 0, 1}}, L{"Default", {0, 1, 0, 1}}, L{"Background", {0, 0, 0, 1}}}) {
    auto* o = w.CreateObject(l.layer);
    o->transform().SetLocalScale(Vec3(4, 4, 1));
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = square;
    sr->color = l.c;
    sr->sortingLayerName = l.layer;
  }
  w.Step();
  auto path = (std::filesystem::temp_directory_path() / "ragbox_layers_test.png").string();
  ASSERT_TRUE(platform::RenderScreenshot(w, path, 200, 200));
  Pixels px(path);
  ASSERT_TRUE(px.s);
  EXPECT_TRUE(Near(px.At(100, 100), "#ff0000"));
}

TEST(Screenshot, TintMultipliesAndGlowIsLaidOverTheShape) {
  World w;
  auto square = CameraAndSquare(w);
  ASSERT_TRUE(square);
  // Two copies of one raster in different looks: each keeps its own.
  auto make = [&](float x, Color tint, Color glow) {
    auto* o = w.CreateObject("Square");
    o->transform().SetPosition(Vec2{x, 0});
    o->transform().SetLocalScale(Vec3(3, 3, 1));
    auto* sr = o->AddComponent<SpriteRenderer>();
    sr->sprite = square;
    sr->color = {1, 1, 0, 1};
    sr->tint = tint;
    sr->glow = glow;
  };
  make(-2.5f, {1, 0, 1, 1}, {1, 1, 1, 0});    // yellow tinted to red
  make(2.5f, {1, 1, 1, 1}, {0, 0, 1, 0.5f});  // yellow under half blue
  w.Step();
  auto path = (std::filesystem::temp_directory_path() / "ragbox_tint_test.png").string();
  ASSERT_TRUE(platform::RenderScreenshot(w, path, 200, 200));  // 20 px per unit
  Pixels px(path);
  ASSERT_TRUE(px.s);
  EXPECT_TRUE(Near(px.At(50, 100), "#ff0000"));
  EXPECT_TRUE(Near(px.At(150, 100), "#808080", 16)) << "half yellow, half blue";
}

TEST(Screenshot, LinesAndParticlesAreDrawn) {
  World w;
  auto* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
  auto* rope = w.CreateObject("Rope")->AddComponent<LineRenderer>();
  rope->positions = {Vec3(-4, 2, 0), Vec3(4, 2, 0)};
  rope->startWidth = rope->endWidth = 0.5f;
  rope->startColor = rope->endColor = {1, 0, 0, 1};
  auto* sparks = w.CreateObject("Sparks")->AddComponent<ParticleSystem>();
  sparks->Stop();
  sparks->startSpeed = ParticleRange(0);
  sparks->startSize = ParticleRange(1);
  sparks->startColor = {0, 1, 0, 1};
  sparks->transform().SetPosition(Vec3(0, -2, 0));
  sparks->Emit(5);
  w.Step();
  auto path = (std::filesystem::temp_directory_path() / "ragbox_lines_test.png").string();
  ASSERT_TRUE(platform::RenderScreenshot(w, path, 200, 200));  // 20 px per unit
  Pixels px(path);
  ASSERT_TRUE(px.s);
  EXPECT_TRUE(Near(px.At(100, 60), "#ff0000"));  // on the rope at y = 2
  EXPECT_TRUE(Near(px.At(100, 70), "#0000ff"));  // half a unit below it
  EXPECT_TRUE(Near(px.At(100, 140), "#00ff00", 40));  // the particles' centre at y = -2
}

TEST(Screenshot, FilledAndSlicedImagesAndScrollMasks) {
  World w;
  auto* camObj = w.CreateObject("Main Camera");
  camObj->tag = "MainCamera";
  camObj->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
  auto* canvasObj = w.CreateObject("Canvas");
  canvasObj->AddComponent<Canvas>();
  RectTransform::Of(*canvasObj);
  auto image = [&](const char* name, Transform* parent, Vec2 at, Vec2 size) {
    auto* o = w.CreateObject(name, parent);
    auto* rt = RectTransform::Of(*o);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    return o->AddComponent<Image>();
  };
  // A bar filled to 30% from the left.
  auto* bar = image("Bar", &canvasObj->transform(), {0, 60}, {200, 20});
  bar->type = ImageType::Filled;
  bar->fillMethod = FillMethod::Horizontal;
  bar->fillAmount = 0.3f;
  bar->color = {1, 0, 0, 1};
  // A sliced panel keeps its dark outline at the edge however wide it is.
  auto* panel = image("Panel", &canvasObj->transform(), {0, -40}, {240, 60});
  panel->sprite = Sprite::Find("panel");
  panel->type = ImageType::Sliced;
  // A masked viewport: the child sticks out to the right but is cut at the viewport's edge.
  auto* view = image("View", &canvasObj->transform(), {-60, 10}, {60, 30});
  view->color = {0, 1, 0, 1};
  view->gameObject().AddComponent<Mask>();
  auto* inner = image("Inner", &view->transform(), {40, 0}, {100, 30});
  inner->color = {1, 1, 1, 1};
  w.Step();

  auto path = (std::filesystem::temp_directory_path() / "ragbox_images_test.png").string();
  ASSERT_TRUE(platform::RenderScreenshot(w, path, 320, 240));
  Pixels px(path);
  ASSERT_TRUE(px.s);
  // Screen centre (160, 120); canvas y up, image y down.
  EXPECT_TRUE(Near(px.At(60 + 20, 60), "#ff0000"));   // inside the first 30% (x 60..120)
  EXPECT_TRUE(Near(px.At(60 + 100, 60), "#0000ff"));  // past the fill
  EXPECT_TRUE(Near(px.At(160, 160), "#3d4a66"));      // the panel's middle
  EXPECT_TRUE(Near(px.At(160, 160 - 28), "#2b2b3a", 40));  // its outline, 2 px inside the top edge
  EXPECT_TRUE(Near(px.At(100 + 20, 110), "#ffffff"));  // the child inside the viewport
  EXPECT_TRUE(Near(px.At(100 + 45, 110), "#0000ff"));  // and cut off beyond it
}

TEST(Screenshot, MissingFontIsReportedWithThePackageName) {
  std::string err;
  auto font = platform::FindDefaultFont(&err);
  if (font.empty()) EXPECT_NE(err.find("fonts-dejavu-core"), std::string::npos);
  else EXPECT_NE(font.find("DejaVu"), std::string::npos);
}

}  // namespace
}  // namespace eng
