#pragma once
// The object type behind eng::Json: members keep the order they were first
// stored in (the save file and the dump read in that order), and large
// objects find a key through a hash index instead of a scan, so a file with
// a hundred thousand keys loads in milliseconds, not minutes.
//
// Small objects (most of a scene's) scan their few members and carry no
// index at all. The index holds positions, not pointers, so growing the
// member list never invalidates it; an erase rebuilds it (erasing is rare).
//
// Only what basic_json asks of its object type is exposed; the member list
// is private so nothing can change it behind the index's back.
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

template <class Key, class T, class IgnoredLess = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, T>>>
class IndexedMap : private std::vector<std::pair<const Key, T>, Allocator> {
  using Container = std::vector<std::pair<const Key, T>, Allocator>;

 public:
  using key_type = Key;
  using mapped_type = T;
  using value_type = typename Container::value_type;
  using size_type = typename Container::size_type;
  using difference_type = typename Container::difference_type;
  using iterator = typename Container::iterator;
  using const_iterator = typename Container::const_iterator;
  using reference = typename Container::reference;
  using const_reference = typename Container::const_reference;
  using allocator_type = Allocator;
  // Not transparent: every look-up arrives as a Key, which is what the hash reads.
  using key_compare = std::equal_to<Key>;

  // Below this many members a scan beats hashing and saves the index's memory.
  static constexpr size_type kIndexFrom = 12;

  IndexedMap() = default;
  explicit IndexedMap(const Allocator& alloc) : Container(alloc) {}
  template <class It>
  IndexedMap(It first, It last, const Allocator& alloc = Allocator()) : Container(alloc) {
    insert(first, last);
  }
  IndexedMap(std::initializer_list<value_type> init, const Allocator& alloc = Allocator()) : Container(alloc) {
    insert(init.begin(), init.end());
  }

  using Container::begin;
  using Container::cbegin;
  using Container::cend;
  using Container::crbegin;
  using Container::crend;
  using Container::empty;
  using Container::end;
  using Container::get_allocator;
  using Container::max_size;
  using Container::rbegin;
  using Container::rend;
  using Container::size;

  std::pair<iterator, bool> emplace(const key_type& key, T&& t) {
    if (auto it = find(key); it != end()) return {it, false};
    Container::emplace_back(key, std::move(t));
    Indexed(size() - 1);
    return {std::prev(end()), true};
  }

  T& operator[](const key_type& key) { return emplace(key, T{}).first->second; }
  const T& operator[](const key_type& key) const { return at(key); }

  T& at(const key_type& key) {
    auto it = find(key);
    if (it == end()) Missing();
    return it->second;
  }
  const T& at(const key_type& key) const {
    auto it = find(key);
    if (it == end()) Missing();
    return it->second;
  }

  iterator find(const key_type& key) { return begin() + static_cast<difference_type>(Position(key)); }
  const_iterator find(const key_type& key) const { return begin() + static_cast<difference_type>(Position(key)); }
  size_type count(const key_type& key) const { return Position(key) == size() ? 0 : 1; }

  size_type erase(const key_type& key) {
    auto it = find(key);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  iterator erase(iterator pos) { return erase(pos, std::next(pos)); }
  iterator erase(iterator first, iterator last) {
    if (first == last) return first;
    const auto gone = std::distance(first, last);
    const auto offset = std::distance(begin(), first);
    // The key is const, so members are moved down by rebuilding them in place.
    for (auto it = first; std::next(it, gone) != end(); ++it) {
      it->~value_type();
      new (&*it) value_type{std::move(*std::next(it, gone))};
    }
    Container::resize(size() - static_cast<size_type>(gone));
    Reindex();
    return begin() + offset;
  }

  void clear() noexcept {
    Container::clear();
    slots_.clear();
  }

  std::pair<iterator, bool> insert(value_type&& value) { return emplace(value.first, std::move(value.second)); }
  std::pair<iterator, bool> insert(const value_type& value) {
    if (auto it = find(value.first); it != end()) return {it, false};
    Container::push_back(value);
    Indexed(size() - 1);
    return {std::prev(end()), true};
  }
  template <class InputIt, class = std::enable_if_t<std::is_convertible_v<
                               typename std::iterator_traits<InputIt>::iterator_category, std::input_iterator_tag>>>
  void insert(InputIt first, InputIt last) {
    for (auto it = first; it != last; ++it) insert(*it);
  }

  void swap(IndexedMap& other) noexcept {
    Container::swap(other);
    slots_.swap(other.slots_);
  }

  // Members compare in order, as the file reads.
  friend bool operator==(const IndexedMap& a, const IndexedMap& b) {
    return static_cast<const Container&>(a) == static_cast<const Container&>(b);
  }
  friend bool operator<(const IndexedMap& a, const IndexedMap& b) {
    return static_cast<const Container&>(a) < static_cast<const Container&>(b);
  }

 private:
  // The web build's front end is compiled without exceptions.
  [[noreturn]] static void Missing() {
#if defined(__cpp_exceptions)
    throw std::out_of_range("key not found");
#else
    std::abort();
#endif
  }

  // Open addressing over member positions plus one (0 is a free slot); a
  // power-of-two size at most half full.
  std::vector<uint32_t> slots_;

  static size_t Hash(const key_type& key) { return std::hash<std::string_view>{}(std::string_view(key)); }

  size_type Position(const key_type& key) const {
    if (slots_.empty()) {
      for (size_type i = 0; i < size(); ++i)
        if (Container::operator[](i).first == key) return i;
      return size();
    }
    const size_t mask = slots_.size() - 1;
    for (size_t s = Hash(key) & mask;; s = (s + 1) & mask) {
      uint32_t p = slots_[s];
      if (p == 0) return size();
      if (Container::operator[](p - 1).first == key) return p - 1;
    }
  }

  void Place(size_type pos) {
    const size_t mask = slots_.size() - 1;
    size_t s = Hash(Container::operator[](pos).first) & mask;
    while (slots_[s] != 0) s = (s + 1) & mask;
    slots_[s] = static_cast<uint32_t>(pos + 1);
  }

  // The member at `pos` was just appended.
  void Indexed(size_type pos) {
    if (size() < kIndexFrom) return;
    if (slots_.empty() || size() * 2 > slots_.size()) {
      Reindex();
      return;
    }
    Place(pos);
  }

  void Reindex() {
    slots_.clear();
    if (size() < kIndexFrom) return;
    size_t n = 32;
    while (n < size() * 4) n *= 2;  // room to grow before the next rebuild
    slots_.assign(n, 0);
    for (size_type i = 0; i < size(); ++i) Place(i);
  }
};

}  // namespace eng
