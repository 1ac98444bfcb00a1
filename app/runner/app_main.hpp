#pragma once
// The whole of the ragbox executable's main(), kept in the library so that
// tests can run it: parse the command line, build the world and its systems,
// run headless or on the desktop front end, save preferences on the way out.
namespace eng {

int RagboxMain(int argc, const char* const* argv);

}  // namespace eng
