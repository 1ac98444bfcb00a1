#pragma once
// The game's two text formats: short numbers ("1.3K", "2.5M") and
// minutes:seconds ("02:05").
#include <cstdint>
#include <string>

namespace game {

class NumbersConvertor {
 public:
  // Up to three digits as they are; beyond, the value in thousands,
  // millions, billions or trillions rounded up to the next tenth:
  // 999 -> "999", 1234 -> "1.3K", 999999 -> "1000K", -1500 -> "-1.5K".
  static std::string Convert(int64_t n);
};

class TimeString {
 public:
  // Whole seconds as minutes:seconds, each at least two digits: 125 -> "02:05", 6000 -> "100:00".
  static std::string Convert(int64_t seconds);
};

}  // namespace game
