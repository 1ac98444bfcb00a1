// The ragbox executable: everything lives in the libraries; see app/runner/app_main.hpp.
#include "app/runner/app_main.hpp"
#include "game/register_types.hpp"

int main(int argc, char** argv) {
  game::RegisterTypes();
  return eng::RagboxMain(argc, argv);
}
