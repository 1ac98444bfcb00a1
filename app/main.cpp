// The ragbox executable: everything lives in the libraries; see app/runner/app_main.hpp.
#include "app/runner/app_main.hpp"
#include "game/persistence/sandbox_saves.hpp"
#include "game/register_types.hpp"
#include "platform/backend.hpp"

int main(int argc, char** argv) {
  game::RegisterTypes();
  // A saved sandbox's thumbnail is the world as the view shows it, without the interface.
  game::SandboxSaves::SetThumbnailRenderer([](eng::World& w, const std::string& png, int width, int height) {
    return platform::RenderScreenshot(w, png, width, height, /*withInterface=*/false);
  });
  return eng::RagboxMain(argc, argv);
}
