#pragma once
// Game-wide signals as plain structs, one channel per struct type, owned by
// the World. A listener holds a Subscription; destroying it (or the
// component that owns it) ends the listening, so nothing outlives its
// receiver. Publishing is synchronous and re-entrant: a listener may publish,
// subscribe or unsubscribe while it runs; a listener removed during a publish
// is not called after its removal.
//
//   eng::Subscription sub = world.bus().Subscribe<ItemSpawned>([this](const ItemSpawned& e) { ... });
//   world.bus().Publish(ItemSpawned{item, point});
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace eng {

class EventBus;

namespace detail {
struct BusState {
  struct Listener {
    uint64_t id;
    std::function<void(const void*)> fn;
  };
  std::unordered_map<std::type_index, std::vector<Listener>> channels;
  uint64_t nextId = 0;
  bool Has(std::type_index t, uint64_t id) const {
    auto it = channels.find(t);
    if (it == channels.end()) return false;
    for (auto& l : it->second)
      if (l.id == id) return true;
    return false;
  }
};
}  // namespace detail

// Move-only handle of one listener; unsubscribes when destroyed or reset.
// Safe to outlive its bus.
class Subscription {
 public:
  Subscription() = default;
  ~Subscription() { Reset(); }
  Subscription(Subscription&& o) noexcept : state_(std::move(o.state_)), type_(o.type_), id_(o.id_) { o.id_ = 0; }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      state_ = std::move(o.state_);
      type_ = o.type_;
      id_ = o.id_;
      o.id_ = 0;
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;

  void Reset();
  bool active() const { return id_ != 0 && !state_.expired(); }

 private:
  friend class EventBus;
  using State = detail::BusState;
  Subscription(std::weak_ptr<State> s, std::type_index t, uint64_t id) : state_(std::move(s)), type_(t), id_(id) {}
  std::weak_ptr<State> state_;
  std::type_index type_ = typeid(void);
  uint64_t id_ = 0;
};

class EventBus {
 public:
  EventBus() : state_(std::make_shared<detail::BusState>()) {}
  EventBus(const EventBus&) = delete;
  EventBus& operator=(const EventBus&) = delete;

  template <class E, class F>
  [[nodiscard]] Subscription Subscribe(F&& fn) {
    auto& ch = state_->channels[typeid(E)];
    uint64_t id = ++state_->nextId;
    ch.push_back({id, [f = std::function<void(const E&)>(std::forward<F>(fn))](const void* e) {
                    f(*static_cast<const E*>(e));
                  }});
    return Subscription(state_, typeid(E), id);
  }

  template <class E>
  void Publish(const E& e) {
    auto it = state_->channels.find(typeid(E));
    if (it == state_->channels.end() || it->second.empty()) return;
    // A copy, so listeners may change the channel while we run; each is
    // checked again before its call so a removed one is skipped.
    auto calls = it->second;
    for (auto& l : calls)
      if (state_->Has(typeid(E), l.id)) l.fn(&e);
  }

  template <class E>
  size_t ListenerCount() const {
    auto it = state_->channels.find(typeid(E));
    return it == state_->channels.end() ? 0 : it->second.size();
  }

 private:
  std::shared_ptr<detail::BusState> state_;
};


inline void Subscription::Reset() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) {
    auto it = s->channels.find(type_);
    if (it != s->channels.end()) std::erase_if(it->second, [this](const State::Listener& l) { return l.id == id_; });
  }
  id_ = 0;
  state_.reset();
}

}  // namespace eng
