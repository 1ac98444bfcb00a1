#include <gtest/gtest.h>

// Generated per test executable (ragbox_register_modules): registers every
// module it links, as the game's own main does.
void RagboxRegisterModules();

int main(int argc, char** argv) {
  RagboxRegisterModules();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
