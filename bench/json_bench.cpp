// The JSON object type: eng::Json (members in insertion order, a hash index
// from 12 members on) against the library's ordered_json (insertion order,
// linear look-up), on flat objects of growing size (a save or preferences
// file) and on the real sandbox scene (many small objects).
// Prints milliseconds per parse, per look-up of every key and per dump.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/reflect.hpp"

namespace {

using Clock = std::chrono::steady_clock;

template <class F>
double Ms(F&& f, int repeat) {
  auto t0 = Clock::now();
  for (int i = 0; i < repeat; ++i) f();
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / repeat;
}

std::string Flat(int n) {
  std::string s = "{";
  for (int i = 0; i < n; ++i) s += (i ? ",\"key" : "\"key") + std::to_string(i) + "\":\"" + std::to_string(i) + "\"";
  return s + "}";
}

template <class J>
void Row(const char* what, const std::string& text, int keys, int repeat) {
  J j;
  double parse = Ms([&] { j = J::parse(text); }, repeat);
  size_t found = 0;
  double look = keys > 0 ? Ms([&] {
    for (int i = 0; i < keys; ++i) found += j.contains("key" + std::to_string(i));
  }, repeat) : 0;
  double dump = Ms([&] { found += j.dump().size(); }, repeat);
  std::printf("| %-28s | %10.3f | %12.3f | %9.3f |\n", what, parse, look, dump);
  if (found == 0) std::printf("(nothing found)\n");
}

}  // namespace

int main() {
  std::printf("| object | parse ms | look-up all ms | dump ms |\n|---|---|---|---|\n");
  for (int n : {10, 100, 1000, 10000, 100000}) {
    std::string text = Flat(n);
    int repeat = n <= 1000 ? 200 : n <= 10000 ? 5 : 1;
    std::string a = std::to_string(n) + " keys, eng::Json", b = std::to_string(n) + " keys, ordered_json";
    Row<eng::Json>(a.c_str(), text, n, repeat);
    Row<nlohmann::ordered_json>(b.c_str(), text, n, repeat);
  }
  std::ifstream in(std::string(RAGBOX_CONTENT_DIR) + "/scenes/Game.json");
  std::stringstream ss;
  ss << in.rdbuf();
  Row<eng::Json>("scene Game, eng::Json", ss.str(), 0, 50);
  Row<nlohmann::ordered_json>("scene Game, ordered_json", ss.str(), 0, 50);
  return 0;
}
