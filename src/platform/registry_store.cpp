/*
 * Implements the typed reads that every RegistryStore shares on top of its raw Get, plus the
 * key-path helpers. Each Read call asks Typed to fetch the variant and compare its index with the
 * wanted RegType. This relies on RegType listing the types in the same order as RegValue's
 * alternatives.
 */
#include "platform/registry_store.h"

namespace owb {
namespace {

RegType TypeOf(const RegValue& v) { return static_cast<RegType>(v.index()); }

template <typename T>
RegResult<T> Typed(RegistryStore& store, std::string_view key, std::string_view name, RegType want) {
  RegResult<T> result;
  std::optional<RegValue> raw = store.Get(key, name);
  // A null result with an empty lastError stays Missing, the default status; a non-empty lastError
  // makes it Failed with a message.
  if (!raw) {
    std::string err = store.lastError();
    if (!err.empty()) {
      result.status = RegStatus::Failed;
      result.error = "cannot read registry value \"" + NormaliseKeyPath(key) + "\\" +
                     std::string(name) + "\": " + err;
    }
    return result;
  }
  if (TypeOf(*raw) != want) {
    result.status = RegStatus::WrongType;
    result.error = "registry value \"" + NormaliseKeyPath(key) + "\\" + std::string(name) +
                   "\" holds a " + RegTypeName(TypeOf(*raw)) + ", expected a " + RegTypeName(want);
    return result;
  }
  result.status = RegStatus::Ok;
  result.value = std::get<T>(*raw);
  return result;
}

}  // namespace

const char* RegTypeName(RegType type) {
  switch (type) {
    case RegType::String: return "string";
    case RegType::Int32: return "32-bit integer";
    case RegType::Bool: return "boolean";
    case RegType::Double: return "double";
  }
  return "value";
}

RegResult<std::string> RegistryStore::ReadString(std::string_view key, std::string_view name) {
  return Typed<std::string>(*this, key, name, RegType::String);
}
RegResult<std::int32_t> RegistryStore::ReadInt(std::string_view key, std::string_view name) {
  return Typed<std::int32_t>(*this, key, name, RegType::Int32);
}
RegResult<bool> RegistryStore::ReadBool(std::string_view key, std::string_view name) {
  return Typed<bool>(*this, key, name, RegType::Bool);
}
RegResult<double> RegistryStore::ReadDouble(std::string_view key, std::string_view name) {
  return Typed<double>(*this, key, name, RegType::Double);
}

// Slashes become backslashes, and leading or repeated separators are skipped while trailing ones
// are trimmed: "/SOFTWARE//Owb\" gives "SOFTWARE\Owb".
std::string NormaliseKeyPath(std::string_view key) {
  std::string out;
  out.reserve(key.size());
  for (char c : key) {
    char ch = c == '/' ? '\\' : c;
    if (ch == '\\' && (out.empty() || out.back() == '\\')) continue;
    out.push_back(ch);
  }
  while (!out.empty() && out.back() == '\\') out.pop_back();
  return out;
}

std::string JoinKey(std::string_view key, std::string_view subkey) {
  // Because the joined text goes through the normaliser, an empty key or subkey adds no stray
  // separator: JoinKey("", "A") is "A".
  return NormaliseKeyPath(std::string(key) + "\\" + std::string(subkey));
}

}  // namespace owb
