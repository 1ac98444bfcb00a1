/*
 * Exercises the static Device facade: opening addresses, choosing a language from a locale,
 * reading the clock, and platform facts that can be overridden. Device keeps its state for the
 * whole process, so the fixture resets it before and after each test. A recording opener stands in
 * for the system's, so no browser or mail program starts.
 */
#include <gtest/gtest.h>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/device.hpp"

namespace eng {
namespace {

struct DeviceTest : ::testing::Test {
  std::vector<std::string> opened;
  void SetUp() override {
    Device::Reset();
    Device::SetUrlOpener([this](const std::string& u) {
      opened.push_back(u);
      return true;
    });
  }
  // Also drops the opener, which captures this and must not outlive the fixture.
  void TearDown() override { Device::Reset(); }
};

// The scheme is matched without regard to case, so "HTTPS:" passes and "JavaScript:" does not.
// Shell characters, spaces and line breaks are refused, as is a host that is empty or starts with
// "-", which a command could read as an option.
TEST_F(DeviceTest, OpenUrlAcceptsOnlySafeWebAndMailAddresses) {
  struct Row {
    const char* url;
    bool ok;
  };
  const Row rows[] = {
      {"https://example.com/store?id=com.ragbox.game&ref=menu", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"mailto:support@example.com?subject=Hi", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"JavaScript:alert(1)", false},
      {"https://example.com/;rm -rf ~", false},
      {"https://example.com/$(reboot)", false},
      {"https://example.com/`id`", false},
      {"https://example.com/a|b", false},
      {"https://example.com/a>b", false},
      {"https://example.com/\nx", false},
      {"https://example.com/ a", false},
      {"https://", false},
      {"https://-n", false},
      {"market://details?id=x", false},
      {"", false},
  };
  for (auto& r : rows) {
    opened.clear();
    EXPECT_EQ(Device::OpenURL(r.url), r.ok) << r.url;
    // A refused address must not reach the opener at all, and an accepted one must reach it
    // exactly once.
    EXPECT_EQ(opened.size(), r.ok ? 1u : 0u) << r.url;
  }
  EXPECT_TRUE(Log::Contains("OpenURL refused"));
}

TEST_F(DeviceTest, HeadlessOpenOnlyLogs) {
  // With no opener set, headless mode still reports success and leaves the address in the log.
  Device::SetUrlOpener({});
  Device::SetHeadless(true);
  Log::Clear();
  EXPECT_TRUE(Device::OpenURL("https://example.com/x"));
  EXPECT_TRUE(Log::Contains("OpenURL https://example.com/x"));
}

TEST_F(DeviceTest, LanguageFromLocale) {
  struct Row {
    const char* locale;
    SystemLanguage lang;
  };
  // Only the language part counts, with or without a country and encoding. "C" and an empty locale
  // mean English, while a language not known gives Unknown rather than English.
  const Row rows[] = {{"ru_RU.UTF-8", SystemLanguage::Russian}, {"en_US.UTF-8", SystemLanguage::English},
                      {"C", SystemLanguage::English},            {"de", SystemLanguage::German},
                      {"xx_YY", SystemLanguage::Unknown},        {"", SystemLanguage::English}};
  for (auto& r : rows) EXPECT_EQ(Device::LanguageFromLocale(r.locale), r.lang) << r.locale;
  Device::SetSystemLanguage(SystemLanguage::Russian);
  EXPECT_EQ(Device::systemLanguageName(), "Russian");
}

TEST_F(DeviceTest, InjectedClockGivesLocalDateAndTime) {
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  // 2024-02-29 13:45:10 UTC, a Thursday.
  auto tp = std::chrono::system_clock::time_point(std::chrono::seconds(1709214310));
  // The clock gives an absolute time and LocalNow converts it to the local zone, which is why TZ
  // is pinned to UTC first. Days of the week count from Sunday as 0, so Thursday is 4.
  Device::SetClock([tp] { return tp; });
  DateTime d = Device::LocalNow();
  EXPECT_EQ(d.year, 2024);
  EXPECT_EQ(d.month, 2);
  EXPECT_EQ(d.day, 29);
  EXPECT_EQ(d.hour, 13);
  EXPECT_EQ(d.minute, 45);
  EXPECT_EQ(d.second, 10);
  EXPECT_EQ(d.dayOfWeek, 4);
  EXPECT_EQ(Device::UnixSeconds(), 1709214310);
}

TEST_F(DeviceTest, FactsAndOverrides) {
  EXPECT_EQ(Device::applicationIdentifier(), "com.ragbox.game");
  EXPECT_EQ(Device::internetReachability(), NetworkReachability::ReachableViaLocalAreaNetwork);
  Device::SetInternetReachability(NetworkReachability::NotReachable);
  EXPECT_EQ(Application::internetReachability(), NetworkReachability::NotReachable);
  World w;
  EXPECT_FALSE(Device::isMobile());
  // Device follows the current world's flag until SetMobile is called; from then on the override
  // wins, even over a true flag.
  w.isMobilePlatform = true;
  EXPECT_TRUE(Device::isMobile());
  Device::SetMobile(false);
  EXPECT_FALSE(Device::isMobile());
  EXPECT_FALSE(Device::deviceModel().empty());
  Device::SetDeviceModel("Tablet X");
  EXPECT_EQ(Device::deviceModel(), "Tablet X");
}

}  // namespace
}  // namespace eng
