#pragma once
// The goods sold for real money: the product model shared by the shop and
// the offers, and the ticket goods as data assets (content/products/<name>.json):
//
//   {"id": "tickets_10", "title": {"en": "10", "ru": "10"}, "picture": "product_tickets_10",
//    "value": 10, "priceKey": "tickets_10"}
//
// "id" and "priceKey" may be left out: the id is then "tickets_" and the
// lower-cased English title with spaces as "_", and the price key the id.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/reflect.hpp"
#include "engine/render/sprite.hpp"

namespace game {

class IProduct {
 public:
  virtual ~IProduct() = default;
  virtual std::string Title() const = 0;
  // Only its sign is used: above 0 means the good is for sale.
  virtual int Price() const = 0;
  bool IsFree() const { return Price() <= 0; }
  virtual std::shared_ptr<eng::Sprite> Icon() const = 0;
  virtual bool IsLock() const = 0;
  virtual bool CanBeInShop() const = 0;
  virtual std::string ShopId() const = 0;
  virtual std::string PriceShopId() const { return ShopId(); }
  virtual int Value() const = 0;
  // The title shown in the player's language (the English one by default).
  virtual std::string DisplayTitle() const { return Title(); }
};

// Lower-cased, spaces as "_": how a title becomes part of a store id.
std::string ShopKey(const std::string& title);

// A good taken from an item bar locker.
class CharacterProduct : public IProduct {
 public:
  CharacterProduct(std::string title, int price, std::shared_ptr<eng::Sprite> icon, bool isLock, bool canBeInShop)
      : title_(std::move(title)), price_(price), icon_(std::move(icon)), isLock_(isLock), canBeInShop_(canBeInShop) {}
  std::string Title() const override { return title_; }
  int Price() const override { return price_; }
  std::shared_ptr<eng::Sprite> Icon() const override { return icon_; }
  bool IsLock() const override { return isLock_; }
  bool CanBeInShop() const override { return canBeInShop_; }
  std::string ShopId() const override { return ShopKey(title_) + "_character"; }
  // One character is priced under another's store entry.
  std::string PriceShopId() const override { return ShopKey(title_) == "gallowby" ? "god_character" : ShopId(); }
  int Value() const override { return 0; }

 private:
  std::string title_;
  int price_;
  std::shared_ptr<eng::Sprite> icon_;
  bool isLock_, canBeInShop_;
};

// A ticket good (a pack of tickets, or the removal of adverts), as a data asset.
struct ProductData : IProduct {
  std::string name;  // the asset's file name
  std::string _id;
  std::string _title;
  std::string _titleRu;
  std::shared_ptr<eng::Sprite> _avatar;
  int _value = 0;
  std::string _priceKey;

  static const char* AssetKind() { return "product"; }
  // Registered assets first, then content/products/<name>.json. Null (logged) when missing or broken.
  static std::shared_ptr<ProductData> Find(const std::string& name);
  static void Register(std::shared_ptr<ProductData> p);
  static void ClearCache();
  // Reads an asset; each problem names `file` and the field and is added to `errors`.
  static std::shared_ptr<ProductData> FromJson(const std::string& name, const eng::Json& j, const std::string& file,
                                               std::vector<std::string>& errors);
  // Every content/products/*.json checked: readable, a known store id, a
  // picture that exists, no id used twice.
  static std::vector<std::string> ValidateAll();

  std::string Title() const override { return _title; }
  int Price() const override { return 1; }
  std::shared_ptr<eng::Sprite> Icon() const override { return _avatar; }
  bool IsLock() const override { return true; }
  bool CanBeInShop() const override { return true; }
  std::string ShopId() const override { return _id.empty() ? "tickets_" + ShopKey(_title) : _id; }
  std::string PriceShopId() const override { return _priceKey.empty() ? ShopId() : _priceKey; }
  int Value() const override { return _value; }
  std::string DisplayTitle() const override;
};

// A copy of a ticket good with its own lock state (the card shown as bought).
class TicketProduct : public IProduct {
 public:
  TicketProduct(const ProductData& from, bool isLock) : from_(from), isLock_(isLock) {}
  std::string Title() const override { return from_._title; }
  int Price() const override { return 1; }
  std::shared_ptr<eng::Sprite> Icon() const override { return from_._avatar; }
  bool IsLock() const override { return isLock_; }
  bool CanBeInShop() const override { return true; }
  std::string ShopId() const override { return from_.ShopId(); }
  std::string PriceShopId() const override { return from_.PriceShopId(); }
  int Value() const override { return from_._value; }
  std::string DisplayTitle() const override { return from_.DisplayTitle(); }

 private:
  ProductData from_;
  bool isLock_;
};

std::shared_ptr<IProduct> CreateBoughtProduct(const ProductData& p);

}  // namespace game
