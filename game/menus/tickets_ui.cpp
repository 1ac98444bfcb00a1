/*
 * Shows the ticket balance and pays out finished store purchases. Apply only sends a request to
 * the store; the result arrives separately as a ProductPurchased message on the bus, where Iaps
 * matches its id against the ticket packs and the advert-removal goods. Ids of paid ticket
 * transactions are kept in the preferences, so a purchase delivered again is not paid twice while
 * its id is remembered. TicketsView follows the balance through Tickets::OnValueChanged.
 */
#include "game/menus/tickets_ui.hpp"

#include <algorithm>
#include <sstream>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/services/prefs.hpp"
#include "engine/services/tween.hpp"
#include "game/catalogue/events.hpp"
#include "game/effects/sound.hpp"
#include "game/services/ad.hpp"
#include "game/services/store.hpp"
#include "game/services/tickets.hpp"

namespace game {

RB_TYPE(TicketsView)
RB_TYPE(TicketsBuyApplier)

namespace {

// A short memory is enough: a purchase is handed over again only at the next start.
constexpr size_t kAppliedKept = 64;

// The ids are stored as one comma-separated string, oldest first, so an id must not contain a
// comma itself.
std::vector<std::string> AppliedTransactions() {
  std::vector<std::string> out;
  std::stringstream s(eng::PlayerPrefs::GetString(TicketsBuyApplier::AppliedKey, ""));
  for (std::string t; std::getline(s, t, ',');)
    if (!t.empty()) out.push_back(t);
  return out;
}

void RememberTransaction(const std::string& t) {
  auto all = AppliedTransactions();
  all.push_back(t);
  // Drops from the front: with 65 ids the oldest one goes and the newest 64 stay.
  if (all.size() > kAppliedKept) all.erase(all.begin(), all.end() - kAppliedKept);
  std::string joined;
  for (auto& a : all) joined += (joined.empty() ? "" : ",") + a;
  eng::PlayerPrefs::SetString(TicketsBuyApplier::AppliedKey, joined);
}

}  // namespace

// --- TicketsView ---------------------------------------------------------------------

void TicketsView::Describe(eng::TypeInfo& t) {
  t.field("_text", &TicketsView::_text);
  t.field("_last", &TicketsView::_last);
  t.method("UpdateValue", &TicketsView::UpdateValue);
}

void TicketsView::OnEnable() {
  UpdateValue(Tickets::Value());
  eng::Ref<TicketsView> self = this;
  sub_ = Tickets::OnValueChanged.AddListener([self](int v) {
    if (self) self->UpdateValue(v);
  });
}

void TicketsView::OnDisable() { Tickets::OnValueChanged.RemoveListener(sub_); }

void TicketsView::UpdateValue(int value) {
  // Compared before _last is updated. _last also survives while the label is hidden, so a balance
  // that fell from 5 to 3 meanwhile shakes on the next OnEnable. The kill keeps two shakes from
  // working on the same scale.
  if (value < _last) {
    eng::Tween::Kill(&transform());
    eng::Tween::ShakeScale(transform(), 1.0f, {0.5f, 0.5f, 0.5f}, 10, 90);
  }
  if (_text) _text->SetText(std::to_string(value));
  _last = value;
}

// --- TicketsBuyApplier ------------------------------------------------------------------

void TicketsBuyApplier::Describe(eng::TypeInfo& t) {
  t.field("_value", &TicketsBuyApplier::_value);
  t.field("_removeAd", &TicketsBuyApplier::_removeAd);
  t.field("_onlyRemoveAd", &TicketsBuyApplier::_onlyRemoveAd);
  t.field("_bought", &TicketsBuyApplier::_bought);
  t.method("Iaps", &TicketsBuyApplier::IapsFromBinding);
}

void TicketsBuyApplier::OnEnable() {
  sub_ = world().bus().Subscribe<ProductPurchased>([this](const ProductPurchased& p) {
    // Only a recognised id sets `granted`; for any other product the message is left as it came.
    if (Iaps(p.id, p.transaction)) p.granted = true;
  });
}

void TicketsBuyApplier::OnDisable() { sub_.Reset(); }

void TicketsBuyApplier::Start() { StartCoroutine(ShowBoughtLater()); }

eng::Routine TicketsBuyApplier::ShowBoughtLater() {
  co_await eng::WaitRealSeconds{0.1f};
  ShowBought();
}

void TicketsBuyApplier::ShowBought() {
  if (Ad::Disabled() && _onlyRemoveAd) OnProductSuccessBuy.Invoke(CreateBoughtProduct(*_onlyRemoveAd));
}

void TicketsBuyApplier::Apply(const std::shared_ptr<IProduct>& product) {
  if (product) IAPManagerBrindle::BuyProductID(product->ShopId());
}

// `mine` and `applied` differ on purpose: the result says whether the good belongs here, while
// `applied` only decides the sound. Removing adverts a second time returns true in silence.
bool TicketsBuyApplier::Iaps(const std::string& id, const std::string& transaction) {
  bool applied = false, mine = false;
  auto pack = std::find_if(_value.begin(), _value.end(), [&](auto& p) { return p && p->ShopId() == id; });
  if (pack != _value.end()) {
    mine = true;
    auto applied_ = AppliedTransactions();
    // An empty transaction skips this check, so calls through IapsFromBinding pay a ticket pack
    // each time.
    if (!transaction.empty() && std::find(applied_.begin(), applied_.end(), transaction) != applied_.end()) {
      // Handed over again after a crash: the tickets were already paid.
      eng::Log::Info("Tickets: purchase " + transaction + " was already paid");
      // True although nothing is paid now, so that the repeated message is still marked granted.
      return true;
    }
    // Written with the balance in one save, so the two never part.
    if (!transaction.empty()) RememberTransaction(transaction);
    Tickets::Add((*pack)->Value());
    applied = true;
  } else if (std::any_of(_removeAd.begin(), _removeAd.end(), [&](auto& p) { return p && p->ShopId() == id; })) {
    mine = true;
    if (!Ad::Disabled()) {
      Ad::Disable();
      if (_onlyRemoveAd) OnProductSuccessBuy.Invoke(CreateBoughtProduct(*_onlyRemoveAd));
      applied = true;
    }
  }
  if (applied && _bought) _bought->Create();
  return mine;
}

}  // namespace game
