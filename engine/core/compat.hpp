#pragma once
// What the older C++ library of the web build (libc++ 13) lacks of C++20,
// in one place; the native build uses the standard library directly.
//
// - the coroutine names: libc++ 13 has them in std::experimental only;
// - shortest-round-trip float to text: libc++ 13 has no floating-point to_chars.
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif

namespace eng {

// The shortest fixed-point text (never an exponent) that reads back as v:
// 1.5f -> "1.5", 100.0f -> "100". Found by trying more digits until the text
// reads back; the library's to_chars gives the same for magnitudes below
// 2^24, where every whole number is exact (larger ones it rounds to zeros).
inline std::string ShortestFixedBySearch(float v) {
  char buf[64];
  for (int digits = 0; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*f", digits, static_cast<double>(v));
    if (std::strtof(buf, nullptr) == v) break;
  }
  return buf;
}

inline std::string ShortestFixed(float v) {
#if defined(__cpp_lib_to_chars)
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  return std::string(buf, res.ec == std::errc() ? res.ptr : buf);
#else
  return ShortestFixedBySearch(v);
#endif
}

}  // namespace eng
