#pragma once
// Weak references to scene objects and components. A destroyed target reads
// as null, so a component may keep a reference to anything without owning it.
#include <cstddef>
#include <memory>

namespace eng {

// Base of everything a Ref can point at: carries the token whose expiry tells
// references that the target has gone.
// The token is made on the first reference: most limbs, sprites and
// transforms of a character are never pointed at, and a token each would be
// a sixth of a character's memory.
class Lifetime {
 public:
  Lifetime() = default;
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  virtual ~Lifetime() = default;
  const std::shared_ptr<char>& LifeToken() const {
    if (!token_) token_ = std::make_shared<char>(0);
    return token_;
  }

 private:
  mutable std::shared_ptr<char> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : ptr_(p) {
    if (p) life_ = static_cast<const Lifetime*>(p)->LifeToken();
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

  T* get() const { return (ptr_ && !life_.expired()) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  operator T*() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { ptr_ = nullptr; life_.reset(); }
  // True when the reference was set to something that has since been destroyed.
  bool Dangling() const { return ptr_ && life_.expired(); }
  // The address it was set to, alive or gone: to look a gone target up in a
  // map of replacements, never to use.
  T* stale() const { return ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<char> life_;
};

template <class T, class U>
bool operator==(const Ref<T>& a, const Ref<U>& b) { return a.get() == b.get(); }
template <class T, class U>
bool operator==(const Ref<T>& a, U* b) { return a.get() == b; }
template <class T>
bool operator==(const Ref<T>& a, std::nullptr_t) { return a.get() == nullptr; }

}  // namespace eng
