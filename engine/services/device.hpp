#pragma once
// Facts about the device and a few services of the operating system, each
// overridable so tests and the headless runner stay deterministic.
#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace eng {

enum class SystemLanguage {
  Unknown, English, Russian, German, French, Spanish, Italian, Portuguese, Polish, Ukrainian, Turkish,
  Chinese, Japanese, Korean, Arabic, Dutch, Swedish, Czech
};
const char* SystemLanguageName(SystemLanguage l);  // "English", "Russian", ...

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

// A broken-down local time.
struct DateTime {
  int year = 1970, month = 1, day = 1;  // month 1-12, day 1-31
  int hour = 0, minute = 0, second = 0;
  int dayOfWeek = 4;                    // 0 = Sunday
  int dayOfYear = 1;                    // 1-366
  int64_t unixSeconds = 0;
};

class Device {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;

  // From LC_ALL, else LC_MESSAGES, else LANG ("ru_RU.UTF-8" -> Russian);
  // English when none is set, Unknown for an unlisted language.
  static SystemLanguage systemLanguage();
  static std::string systemLanguageName() { return SystemLanguageName(systemLanguage()); }
  static void SetSystemLanguage(std::optional<SystemLanguage> l);  // nullopt: back to the environment
  static SystemLanguage LanguageFromLocale(const std::string& locale);

  // The current world's isMobilePlatform, unless overridden.
  static bool isMobile();
  static void SetMobile(std::optional<bool> mobile);

  static std::string deviceModel();
  static void SetDeviceModel(const std::string& model);  // empty: the default

  static std::string applicationIdentifier() { return "com.ragbox.game"; }

  // Wall-clock date and time. Behaviours that count game time use eng::Time;
  // this is for calendar things (daily rewards, timed offers).
  // Engine/services/calendar.hpp turns it into dates and stored tick counts.
  static void SetClock(Clock clock);  // empty: the system clock; also drops any advance
  // Moves the wall clock by `seconds` from now on (the input script's
  // "clock" event); negative values set it back.
  static void AdvanceClock(double seconds);
  static double ClockAdvance();
  static std::chrono::system_clock::time_point Now();
  static DateTime LocalNow();
  static DateTime UtcNow();
  static int64_t UnixSeconds();

  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);

  // True when `url` is an http, https or mailto address with no characters a
  // shell or argument parser could misread; the reason for a refusal in `why`.
  static bool IsOpenableUrl(const std::string& url, std::string* why = nullptr);
  // Opens the address with the desktop's handler (xdg-open, started directly
  // with an argument vector, never through a shell); headless runs only log
  // it. Refused addresses are logged and return false.
  static bool OpenURL(const std::string& url);
  // Replaces how accepted addresses are opened (tests, the headless runner).
  static void SetUrlOpener(std::function<bool(const std::string&)> opener);
  // Headless: OpenURL logs "OpenURL <url>" instead of starting a program.
  static void SetHeadless(bool headless);

  // Back to the environment's facts (test fixtures).
  static void Reset();
};

// The same facts under the names behaviours know them by.
namespace Application {
inline SystemLanguage systemLanguage() { return Device::systemLanguage(); }
inline bool isMobilePlatform() { return Device::isMobile(); }
inline std::string identifier() { return Device::applicationIdentifier(); }
inline NetworkReachability internetReachability() { return Device::internetReachability(); }
inline bool OpenURL(const std::string& url) { return Device::OpenURL(url); }
}  // namespace Application

}  // namespace eng
