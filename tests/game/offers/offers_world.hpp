#pragma once
// A headless world over a fresh data folder with a wall clock the test sets,
// and a restart that reads the preferences and the save store from disk.
#include <chrono>

#include "engine/services/calendar.hpp"
#include "engine/services/device.hpp"
#include "game/services/store.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {

class OffersWorld : public EconomyWorld {
 protected:
  void SetUp() override {
    EconomyWorld::SetUp();
    // These tests are about the first run and the offers themselves.
    eng::PlayerPrefs::DeleteAll();
    SetClock(2027, 1, 4, 10, 0, 0);
  }
  void TearDown() override {
    eng::Device::SetClock({});
    IAPManagerBrindle::ResetForTests();
    EconomyWorld::TearDown();
  }
  // The local wall clock shows this moment from now on.
  void SetClock(int y, int mo, int d, int h, int mi, int s) {
    eng::DateTime local;
    local.year = y, local.month = mo, local.day = d, local.hour = h, local.minute = mi, local.second = s;
    const int64_t ms = eng::Calendar::UnixMillisOfLocal(local);
    eng::Device::SetClock([ms] { return std::chrono::system_clock::time_point(std::chrono::milliseconds(ms)); });
  }
  void Restart() {
    Ad::ResetForTests();
    IAPManagerBrindle::ResetForTests();
    eng::PlayerPrefs::ResetForTests();
    SaveAndLoad::ResetForTests(dir.string());
  }
  void WaitForConfig() {
    Ad::Ensure();
    RunUntil([] { return Ad::configAlredyInitialized; }, 3);
    ASSERT_TRUE(Ad::configAlredyInitialized);
  }
  void InitStore() {
    IAPManagerBrindle::InitializePurchasing();
    RunUntil([] { return IAPManagerBrindle::IsInitialized(); }, 2);
    ASSERT_TRUE(IAPManagerBrindle::IsInitialized());
  }
  bool Reported(const std::string& event) const {
    return ReadFile("analytics.jsonl").find("{\"event\":\"" + event + "\"") != std::string::npos;
  }
};

}  // namespace game::testing
