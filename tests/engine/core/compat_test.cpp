#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/compat.hpp"

namespace {

std::string ToChars(float v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ptr);
}

// The web build's C++ library has no floating-point to_chars; its stand-in
// must write what to_chars writes wherever the game shows numbers.
TEST(CompatTest, ShortestFixedBySearchMatchesToChars) {
  for (int tenths = -10000; tenths <= 10000; ++tenths) {
    float v = static_cast<float>(tenths / 10.0);
    ASSERT_EQ(eng::ShortestFixedBySearch(v), ToChars(v)) << tenths;
  }
  for (float v : {0.1f, 1.0f / 3, 2.0f / 3, 1e-5f, 123.456f, 9999.99f, 16777215.0f, 0.0f})
    EXPECT_EQ(eng::ShortestFixedBySearch(v), ToChars(v)) << v;
  EXPECT_EQ(eng::ShortestFixedBySearch(1.5f), "1.5");
  EXPECT_EQ(eng::ShortestFixedBySearch(100.0f), "100");
}

}  // namespace
