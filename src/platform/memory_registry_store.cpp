/*
 * Keeps registry values in an ordered map keyed by the lower-cased normalised key path and value
 * name, so lookups ignore case. The name as last written by Put is kept for display, and keyNames_
 * keeps each key's spelling for listing subkeys. Keys have no entries of their own: existence,
 * deletion and subkey listing all scan the values whose key equals the given one or lies below it.
 */
#include "platform/memory_registry_store.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace owb {
namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The backslash right after the parent prefix is required, so "a\bc" is not under "a\b" even
// though it starts with it.
bool IsUnder(const std::string& key, const std::string& parent) {
  return key.size() > parent.size() && key.compare(0, parent.size(), parent) == 0 &&
         key[parent.size()] == '\\';
}

}  // namespace

std::optional<RegValue> MemoryRegistryStore::Get(std::string_view key, std::string_view name) {
  auto it = values_.find({Lower(NormaliseKeyPath(key)), Lower(name)});
  if (it == values_.end()) return std::nullopt;
  return it->second.second;
}

bool MemoryRegistryStore::Put(std::string_view key, std::string_view name, const RegValue& value) {
  std::string norm = NormaliseKeyPath(key);
  std::string lowKey = Lower(norm);
  // emplace keeps an existing entry, so the key's first spelling stays, while the assignment below
  // replaces the value's display name with the latest spelling.
  keyNames_.emplace(lowKey, norm);
  values_[{lowKey, Lower(name)}] = {std::string(name), value};
  return true;
}

bool MemoryRegistryStore::DeleteValue(std::string_view key, std::string_view name) {
  return values_.erase({Lower(NormaliseKeyPath(key)), Lower(name)}) > 0;
}

bool MemoryRegistryStore::DeleteKey(std::string_view key) {
  std::string low = Lower(NormaliseKeyPath(key));
  // Returns true even when no value matched.
  std::erase_if(values_, [&](const auto& kv) {
    return kv.first.first == low || IsUnder(kv.first.first, low);
  });
  return true;
}

bool MemoryRegistryStore::KeyExists(std::string_view key) {
  std::string low = Lower(NormaliseKeyPath(key));
  return std::any_of(values_.begin(), values_.end(), [&](const auto& kv) {
    return kv.first.first == low || IsUnder(kv.first.first, low);
  });
}

std::vector<std::string> MemoryRegistryStore::ValueNames(std::string_view key) {
  std::string low = Lower(NormaliseKeyPath(key));
  std::vector<std::string> names;
  for (const auto& [k, v] : values_) {
    if (k.first == low) names.push_back(v.first);
  }
  return names;
}

std::vector<std::string> MemoryRegistryStore::SubKeys(std::string_view key) {
  std::string low = Lower(NormaliseKeyPath(key));
  std::set<std::string> lowNames;
  std::vector<std::string> names;
  for (const auto& [k, v] : values_) {
    if (!IsUnder(k.first, low)) continue;
    // The parent and its backslash are cut from the key's spelling, and the rest is cut at the
    // next backslash. For example, parent "a" and key "A\Foo\Bar" give "Foo"; lowNames drops a
    // second "foo" whatever its case.
    std::string rest = keyNames_[k.first].substr(low.size() + 1);
    std::string child = rest.substr(0, rest.find('\\'));
    if (lowNames.insert(Lower(child)).second) names.push_back(child);
  }
  return names;
}

}  // namespace owb
