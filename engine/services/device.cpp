/*
 * Answers questions about the device from one process-wide DeviceState, in which a value set by
 * the caller wins over the environment, the current World, uname or the system clock. Each reading
 * of the time goes through Now, so a replaced or advanced clock shifts local time, UTC and Unix
 * seconds alike. OpenURL first checks the address, then hands it to the replacement opener if
 * there is one, else to SystemOpener. The state is not locked, so calls from several threads need
 * their own ordering.
 */
#include "engine/services/device.hpp"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <spawn.h>
#endif
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

extern char** environ;

namespace eng {

namespace {

// An empty optional, string or function means no override. Reachability is not probed: it reads as
// a local network until set.
struct DeviceState {
  std::optional<SystemLanguage> language;
  std::optional<bool> mobile;
  std::string model;
  Device::Clock clock;
  double advance = 0;
  NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
  std::function<bool(const std::string&)> opener;
  bool headless = false;
};

// Built on first use, so it is ready even for calls made during static initialisation.
DeviceState& D() {
  static DeviceState d;
  return d;
}

struct LangName {
  SystemLanguage lang;
  const char* name;
  const char* code;  // ISO 639-1
};
// A new SystemLanguage needs a row here, or its name reads "Unknown" and no locale leads to it.
// The codes must be lower case, as LanguageFromLocale lowers its input before comparing.
constexpr LangName kLanguages[] = {
    {SystemLanguage::Unknown, "Unknown", ""},       {SystemLanguage::English, "English", "en"},
    {SystemLanguage::Russian, "Russian", "ru"},     {SystemLanguage::German, "German", "de"},
    {SystemLanguage::French, "French", "fr"},       {SystemLanguage::Spanish, "Spanish", "es"},
    {SystemLanguage::Italian, "Italian", "it"},     {SystemLanguage::Portuguese, "Portuguese", "pt"},
    {SystemLanguage::Polish, "Polish", "pl"},       {SystemLanguage::Ukrainian, "Ukrainian", "uk"},
    {SystemLanguage::Turkish, "Turkish", "tr"},     {SystemLanguage::Chinese, "Chinese", "zh"},
    {SystemLanguage::Japanese, "Japanese", "ja"},   {SystemLanguage::Korean, "Korean", "ko"},
    {SystemLanguage::Arabic, "Arabic", "ar"},       {SystemLanguage::Dutch, "Dutch", "nl"},
    {SystemLanguage::Swedish, "Swedish", "sv"},     {SystemLanguage::Czech, "Czech", "cs"},
};

// The C library counts years from 1900 and months and days of the year from 0, hence the offsets.
// unixSeconds is the same instant whether the fields are local or UTC.
DateTime Broken(std::chrono::system_clock::time_point tp, bool local) {
  std::time_t t = std::chrono::system_clock::to_time_t(tp);
  std::tm tm{};
  if (local) localtime_r(&t, &tm);
  else gmtime_r(&t, &tm);
  DateTime d;
  d.year = tm.tm_year + 1900;
  d.month = tm.tm_mon + 1;
  d.day = tm.tm_mday;
  d.hour = tm.tm_hour;
  d.minute = tm.tm_min;
  d.second = tm.tm_sec;
  d.dayOfWeek = tm.tm_wday;
  d.dayOfYear = tm.tm_yday + 1;
  d.unixSeconds = static_cast<int64_t>(t);
  return d;
}

bool SystemOpener(const std::string& url) {
#if defined(__EMSCRIPTEN__)
  // A page opens the address in a new tab; the text goes over as a string,
  // never as script.
  Log::Info("OpenURL " + url);
  EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  return true;
#else
  // Without a display there is no desktop to ask, so the address is only logged and the call still
  // counts as a success.
  if (D().headless || (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))) {
    Log::Info("OpenURL " + url);
    return true;
  }
  // Started directly with an argument vector: the address never meets a shell.
  // Some desktops keep xdg-open running until the browser closes, so we do not
  // wait for it; finished ones are reaped on the next call.
  static std::vector<pid_t> running;
  // waitpid gives 0 while a child runs. Its pid (now reaped) or -1 (nothing to wait for) drops the
  // entry; unreaped children would stay as zombies.
  std::erase_if(running, [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; });
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  pid_t pid = 0;
  // Returns an error number instead of setting errno. Success means the program was started, not
  // that a page was opened.
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::Warning("OpenURL: cannot start xdg-open for " + url);
    return false;
  }
  running.push_back(pid);
  return true;
#endif
}

}  // namespace

const char* SystemLanguageName(SystemLanguage l) {
  for (auto& e : kLanguages)
    if (e.lang == l) return e.name;
  return "Unknown";
}

SystemLanguage Device::LanguageFromLocale(const std::string& locale) {
  // "C.UTF-8" and the like name no language and count as English.
  if (locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0) return SystemLanguage::English;
  std::string code;
  // Collects letters up to the first other character, so "pt_BR.UTF-8" gives "pt". The whole code
  // must match: "eng" ends as Unknown.
  for (char c : locale) {
    if (!std::isalpha(static_cast<unsigned char>(c))) break;
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  for (auto& e : kLanguages)
    if (*e.code && code == e.code) return e.lang;
  return SystemLanguage::Unknown;
}

SystemLanguage Device::systemLanguage() {
  if (D().language) return *D().language;
  // A variable set to empty text is passed over. The first one with text decides, even when its
  // language comes out as Unknown.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) return LanguageFromLocale(v);
  }
  return SystemLanguage::English;
}

void Device::SetSystemLanguage(std::optional<SystemLanguage> l) { D().language = l; }

bool Device::isMobile() {
  if (D().mobile) return *D().mobile;
  World* w = World::CurrentOrNull();
  // With no current world the answer is false.
  return w && w->isMobilePlatform;
}

void Device::SetMobile(std::optional<bool> mobile) { D().mobile = mobile; }

std::string Device::deviceModel() {
  if (!D().model.empty()) return D().model;
  utsname u{};
  if (uname(&u) == 0) return std::string("PC ") + u.sysname + " " + u.machine;
  return "PC";
}

void Device::SetDeviceModel(const std::string& model) { D().model = model; }

void Device::SetClock(Clock clock) {
  D().clock = std::move(clock);
  D().advance = 0;
}

void Device::AdvanceClock(double seconds) {
  // An infinity or NaN would stay in the sum and spoil all later readings, so it is ignored.
  if (std::isfinite(seconds)) D().advance += seconds;
}
double Device::ClockAdvance() { return D().advance; }

// The advance is added on top of whichever clock is in use, so even a fixed test clock can be
// moved by AdvanceClock.
std::chrono::system_clock::time_point Device::Now() {
  auto base = D().clock ? D().clock() : std::chrono::system_clock::now();
  return base + std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(D().advance));
}

DateTime Device::LocalNow() { return Broken(Now(), true); }
DateTime Device::UtcNow() { return Broken(Now(), false); }
int64_t Device::UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(Now().time_since_epoch()).count();
}

NetworkReachability Device::internetReachability() { return D().reachability; }
void Device::SetInternetReachability(NetworkReachability r) { D().reachability = r; }

// The reason is written only on refusal; on success the caller's string keeps its old content.
bool Device::IsOpenableUrl(const std::string& url, std::string* why) {
  auto refuse = [&](const std::string& reason) {
    if (why) *why = reason;
    return false;
  };
  std::string lower;
  for (char c : url) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t rest = 0;
  if (lower.rfind("https://", 0) == 0) rest = 8;
  else if (lower.rfind("http://", 0) == 0) rest = 7;
  else if (lower.rfind("mailto:", 0) == 0) rest = 7;
  else return refuse("only http, https and mailto addresses are opened");
  if (url.size() <= rest) return refuse("the address is empty");
  if (url[rest] == '-') return refuse("the address may not start with '-'");
  // Read as unsigned, bytes from 0x80 up pass the control check; as negative chars they would
  // count as below 0x20.
  for (unsigned char c : url) {
    if (c <= 0x20 || c == 0x7f) return refuse("spaces and control characters are not allowed");
    // '&' stays allowed: query strings need it and no shell ever sees the address.
    if (std::string_view("`$;|<>\\\"'{}^").find(static_cast<char>(c)) != std::string_view::npos)
      return refuse(std::string("character '") + static_cast<char>(c) + "' is not allowed");
  }
  return true;
}

bool Device::OpenURL(const std::string& url) {
  std::string why;
  // Checked ahead of both routes, so a replacement opener also receives only accepted addresses.
  if (!IsOpenableUrl(url, &why)) {
    Log::Warning("OpenURL refused \"" + url + "\": " + why);
    return false;
  }
  if (D().opener) return D().opener(url);
  return SystemOpener(url);
}

void Device::SetUrlOpener(std::function<bool(const std::string&)> opener) { D().opener = std::move(opener); }
void Device::SetHeadless(bool headless) { D().headless = headless; }

// Also clears the opener and the headless flag, so a headless run must set them again. The list of
// started programs in SystemOpener lies outside this state and is kept.
void Device::Reset() { D() = DeviceState{}; }

}  // namespace eng
