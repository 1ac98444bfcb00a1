/*
 * Gives the shop tests a world in which they can load the game scene and act as the player does,
 * by clicking paths, sending store signals and pressing cards. StartGame comes first, since it
 * sets the store's mode, loads the scene and fills the router and shop pointers the tests read.
 * Each action then runs a tenth of a second so its effects can settle.
 */
#pragma once
// The sandbox scene with its store started and the shop's lists filled.
#include <climits>
#include <string>

#include "app/runner/input_script.hpp"
#include "engine/input/input.hpp"
#include "engine/services/service_options.hpp"
#include "game/economy/item_locker.hpp"
#include "game/menus/screens.hpp"
#include "game/menus/shop.hpp"
#include "game/menus/tickets_ui.hpp"
#include "game/services/products.hpp"
#include "game/services/store.hpp"
#include "game/services/tickets.hpp"
#include "tests/game/economy/economy_world.hpp"

namespace game::testing {

class ShopWorld : public EconomyWorld {
 protected:
  void TearDown() override {
    // Keeps product data cached by one test from reaching the next.
    ProductData::ClearCache();
    EconomyWorld::TearDown();
  }
  // The sandbox scene, the store ready and the shop's cards made.
  void StartGame(const std::string& storeMode = "succeed") {
    // Set before the scene loads, because the store starts along with it.
    eng::ServiceOptions::Set("store", storeMode);
    ASSERT_TRUE(world.LoadSceneNow("Game"));
    router = world.FindFirst<UiMenuRouter>(true);
    ASSERT_NE(router, nullptr);
    shop = router->_shopScreen.get();
    ASSERT_NE(shop, nullptr);
    RunUntil([&] { return IAPManagerBrindle::IsInitialized() && router->filled(); }, 3);
    // A failed ASSERT leaves only this helper and not the test that called it, so the test goes on
    // with whatever was set up by then.
    ASSERT_TRUE(IAPManagerBrindle::IsInitialized());
    ASSERT_TRUE(router->filled());
  }
  void Click(const std::string& path) {
    ASSERT_TRUE(eng::DispatchClick(world, path)) << path;
    Run(0.1);
  }
  void Signal(const std::string& name) {
    ASSERT_TRUE(eng::ServiceSignals::Dispatch(world, name)) << name;
    Run(0.1);
  }
  BaseItemLocker* Pro() {
    for (auto* l : world.FindAll<ItemLocker>(true))
      if (l->Title() == "Pro") return l;
    // Null when no locker has that title; callers check before use.
    return nullptr;
  }
  // Presses a card's buy button as a tap would.
  void Buy(ShopElement* card) {
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->_buy.get(), nullptr);
    card->_buy->Press();
    Run(0.1);
  }

  UiMenuRouter* router = nullptr;
  ShopScreen* shop = nullptr;
};

}  // namespace game::testing
