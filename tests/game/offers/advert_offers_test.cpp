// Character offers paid with adverts and the tickets offer after a watched advert.
#include <gtest/gtest.h>

#include "game/catalogue/events.hpp"
#include "game/offers/advert_offers.hpp"
#include "game/persistence/save_keys.hpp"
#include "tests/game/offers/offers_world.hpp"

namespace game::testing {
namespace {

// Builds an offer controller with two panels, a reopen button and short timings. The panels and
// the names they grant are recorded so tests can check them by index: 0 is the witch and 1 the
// titan.
class AdvertOffer : public OffersWorld {
 protected:
  void Build() {
    auto* root = world.CreateObject("Offers");
    root->SetActive(false);  // set up before it wakes, as a scene's objects are
    activate = root->AddComponent<ActivateOffer>();
    activate->needCharacters = 5;
    activate->coolDown = 30;
    activate->timer = 60;
    for (const char* name : {"OfferWitch", "OfferTitan"}) {
      auto* p = world.CreateObject(name);
      auto* offer = p->AddComponent<Offer>();
      auto* count = world.CreateObject("Count");
      count->transform().SetParent(&p->transform());
      offer->countText = count->AddComponent<eng::Text>();
      // The name is captured by value, as the loop variable is gone by the time the event fires.
      offer->giveRewardEvent.AddListener([this, name] { grants.push_back(name); });
      p->SetActive(false);
      activate->charactersOffers.push_back(p);
      panels.push_back(p);
    }
    auto* b = world.CreateObject("Reopen");
    button = b->AddComponent<eng::Button>();
    activate->button = button;
    // Everything the controller reads is filled in by now, so waking it here starts it complete.
    root->SetActive(true);
    world.Frame(0.02f);
  }
  void AddCharacters(int n) {
    // Only the events are published and no characters are made; the controller counts what it
    // hears on the bus.
    for (int i = 0; i < n; ++i) world.bus().Publish(CharacterAdded{});
  }
  void AdvertReady() {
    Ad::Ensure();
    RunUntil([] { return Ad::RewardedReady(); }, 5);
    ASSERT_TRUE(Ad::RewardedReady());
  }
  Offer* OfferOf(int i) const { return panels[i]->GetComponent<Offer>(); }

  ActivateOffer* activate = nullptr;
  eng::Button* button = nullptr;
  std::vector<eng::Object*> panels;
  std::vector<std::string> grants;
};

TEST_F(AdvertOffer, FiveCharactersOpenTheFirstPanelAndTheAnalyticsFollow) {
  Build();
  AdvertReady();
  // One short of the five that needCharacters asks for, so the panel has to stay closed.
  AddCharacters(4);
  world.Frame(0.02f);
  EXPECT_FALSE(panels[0]->activeSelf());
  AddCharacters(1);
  world.Frame(0.02f);
  ASSERT_TRUE(panels[0]->activeSelf());
  EXPECT_TRUE(Reported("Offer"));
  EXPECT_FALSE(Reported("Offer 10 secs"));
  EXPECT_TRUE(SaveAndLoad::Get<bool>(keys::Rewarded("OfferWitch"), false));
  // The next offer is already chosen while the first one is still open, so offerNow is not the
  // running panel.
  EXPECT_EQ(activate->offerNow(), panels[1]);
  // Characters added while it runs do not count.
  AddCharacters(7);
  EXPECT_EQ(activate->characters, 0);
  // Just past the ten second mark, so the report has been made by now.
  Run(10.1);
  EXPECT_TRUE(Reported("Offer 10 secs"));
  EXPECT_TRUE(button->gameObject().activeSelf());
}

TEST_F(AdvertOffer, TheButtonAndTheTimeoutActOnTheRunningPanel) {
  Build();
  AdvertReady();
  AddCharacters(5);
  world.Frame(0.02f);
  ASSERT_TRUE(panels[0]->activeSelf());
  panels[0]->SetActive(false);  // the player closed it
  world.Frame(0.02f);
  ASSERT_TRUE(button->gameObject().activeSelf());
  // The button has to bring back panel 0, which is still running, although offerNow already points
  // to panel 1.
  button->Press();
  EXPECT_TRUE(panels[0]->activeSelf());
  EXPECT_FALSE(panels[1]->activeSelf());
  // Just past the timer of 60 seconds; the offer ends, although the player had opened it again.
  Run(60.1);
  EXPECT_FALSE(panels[0]->activeSelf());
  EXPECT_FALSE(panels[1]->activeSelf());
  // Read with a default of true, so false can only come from a value that was saved.
  EXPECT_FALSE(SaveAndLoad::Get<bool>(std::string(keys::kOfferEnabled), true));
  EXPECT_FALSE(button->gameObject().activeSelf());
}

TEST_F(AdvertOffer, TheCountSurvivesARestartAndTheFifthAdvertGrantsOnce) {
  Build();
  panels[0]->SetActive(true);
  Offer* offer = OfferOf(0);
  // The argument is the reward's id and not an amount. The count runs down from 5, so four adverts
  // leave 5 - 4 = 1, which is what rewards() and the label show.
  for (int i = 0; i < 4; ++i) offer->Rewarded(4);
  offer->Rewarded(3);  // another reward's id counts nothing
  EXPECT_EQ(offer->rewards(), 1);
  EXPECT_EQ(offer->countText->text, "1");
  Restart();
  // Showing the panel again makes the offer read its count from the save, as it would after a real
  // start.
  panels[0]->SetActive(false);
  panels[0]->SetActive(true);
  EXPECT_EQ(offer->rewards(), 1);
  offer->Rewarded(4);
  EXPECT_EQ(grants, std::vector<std::string>{"OfferWitch"});
  EXPECT_FALSE(panels[0]->activeSelf());
  EXPECT_TRUE(Reported("Offer rewarded: OfferWitch"));
  EXPECT_TRUE(Reported("Offer rewarded"));
  // Nothing pays twice, not even after the panel shows again.
  panels[0]->SetActive(true);
  offer->Rewarded(4);
  // An id other than the offer's own must not reach the finished offer either.
  offer->Rewarded(0);
  EXPECT_EQ(grants.size(), 1u);
}

TEST_F(AdvertOffer, TheInstanceReadsNullOnceItIsGone) {
  Build();
  EXPECT_EQ(ActivateOffer::instance.get(), activate);
  eng::Destroy(&activate->gameObject());
  // The object goes away with the frame, and instance has to read null afterwards instead of
  // pointing to freed memory.
  world.Frame(0.02f);
  EXPECT_EQ(ActivateOffer::instance.get(), nullptr);
}

TEST_F(AdvertOffer, ATicketsOfferHoldsTheGameAfterAWatchedAdvertUntilClosed) {
  auto* screenObj = world.CreateObject("TicketsOffer");
  auto* close = world.CreateObject("Close");
  close->transform().SetParent(&screenObj->transform());
  screenObj->SetActive(false);
  auto* screen = screenObj->AddComponent<TicketsOfferScreen>();
  screen->_close = close->AddComponent<eng::Button>();
  screenObj->SetActive(true);
  auto* routerObj = world.CreateObject("Router");
  routerObj->SetActive(false);
  auto* router = routerObj->AddComponent<TicketsOfferRouter>();
  // Both objects are inactive while they are wired, so neither wakes before its references are
  // set.
  router->_ticketsOfferScreen = screen;
  routerObj->SetActive(true);
  world.Frame(0.02f);
  EXPECT_FALSE(screen->Opened());
  // The rewarded event also fires when a ticket pays, so it cannot show that an advert was
  // watched. Only the event invoked below opens the offer.
  Ad::rewarded.Invoke("GiveStars");  // a ticket paid: no offer
  world.Frame(0.02f);
  EXPECT_FALSE(screen->Opened());
  Ad::AnyRewardedReallyCompleted.Invoke();
  EXPECT_TRUE(screen->Opened());
  // The open offer holds time under its own name, and closing it has to give that claim back.
  EXPECT_TRUE(world.timeClaims().HeldBy("TicketsOffer"));
  screen->_close->Press();
  EXPECT_FALSE(screen->Opened());
  EXPECT_FALSE(world.timeClaims().paused());
}

}  // namespace
}  // namespace game::testing
