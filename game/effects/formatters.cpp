#include "game/effects/formatters.hpp"

#include "engine/core/compat.hpp"

namespace game {

std::string NumbersConvertor::Convert(int64_t n) {
  // Magnitude as unsigned so the most negative number has one too.
  uint64_t a = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  int digits = 1;
  for (uint64_t x = a; x >= 10; x /= 10) ++digits;
  if (digits <= 3) return std::to_string(n);

  int k = 3 * ((digits - 1) / 3);
  if (k > 12) k = 12;
  uint64_t unit = 1;  // 10^(k-1)
  for (int i = 1; i < k; ++i) unit *= 10;
  uint64_t tenths = a / unit + (a % unit != 0 ? 1 : 0);
  float shown = static_cast<float>(static_cast<double>(tenths) / 10.0);

  // Shortest text that reads back as the same float, never in exponent form.
  std::string text = eng::ShortestFixed(shown);

  const char* suffix = k == 3 ? "K" : k == 6 ? "M" : k == 9 ? "B" : "T";
  return (n < 0 ? "-" : "") + text + suffix;
}

std::string TimeString::Convert(int64_t seconds) {
  int64_t m = seconds / 60;
  if (seconds % 60 != 0 && seconds < 0) --m;  // floor, not truncation
  int64_t r = seconds - 60 * m;
  auto pad = [](int64_t v) {
    std::string s = std::to_string(v);
    return s.size() == 1 ? "0" + s : s;
  };
  return pad(m) + ":" + pad(r);
}

}  // namespace game
