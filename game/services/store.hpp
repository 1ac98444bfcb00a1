#pragma once
// The in-app purchase store, simulated locally and visibly like the adverts
// (platform_services.hpp): no network, no vendor library.
//
//   store=succeed|cancel|fail|pending|unavailable   (--service)
//       what the store sheet's Buy button answers (default succeed); with
//       "unavailable" the store never initialises
//
// A purchase opens the store sheet (template "StoreSheet": product, price,
// Buy, Cancel); input scripts press its buttons with the signals "store_buy"
// and "store_cancel".
//
// Paid purchases are never lost: each one the store answers "bought" is
// written to purchases.json in the user data folder before it is handed to
// the game, and crossed out only once a listener granted it. One that nobody
// granted (or whose grant a crash cut short) is handed over again, once, when
// the store initialises at the next start. Listeners see the purchase on the
// World's bus as ProductPurchased (and the class-wide `iaps`) and set its
// `granted` when it was theirs; a good that can be bought again checks the
// purchase's `transaction` so a second hand-over never pays twice.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.hpp"
#include "engine/core/object.hpp"
#include "engine/ui/graphic.hpp"

namespace game {

struct StoreProduct {
  std::string id;
  bool consumable = false;
  std::string localizedPriceString;  // "$1.99"
  std::string isoCurrencyCode;       // "USD"
};

class StoreService {
 public:
  enum class Answer { Succeed, Cancel, Fail, Pending, Unavailable };

  static StoreService& Instance();
  static void ResetForTests();

  Answer answer = Answer::Succeed;
  float initSeconds = 0.2f;  // from the request to the store's answer (real time)

  // Asks the store to initialise; `done(true)` or `done(false)` after initSeconds.
  void Initialize(std::function<void(bool ok, const std::string& reason)> done);
  const StoreProduct* Find(const std::string& id) const;
  // Opens the sheet for `id`; the answer comes through `purchased` or `failed`.
  void Purchase(const std::string& id);
  bool sheetOpen() const { return sheetFor_.has_value(); }
  std::string sheetProduct() const { return sheetFor_.value_or(""); }
  // The sheet's buttons.
  void PressBuy();
  void PressCancel();

  void Tick(float realSeconds);
  static void RegisterSignals();

  std::function<void(const std::string& id)> purchased;
  std::function<void(const std::string& id, const std::string& reason)> failed;

 private:
  void OpenSheet(const std::string& id);
  void CloseSheet();
  std::optional<std::string> sheetFor_;
  std::optional<float> initLeft_;
  std::function<void(bool, const std::string&)> initDone_;
  eng::Ref<eng::Object> sheet_;
};

// The sheet's look: the store fills its labels; its buttons call Buy and Cancel.
class StoreSheet : public eng::Behaviour {
  RB_COMPONENT(StoreSheet, eng::Behaviour)
 public:
  eng::Ref<eng::Text> product;
  eng::Ref<eng::Text> price;
  eng::Ref<eng::Text> status;

  static void Describe(eng::TypeInfo& t);
  void Buy();
  void Cancel();
};

// The game's one door to the store; class-wide, kept across scenes. The
// component in a scene starts the store when it starts.
class IAPManagerBrindle : public eng::Behaviour {
  RB_COMPONENT(IAPManagerBrindle, eng::Behaviour)
 public:
  static IAPManagerBrindle* instance;
  static eng::Event<std::string> iaps;
  // Raised when the store becomes ready (the shop reads its prices again).
  static eng::VoidEvent initialized;

  static constexpr const char* raverazudo = "raverazudo";
  static constexpr const char* vuzididuz = "vuzididuz";
  static constexpr const char* tvman = "tvman";
  static constexpr const char* halloween = "halloween";
  static constexpr const char* angrybirds = "angrybirds";
  static constexpr const char* volcano = "volcano";

  static void Describe(eng::TypeInfo& t);
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static bool IsInitialized();
  static void InitializePurchasing();
  static void BuyProductID(const std::string& productId);
  void BuyRaverazudo() { BuyProductID(raverazudo); }
  void BuyVuzididuz() { BuyProductID(vuzididuz); }
  void BuyTvMan() { BuyProductID(tvman); }
  void BuyHalloween() { BuyProductID(halloween); }
  void BuyAngrybirds() { BuyProductID(angrybirds); }
  void BuyVolcano() { BuyProductID(volcano); }
  // The price text followed by the currency code ("$1.99USD"); "0 $" while
  // the store is not ready or does not know `id`.
  static std::string GetProducePriceFromStore(const std::string& id);
  // Hands `id` to the listeners as if the store had reported it (the offers' packs).
  static void PushPurchase(const std::string& id);
  static void RestorePurchases();
  // Bindable forms.
  void Buy(const std::string& productId) { BuyProductID(productId); }
  void Restore() { RestorePurchases(); }
  void Push(const std::string& id) { PushPurchase(id); }
  void Initialize() { InitializePurchasing(); }

  // The store's answers.
  static void OnInitialized();
  static void OnInitializeFailed(const std::string& reason);
  static void ProcessPurchase(const std::string& productId);
  static void OnPurchaseFailed(const std::string& productId, const std::string& reason);

  // The fixed catalogue, in its order.
  static const std::vector<StoreProduct>& Catalogue();
  static bool KnownProduct(const std::string& id);
  // Purchases written down and not yet granted (the ledger), oldest first.
  struct Pending {
    std::string transaction;
    std::string id;
  };
  static std::vector<Pending> PendingPurchases();
  static std::string LedgerPath();

  // Called at "bought" (the purchase is in the ledger, not yet handed over)
  // and "granted" (a listener granted it, the ledger not yet updated): the
  // crash tests stop the process there.
  static std::function<void(const char* stage)> crashPointForTests;
  static void ResetForTests();

 private:
  // Hands one written-down purchase to the listeners; crossed out when granted.
  static void Deliver(const Pending& p);
};

}  // namespace game
