/*
 * Loads ticket goods from JSON assets, checks them against the sprites and the store's known
 * products, and keeps them by name. Find looks in the shared map first and reads the file only
 * when the name is not there; Register puts goods into the same map. FromJson does the parsing for
 * both Find, which logs the problems, and ValidateAll, which collects them over the whole folder
 * without touching the map.
 */
#include "game/services/products.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "engine/content/content.hpp"
#include "engine/core/bounded_read.hpp"
#include "engine/core/log.hpp"
#include "engine/services/device.hpp"
#include "game/services/store.hpp"

namespace game {

namespace {

std::map<std::string, std::shared_ptr<ProductData>>& Assets() {
  static std::map<std::string, std::shared_ptr<ProductData>> a;
  return a;
}

std::string ProductsDir() { return eng::content::Root() + "/products"; }

}  // namespace

std::string ShopKey(const std::string& title) {
  std::string id;
  // Works byte by byte: "Big Pack" becomes "big_pack". The cast to unsigned char is needed because
  // tolower is undefined for negative values, which bytes above 127 can be.
  for (char c : title) id += c == ' ' ? '_' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return id;
}

std::string ProductData::DisplayTitle() const {
  bool russian = eng::Device::systemLanguage() == eng::SystemLanguage::Russian;
  // A good without a Russian title falls back to the English one.
  return russian && !_titleRu.empty() ? _titleRu : _title;
}

// ProductData always reports itself locked, so the bought state needs this separate copy with the
// lock off.
std::shared_ptr<IProduct> CreateBoughtProduct(const ProductData& p) { return std::make_shared<TicketProduct>(p, false); }

// Null comes back only when the root is not an object. Any other problem is added to errors and
// its field keeps its default, so one pass can report several and the caller still gets a product.
std::shared_ptr<ProductData> ProductData::FromJson(const std::string& name, const eng::Json& j, const std::string& file,
                                                   std::vector<std::string>& errors) {
  auto err = [&](const std::string& field, const std::string& what) { errors.push_back(file + ": " + field + ": " + what); };
  if (!j.is_object()) {
    err("(root)", "expected an object");
    return nullptr;
  }
  auto p = std::make_shared<ProductData>();
  p->name = name;
  // An absent optional key leaves the target untouched. For "id" and "priceKey" that means empty,
  // which ShopId and PriceShopId take as the sign to derive the value.
  auto str = [&](const char* key, std::string& out, bool required) {
    auto it = j.find(key);
    if (it == j.end()) {
      if (required) err(key, "missing");
      return;
    }
    if (!it->is_string()) return err(key, "expected a string");
    out = it->get<std::string>();
  };
  str("id", p->_id, false);
  str("priceKey", p->_priceKey, false);
  if (auto t = j.find("title"); t == j.end() || !t->is_object()) {
    err("title", "expected {\"en\": ..., \"ru\": ...}");
  } else {
    if (auto en = t->find("en"); en != t->end() && en->is_string()) p->_title = en->get<std::string>();
    else err("title.en", "missing");
    if (auto ru = t->find("ru"); ru != t->end() && ru->is_string()) p->_titleRu = ru->get<std::string>();
    else err("title.ru", "missing");
    if (p->_title.empty() && t->contains("en")) err("title.en", "empty");
  }
  if (auto v = j.find("value"); v != j.end()) {
    // The range is checked as long long before narrowing to int, so a huge number cannot wrap into
    // a valid one. 10 passes; 10.5 and -1 are reported and the value stays 0.
    if (v->is_number_integer() && v->get<long long>() >= 0 && v->get<long long>() <= 1000000) p->_value = v->get<int>();
    else err("value", "expected a whole number from 0 to 1000000");
  }
  std::string picture;
  str("picture", picture, true);
  if (!picture.empty()) {
    p->_avatar = eng::Sprite::Find(picture);
    if (!p->_avatar) err("picture", "no sprite named \"" + picture + "\"");
  }
  // Must come after the id and title are read, since ShopId is built from them. The error names
  // the field the id came from: with no "id", the title "10 Pack" gives "tickets_10_pack" and is
  // reported under title.en.
  if (!IAPManagerBrindle::KnownProduct(p->ShopId())) err(j.contains("id") ? "id" : "title.en", "no store product \"" + p->ShopId() + "\"");
  if (!p->_priceKey.empty() && !IAPManagerBrindle::KnownProduct(p->PriceShopId()))
    err("priceKey", "no store product \"" + p->PriceShopId() + "\" to read a price from");
  return p;
}

std::shared_ptr<ProductData> ProductData::Find(const std::string& name) {
  auto& a = Assets();
  if (auto it = a.find(name); it != a.end()) return it->second;
  const std::string file = ProductsDir() + "/" + name + ".json";
  eng::Json j;
  std::string error;
  switch (eng::ReadJsonFileBounded(file, j, error)) {
    // Quiet and not remembered, so a later call looks for the file again.
    case eng::ReadResult::Missing: return nullptr;
    case eng::ReadResult::Failed: eng::Log::Error(error); return nullptr;
    case eng::ReadResult::Ok: break;
  }
  std::vector<std::string> errors;
  auto p = FromJson(name, j, "products/" + name + ".json", errors);
  for (auto& e : errors) eng::Log::Error(e);
  // Stored even when errors were logged, so later calls return the same shared object without
  // reading or logging again.
  if (p) a[name] = p;
  return p;
}

void ProductData::Register(std::shared_ptr<ProductData> p) {
  // std::move is only a cast here; the pointer is emptied by the assignment, after p->name has
  // been read for the key. An entry of the same name is replaced.
  if (p) Assets()[p->name] = std::move(p);
}

// Drops registered goods as well as loaded ones. Pointers already handed out stay valid through
// their shared ownership.
void ProductData::ClearCache() { Assets().clear(); }

std::vector<std::string> ProductData::ValidateAll() {
  std::vector<std::string> errors;
  std::error_code ec;
  std::vector<std::filesystem::path> files;
  for (auto& e : std::filesystem::directory_iterator(ProductsDir(), ec))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting keeps the messages, and which file counts as the first
  // user of an id, the same from run to run.
  std::sort(files.begin(), files.end());
  std::map<std::string, std::string> ids;  // id -> file that uses it first
  for (auto& f : files) {
    std::string rel = "products/" + f.filename().string();
    eng::Json j;
    std::string error;
    if (eng::ReadJsonFileBounded(f.string(), j, error) != eng::ReadResult::Ok) {
      errors.push_back(rel + ": " + error);
      continue;
    }
    auto p = FromJson(f.stem().string(), j, rel, errors);
    if (!p) continue;
    // emplace leaves an existing entry alone, so if a.json, b.json and c.json share an id, both
    // later files are reported against a.json.
    auto [it, fresh] = ids.emplace(p->ShopId(), rel);
    if (!fresh) errors.push_back(rel + ": id: \"" + p->ShopId() + "\" is already the id of " + it->second);
  }
  return errors;
}

}  // namespace game
