/*
 * Simulates an in-app purchase store and keeps paid purchases in a ledger file until the game
 * grants them. A buy request goes from IAPManagerBrindle to StoreService, which opens a sheet; a
 * button press closes it and may call back through `purchased` or `failed`. A bought product is
 * written to the ledger, published on the World's bus and crossed out once a listener sets
 * `granted`. BuyProductID refuses until initialisation succeeds, which is also when leftover
 * entries are handed over. The state lives in statics, so it outlasts scenes and has to be reset
 * between tests.
 */
#include "game/services/store.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/content/template.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/atomic_file.hpp"
#include "engine/services/service_options.hpp"
#include "engine/services/user_data.hpp"
#include "game/catalogue/events.hpp"
#include "game/services/ad.hpp"
#include "game/services/platform_services.hpp"

namespace game {

IAPManagerBrindle* IAPManagerBrindle::instance = nullptr;
eng::Event<std::string> IAPManagerBrindle::iaps;
eng::VoidEvent IAPManagerBrindle::initialized;
std::function<void(const char*)> IAPManagerBrindle::crashPointForTests;

namespace {

// Read when the service object is created, so a later change of the option has no effect until
// ResetForTests drops that object. An unknown word falls back to succeed with a warning.
StoreService::Answer AnswerFromOptions() {
  using A = StoreService::Answer;
  std::string m = eng::ServiceOptions::Get("store", "succeed");
  if (m == "cancel") return A::Cancel;
  if (m == "fail") return A::Fail;
  if (m == "pending") return A::Pending;
  if (m == "unavailable") return A::Unavailable;
  if (m != "succeed") eng::Log::Warning("Store: unknown mode \"" + m + "\" for store; using succeed");
  return A::Succeed;
}

// Returns the pointer by reference so that Instance can fill it and ResetForTests can null it.
StoreService*& StorePtr() {
  static StoreService* s = nullptr;
  return s;
}

// `initializing` covers the wait between request and answer. `initialized` stays set across scene
// changes; ResetForTests is what clears it.
struct State {
  bool initialized = false;  // the controller and the extensions are known
  bool initializing = false;
  // Ledger entries handed over in this run (each goes once per start).
  std::vector<std::string> delivered;
};
State& S() {
  static State s;
  return s;
}

struct PackName {
  const char* id;
  const char* logged;
  const char* purchaseId;
};
// Deliver matches on `id`, so these must equal the ids in Catalogue. Listeners get `purchaseId` in
// place of the catalogue id.
const std::vector<PackName>& Packs() {
  static const std::vector<PackName> p{
      {"raverazudo", "BuyRaverazudo", "Raverazudo Bought"}, {"vuzididuz", "BuyVuzididuz", "Vuzididuz Bought"},
      {"tvman", "BuyTvMan", "RE Zur Bought"},               {"halloween", "Halloween", "Halloween Bought"},
      {"angrybirds", "Angrybirds", "Angrybirds Bought"},    {"volcano", "Volcano", "Volcano Bought"},
  };
  return p;
}

struct Ledger {
  long long next = 1;
  std::vector<IAPManagerBrindle::Pending> pending;
};

// Reads the disk at each call; nothing is cached. A missing file is the normal first run and gives
// an empty list with `next` at 1.
Ledger ReadLedger() {
  Ledger l;
  eng::Json j;
  std::string error;
  switch (eng::ReadJsonFileBounded(IAPManagerBrindle::LedgerPath(), j, error)) {
    case eng::ReadResult::Missing: return l;
    case eng::ReadResult::Failed:
      eng::Log::Error("Store: " + error);
      // Kept aside, never overwritten: it may hold a paid purchase.
      eng::KeepAside(IAPManagerBrindle::LedgerPath());
      return l;
    case eng::ReadResult::Ok: break;
  }
  if (!j.is_object()) {
    eng::Log::Error("Store: " + IAPManagerBrindle::LedgerPath() + ": expected an object");
    eng::KeepAside(IAPManagerBrindle::LedgerPath());
    return l;
  }
  // A missing or non-integer `next` leaves 1, and a stored value below 1 is raised to it: -5
  // becomes 1, 7 stays 7.
  if (auto n = j.find("next"); n != j.end() && n->is_number_integer()) l.next = std::max<long long>(1, n->get<long long>());
  if (auto p = j.find("pending"); p != j.end() && p->is_array()) {
    for (auto& e : *p) {
      if (!e.is_object() || !e.contains("id") || !e["id"].is_string() || !e.contains("transaction") ||
          !e["transaction"].is_string()) {
        eng::Log::Error("Store: " + IAPManagerBrindle::LedgerPath() + ": an entry of \"pending\" is not {id, transaction}");
        continue;
      }
      l.pending.push_back({e["transaction"].get<std::string>(), e["id"].get<std::string>()});
    }
  }
  return l;
}

bool WriteLedger(const Ledger& l) {
  eng::Json j = eng::Json::object();
  j["next"] = l.next;
  j["pending"] = eng::Json::array();
  for (auto& p : l.pending) j["pending"].push_back({{"id", p.id}, {"transaction", p.transaction}});
  std::string error;
  if (eng::WriteFileAtomically(IAPManagerBrindle::LedgerPath(), j.dump(1), error)) return true;
  eng::Log::Error("Store: " + error);
  return false;
}

void CrashPoint(const char* stage) {
  if (IAPManagerBrindle::crashPointForTests) IAPManagerBrindle::crashPointForTests(stage);
}

const char* PlatformName() {
#if defined(__EMSCRIPTEN__)
  return "WebGLPlayer";
#elif defined(__APPLE__)
  return "OSXPlayer";
#elif defined(_WIN32)
  return "WindowsPlayer";
#else
  return "LinuxPlayer";
#endif
}

}  // namespace

// --- StoreService ----------------------------------------------------------------------------

StoreService& StoreService::Instance() {
  auto*& s = StorePtr();
  if (!s) {
    s = new StoreService();
    s->answer = AnswerFromOptions();
  }
  return *s;
}

// The sheet is closed before the service goes, since it is marked to outlive scenes and would
// otherwise stay on screen with no purchase behind it.
void StoreService::ResetForTests() {
  auto*& s = StorePtr();
  if (s) s->CloseSheet();
  delete s;
  s = nullptr;
}

// Arms the countdown that Tick runs down; `done` is not called from here, even with initSeconds at
// 0. A second call replaces the waiting callback and restarts the wait.
void StoreService::Initialize(std::function<void(bool, const std::string&)> done) {
  initDone_ = std::move(done);
  initLeft_ = initSeconds;
}

const StoreProduct* StoreService::Find(const std::string& id) const {
  for (auto& p : IAPManagerBrindle::Catalogue())
    if (p.id == id) return &p;
  return nullptr;
}

void StoreService::Purchase(const std::string& id) {
  if (sheetFor_) {
    // One purchase at a time, as a real store sheet is modal.
    eng::Log::Warning("Store: a purchase of \"" + *sheetFor_ + "\" is on screen; \"" + id + "\" is not started");
    return;
  }
  // Set before the sheet is built: sheetFor_ is what marks a purchase as open, and OpenSheet may
  // return without showing anything.
  sheetFor_ = id;
  OpenSheet(id);
}

void StoreService::PressBuy() {
  if (!sheetFor_) return;
  // Copied because CloseSheet empties sheetFor_. Closing before the callback also lets a listener
  // start another purchase from inside it, which Purchase would refuse while this one was open.
  std::string id = *sheetFor_;
  CloseSheet();
  switch (answer) {
    case Answer::Succeed:
      if (purchased) purchased(id);
      return;
    case Answer::Cancel:
      if (failed) failed(id, "UserCancelled");
      return;
    case Answer::Fail:
      if (failed) failed(id, "PaymentDeclined");
      return;
    // Neither callback runs for these two, so nothing reaches the ledger, and a new purchase can
    // start because the sheet is already closed.
    case Answer::Pending:
    case Answer::Unavailable:
      eng::Log::Info("Store: the purchase of \"" + id + "\" is waiting for approval");
      return;
  }
}

void StoreService::PressCancel() {
  if (!sheetFor_) return;
  std::string id = *sheetFor_;
  CloseSheet();
  if (failed) failed(id, "UserCancelled");
}

void StoreService::Tick(float dt) {
  // An empty initLeft_ ends the test before anything is subtracted. With 0.2 s to wait, a step of
  // 0.15 leaves 0.05 and returns; the next step of 0.15 goes below zero and falls through to the
  // answer.
  if (!initLeft_ || (*initLeft_ -= dt) > 0) return;
  initLeft_.reset();
  // Countdown and callback are both cleared before the call, so a callback that initialises again
  // does not have its new request wiped.
  auto done = std::move(initDone_);
  initDone_ = nullptr;
  if (!done) return;
  if (answer == Answer::Unavailable) done(false, "PurchasingUnavailable");
  else done(true, "");
}

void StoreService::OpenSheet(const std::string& id) {
  auto t = eng::Template::Find("StoreSheet");
  auto* w = eng::World::CurrentOrNull();
  if (!t || !w) return;  // still a purchase: the buttons' signals answer it, only unseen
  eng::Object* o = eng::Instantiate(*t);
  if (!o) return;
  // sheetFor_ survives a scene load, so the sheet has to as well; otherwise the purchase would
  // stay open with no visible buttons to answer it.
  w->DontDestroyOnLoad(o);
  sheet_ = o;
  if (auto* c = o->GetComponent<StoreSheet>()) {
    if (c->product) c->product->SetText(id);
    if (c->price) c->price->SetText(IAPManagerBrindle::GetProducePriceFromStore(id));
  }
}

void StoreService::CloseSheet() {
  sheetFor_.reset();
  if (sheet_) eng::Destroy(sheet_.get());
  sheet_ = nullptr;
}

void StoreService::RegisterSignals() {
  // Calls Instance() when the signal arrives instead of holding a pointer, so the handler still
  // works after ResetForTests has replaced the service.
  eng::ServiceSignals::Register("store_buy", [](eng::World&) {
    if (Instance().sheetOpen()) Instance().PressBuy();
    else eng::Log::Warning("store_buy: no store sheet on screen");
  });
  eng::ServiceSignals::Register("store_cancel", [](eng::World&) {
    if (Instance().sheetOpen()) Instance().PressCancel();
    else eng::Log::Warning("store_cancel: no store sheet on screen");
  });
}

// --- StoreSheet ------------------------------------------------------------------------------------

void StoreSheet::Describe(eng::TypeInfo& t) {
  t.field("product", &StoreSheet::product);
  t.field("price", &StoreSheet::price);
  t.field("status", &StoreSheet::status);
  t.method("Buy", &StoreSheet::Buy);
  t.method("Cancel", &StoreSheet::Cancel);
}

void StoreSheet::Buy() { StoreService::Instance().PressBuy(); }
void StoreSheet::Cancel() { StoreService::Instance().PressCancel(); }

RB_TYPE(StoreSheet)
RB_TYPE(IAPManagerBrindle)

// --- IAPManagerBrindle ----------------------------------------------------------------------------

const std::vector<StoreProduct>& IAPManagerBrindle::Catalogue() {
  // Built once on first use and then shared. `consumable` is true for the five numbered ticket
  // bundles; tickets_remove_ads, despite its prefix, is not one of them.
  static const std::vector<StoreProduct> c = [] {
    std::vector<StoreProduct> v;
    for (const char* id : {"raverazudo", "vuzididuz", "tvman", "halloween", "angrybirds", "volcano"})
      v.push_back({id, false, "$2.99", "USD"});
    for (const char* id : {"pro_character", "hacker_character", "vormund_character", "god_character",
                           "fennick_character", "tessaloon_character", "plumwise_character", "orrick_character",
                           "gallowby_character", "speakermantitan_character", "cameramantitan_character",
                           "tvman_character", "witch_character", "zombietitan_character"})
      v.push_back({id, false, "$1.99", "USD"});
    v.push_back({"tickets_10", true, "$0.99", "USD"});
    v.push_back({"tickets_20", true, "$1.99", "USD"});
    v.push_back({"tickets_50", true, "$3.99", "USD"});
    v.push_back({"tickets_100", true, "$6.99", "USD"});
    v.push_back({"tickets_200", true, "$11.99", "USD"});
    v.push_back({"tickets_remove_ads", false, "$2.99", "USD"});
    v.push_back({"starter_pack", false, "$4.99", "USD"});
    v.push_back({"ultimate_pack", false, "$9.99", "USD"});
    return v;
  }();
  return c;
}

bool IAPManagerBrindle::KnownProduct(const std::string& id) {
  const auto& c = Catalogue();
  return std::any_of(c.begin(), c.end(), [&](auto& p) { return p.id == id; });
}

std::string IAPManagerBrindle::LedgerPath() { return eng::UserData::PathFor("purchases.json"); }

std::vector<IAPManagerBrindle::Pending> IAPManagerBrindle::PendingPurchases() { return ReadLedger().pending; }

void IAPManagerBrindle::Describe(eng::TypeInfo& t) {
  // "BuyProductID", "RestorePurchases", "PushPurchase" and "InitializePurchasing" are bound to the
  // non-static forwarders, not to the static functions of the same names.
  t.method("BuyRaverazudo", &IAPManagerBrindle::BuyRaverazudo);
  t.method("BuyVuzididuz", &IAPManagerBrindle::BuyVuzididuz);
  t.method("BuyTvMan", &IAPManagerBrindle::BuyTvMan);
  t.method("BuyHalloween", &IAPManagerBrindle::BuyHalloween);
  t.method("BuyAngrybirds", &IAPManagerBrindle::BuyAngrybirds);
  t.method("BuyVolcano", &IAPManagerBrindle::BuyVolcano);
  t.method("BuyProductID", &IAPManagerBrindle::Buy);
  t.method("RestorePurchases", &IAPManagerBrindle::Restore);
  t.method("PushPurchase", &IAPManagerBrindle::Push);
  t.method("InitializePurchasing", &IAPManagerBrindle::Initialize);
}

void IAPManagerBrindle::Awake() {
  if (instance && instance != this) {
    eng::Destroy(this);
    return;
  }
  instance = this;
}

void IAPManagerBrindle::Start() {
  // After a failed initialisation IsInitialized is still false, so a manager starting in a later
  // scene asks the store again.
  if (instance == this && !IsInitialized()) InitializePurchasing();
}

void IAPManagerBrindle::OnDestroy() {
  // The store itself stays initialised; a later scene's manager takes over.
  if (instance == this) instance = nullptr;
}

bool IAPManagerBrindle::IsInitialized() { return S().initialized; }

void IAPManagerBrindle::InitializePurchasing() {
  if (IsInitialized() || S().initializing) return;
  S().initializing = true;
  if (auto* w = eng::World::CurrentOrNull()) ServicesTicker::Ensure(*w);
  auto& store = StoreService::Instance();
  // The handlers capture nothing and call static functions, so the store can answer after the
  // manager that asked has gone with its scene.
  store.purchased = [](const std::string& id) { ProcessPurchase(id); };
  store.failed = [](const std::string& id, const std::string& reason) { OnPurchaseFailed(id, reason); };
  store.Initialize([](bool ok, const std::string& reason) {
    // Cleared on either outcome; left set after a failure, it would turn away later attempts for
    // the rest of the run.
    S().initializing = false;
    if (ok) OnInitialized();
    else OnInitializeFailed(reason);
  });
}

void IAPManagerBrindle::OnInitialized() {
  eng::Log::Info("OnInitialized: PASS");
  // Set before the hand-over, because a listener may ask for a price or start a purchase, and both
  // are refused until then.
  S().initialized = true;
  // What a crash or a missing listener left unpaid is handed over again now.
  for (auto& p : ReadLedger().pending) {
    // The loop walks a list read once, so Deliver can rewrite the file meanwhile. An entry already
    // handed over in this run is passed over and waits for the next start.
    if (std::find(S().delivered.begin(), S().delivered.end(), p.transaction) != S().delivered.end()) continue;
    eng::Log::Info("Store: handing over the unfinished purchase " + p.transaction + " (" + p.id + ")");
    Deliver(p);
  }
  initialized.Invoke();
}

void IAPManagerBrindle::OnInitializeFailed(const std::string& reason) {
  eng::Log::Info("OnInitializeFailed InitializationFailureReason:" + reason);
}

// Returns without knowing the outcome, which arrives later in ProcessPurchase or OnPurchaseFailed.
void IAPManagerBrindle::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    eng::Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  if (StoreService::Instance().Find(productId)) {
    eng::Log::Info("Purchasing product asychronously: '" + productId + "'");
    StoreService::Instance().Purchase(productId);
    return;
  }
  eng::Log::Info(productId);
  eng::Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

std::string IAPManagerBrindle::GetProducePriceFromStore(const std::string& id) {
  if (!IsInitialized()) return "0 $";
  const StoreProduct* p = StoreService::Instance().Find(id);
  if (!p) return "0 $";
  return p->localizedPriceString + p->isoCurrencyCode;
}

void IAPManagerBrindle::PushPurchase(const std::string& id) {
  // The transaction is empty, the ledger is left alone and `granted` is not read afterwards, so a
  // push that no listener takes is not repeated at the next start.
  ProductPurchased e{id, "", false};
  if (auto* w = eng::World::CurrentOrNull()) w->bus().Publish(e);
  iaps.Invoke(id);
}

void IAPManagerBrindle::ProcessPurchase(const std::string& productId) {
  // Written down before anything is granted: a crash from here on hands it over at the next start.
  Ledger l = ReadLedger();
  // With `next` at 4 the purchase becomes "p4" and the file stores 5.
  Pending p{"p" + std::to_string(l.next++), productId};
  l.pending.push_back(p);
  if (!WriteLedger(l)) eng::Log::Error("Store: the purchase of \"" + productId + "\" could not be written down");
  CrashPoint("bought");
  Deliver(p);
}

void IAPManagerBrindle::Deliver(const Pending& p) {
  // Recorded before the listeners run and whatever they answer, so OnInitialized does not hand the
  // same transaction over again in this run.
  S().delivered.push_back(p.transaction);
  std::string purchaseId = p.id;
  bool pack = false;
  // "tvman" logs "BuyTvMan" and is reported as "RE Zur Bought", while "tickets_10" matches no row
  // and keeps its own id.
  for (auto& pn : Packs()) {
    if (p.id != pn.id) continue;
    eng::Log::Info("ProcessPurchase: PASS. Product: '" + p.id + "'");
    eng::Log::Info(pn.logged);
    purchaseId = pn.purchaseId;
    pack = true;
  }
  ProductPurchased e{purchaseId, p.transaction, false};
  // Listeners answer by setting `granted` on this very event, so it is read after Publish returns.
  // `iaps` carries just the name and cannot grant; without a World the purchase stays in the
  // ledger.
  if (auto* w = eng::World::CurrentOrNull()) w->bus().Publish(e);
  iaps.Invoke(purchaseId);
  if (pack) Ad::SetEvent("Purchased");
  if (!e.granted) {
    eng::Log::Warning("Store: nothing granted \"" + purchaseId + "\"; kept for the next start");
    return;
  }
  CrashPoint("granted");
  // Read afresh, since a listener may have caused another purchase to be written down and saving
  // an older copy would lose it. Matching by transaction spares a second purchase of the same
  // product.
  Ledger l = ReadLedger();
  std::erase_if(l.pending, [&](auto& q) { return q.transaction == p.transaction; });
  WriteLedger(l);
}

void IAPManagerBrindle::OnPurchaseFailed(const std::string& productId, const std::string& reason) {
  eng::Log::Info("OnPurchaseFailed: FAIL. Product: '" + productId + "', PurchaseFailureReason: " + reason);
}

void IAPManagerBrindle::RestorePurchases() {
  if (!IsInitialized()) {
    eng::Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
#if defined(__APPLE__)
  eng::Log::Info("RestorePurchases started ...");
  // Every purchase is kept on this machine (the ledger): nothing to fetch.
  eng::Log::Info("RestorePurchases continuing: True. If no further messages, no purchases available to restore.");
#else
  eng::Log::Info(std::string("RestorePurchases FAIL. Not supported on this platform. Current = ") + PlatformName());
#endif
}

// The ledger file is not touched, so purchases still pending are handed over again once the store
// is initialised after a reset.
void IAPManagerBrindle::ResetForTests() {
  iaps.RemoveAllListeners();
  iaps.persistent.clear();
  initialized.RemoveAllListeners();
  initialized.persistent.clear();
  instance = nullptr;
  crashPointForTests = nullptr;
  S() = {};
  StoreService::ResetForTests();
}

}  // namespace game
