// One libFuzzer target: FUZZ_ENTRY names the entry function (see entries.hpp).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/register_types.hpp"
#include "tests/fuzz/entries.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  game::RegisterTypes();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ_ENTRY(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
