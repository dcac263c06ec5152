#pragma once
// Values by text key. Keys compare exactly, byte for byte; Keys() lists them
// in byte order. Asking for a missing key raises KeyNotFoundException.
#include "platform/Array.h"

#include <map>

template <class V>
class Dictionary {
public:
  Boolean HasKey(std::string_view key) const { return map_.find(key) != map_.end(); }
  const V& Value(std::string_view key) const {
    auto it = map_.find(key);
    if (it == map_.end()) throw KeyNotFoundException();
    return it->second;
  }
  // The value, or fallback for a missing key.
  V Lookup(std::string_view key, V fallback) const {
    auto it = map_.find(key);
    return it == map_.end() ? fallback : it->second;
  }
  void SetValue(std::string_view key, V value) { map_.insert_or_assign(String(key), std::move(value)); }
  void Remove(std::string_view key) {
    auto it = map_.find(key);
    if (it == map_.end()) throw KeyNotFoundException();
    map_.erase(it);
  }
  Int32 Count() const { return static_cast<Int32>(map_.size()); }
  void Clear() { map_.clear(); }
  Array<String> Keys() const {
    Array<String> keys;
    for (const auto& kv : map_) keys.Append(kv.first);
    return keys;
  }

private:
  std::map<String, V, std::less<>> map_;
};
