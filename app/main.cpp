// The ragbox executable: everything lives in the libraries; see engine/runner/app_main.hpp.
#include "engine/runner/app_main.hpp"

int main(int argc, char** argv) { return eng::RagboxMain(argc, argv); }
