#pragma once
// One list of fields for each record kept in the registry store, walked alike by loading and by
// saving, so that a value is read and written under the same name and type and cannot be added
// to one side only.
//
// A record's list is a function template over the walker and the record (const when saving):
//
//   template <typename Fields, typename Settings>
//   void ReportSettingsFields(Fields& f, Settings& s) {
//     f.Value("WeekStart", kInt, s.weekStart);
//     ...
//   }
//
// Each value gives its registry value name, its stored type (kString, kInt, kBool, kDouble), the
// member that holds it and, where the member is not kept as stored, a conversion. An absent value
// leaves its member alone and loading starts from a fresh record, so the record's own initial
// values are the defaults.
//
// A conversion between a member of type M and its stored form S has
//   void Load(const S& stored, M& member) const;  // from a value that was read
//   bool Save(const M& member, S& stored) const;  // false: nothing is written

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/registry_access.h"

namespace owb {

template <typename S>
struct StoredAs {};

inline constexpr StoredAs<std::string> kString{};
inline constexpr StoredAs<std::int32_t> kInt{};
inline constexpr StoredAs<bool> kBool{};  // kept as a 32-bit integer 0 or 1 by older stores
inline constexpr StoredAs<double> kDouble{};

// Members kept as stored: texts, integers (a lane mask's bits as a signed value), flags (any
// non-zero flag is set), floats kept as doubles.
struct Plain {
  template <typename S, typename M>
  void Load(const S& stored, M& member) const {
    static_assert(Allowed<S, M>(), "no plain conversion between this member and its stored type");
    if constexpr (std::is_same_v<S, bool>) {
      member = stored ? 1 : 0;
    } else {
      member = static_cast<M>(stored);
    }
  }

  template <typename S, typename M>
  bool Save(const M& member, S& stored) const {
    static_assert(Allowed<S, M>(), "no plain conversion between this member and its stored type");
    if constexpr (std::is_same_v<S, bool>) {
      stored = member != 0;
    } else {
      stored = static_cast<S>(member);
    }
    return true;
  }

 private:
  template <typename S, typename M>
  static constexpr bool Allowed() {
    if constexpr (std::is_same_v<S, std::string>) return std::is_same_v<M, std::string>;
    if constexpr (std::is_same_v<S, std::int32_t>) {
      return std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::uint32_t>;
    }
    if constexpr (std::is_same_v<S, bool>) {
      return std::is_same_v<M, bool> || std::is_same_v<M, std::uint8_t>;
    }
    if constexpr (std::is_same_v<S, double>) {
      return std::is_same_v<M, double> || std::is_same_v<M, float>;
    }
    return false;
  }
};

// A name followed by a number in decimal: "DirText" 3 gives "DirText3".
inline std::string Numbered(std::string_view name, long long n) {
  return std::string(name) + std::to_string(n);
}

// Walks a field list reading the values under one key. A value of another type than its field
// keeps the member and adds a message to the shared error list (RegistryReader).
class FieldLoader {
 public:
  FieldLoader(RegistryStore& store, std::string_view key, RegistryErrors& errors)
      : store_(&store), in_(store, key, errors) {}

  RegistryErrors& errors() const { return in_.errors(); }

  // A value of the record; true when it was read (present and of its type).
  template <typename S, typename M, typename C = Plain>
  bool Value(std::string_view name, StoredAs<S> type, M& member, const C& conversion = {}) {
    std::optional<S> stored = Read(name, type);
    if (stored) conversion.Load(*stored, member);
    return stored.has_value();
  }

  // A value that is read but never written (one switched on by hand).
  template <typename S, typename M, typename C = Plain>
  void ReadOnly(std::string_view name, StoredAs<S> type, M& member, const C& conversion = {}) {
    Value(name, type, member, conversion);
  }

  // A value of older versions that stands in for the value named `instead` while that one does
  // not exist (whatever its type); never written.
  template <typename S, typename M, typename C = Plain>
  void Older(std::string_view name, std::string_view instead, StoredAs<S> type, M& member,
             const C& conversion = {}) {
    if (!in_.Exists(instead)) Value(name, type, member, conversion);
  }

  // A value of older versions that is still read, merged into the member by the conversion, and
  // removed when the record is saved.
  template <typename S, typename M, typename C>
  void Retired(std::string_view name, StoredAs<S> type, M& member, const C& conversion) {
    Value(name, type, member, conversion);
  }

  // A counted list: countName holds the number of entries (read within 0..max), and entry n
  // (from 1) names its own values. The entry function walks one entry's fields and answers
  // whether the entry is there; the first entry that is not ends the list.
  template <typename T, typename Entry>
  void List(std::string_view countName, std::vector<T>& list, int max, Entry entry) {
    std::int32_t count = 0;
    Value(countName, kInt, count);
    count = std::clamp(count, 0, max);
    list.clear();
    for (int n = 1; n <= count; ++n) {
      T item{};
      if (!entry(*this, item, n)) break;
      list.push_back(std::move(item));
    }
  }

  // A record of its own under a subkey, loaded by its load function.
  template <typename R, typename Load, typename Save>
  void Record(std::string_view subkey, R& record, Load load, Save) {
    load(record, *store_, JoinKey(in_.key(), subkey), errors());
  }

  // What follows from the values read so far (a member set from another, a default that
  // depends on whether another value exists): rule(record, reader), run when loading only.
  template <typename R, typename Rule>
  void WhenLoaded(R& record, Rule rule) {
    rule(record, static_cast<const RegistryReader&>(in_));
  }

 private:
  std::optional<std::string> Read(std::string_view name, StoredAs<std::string>) {
    return in_.String(name);
  }
  std::optional<std::int32_t> Read(std::string_view name, StoredAs<std::int32_t>) {
    return in_.Int(name);
  }
  std::optional<bool> Read(std::string_view name, StoredAs<bool>) { return in_.Bool(name); }
  std::optional<double> Read(std::string_view name, StoredAs<double>) { return in_.Double(name); }

  RegistryStore* store_;
  RegistryReader in_;
};

// Walks a field list writing the values under one key. A failed write adds a message to the
// shared error list (RegistryWriter).
class FieldSaver {
 public:
  FieldSaver(RegistryStore& store, std::string_view key, RegistryErrors& errors)
      : store_(&store), out_(store, key, errors) {}

  RegistryErrors& errors() const { return out_.errors(); }

  template <typename S, typename M, typename C = Plain>
  bool Value(std::string_view name, StoredAs<S>, const M& member, const C& conversion = {}) {
    S stored{};
    if (conversion.Save(member, stored)) Write(name, stored);
    return true;
  }

  template <typename S, typename M, typename C = Plain>
  void ReadOnly(std::string_view, StoredAs<S>, const M&, const C& = {}) {}

  template <typename S, typename M, typename C = Plain>
  void Older(std::string_view, std::string_view, StoredAs<S>, const M&, const C& = {}) {}

  template <typename S, typename M, typename C>
  void Retired(std::string_view name, StoredAs<S>, const M&, const C&) {
    out_.Delete(name);
  }

  // Writes the count (at most max) and the entries numbered from 1.
  template <typename T, typename Entry>
  void List(std::string_view countName, const std::vector<T>& list, int max, Entry entry) {
    const std::int32_t count =
        static_cast<std::int32_t>(std::min(list.size(), static_cast<std::size_t>(max)));
    Value(countName, kInt, count);
    for (std::int32_t n = 1; n <= count; ++n) {
      entry(*this, list[static_cast<std::size_t>(n - 1)], n);
    }
  }

  template <typename R, typename Load, typename Save>
  void Record(std::string_view subkey, const R& record, Load, Save save) {
    save(record, *store_, JoinKey(out_.key(), subkey), errors());
  }

  template <typename R, typename Rule>
  void WhenLoaded(const R&, Rule) {}

 private:
  void Write(std::string_view name, const std::string& value) { out_.String(name, value); }
  void Write(std::string_view name, std::int32_t value) { out_.Int(name, value); }
  void Write(std::string_view name, bool value) { out_.Bool(name, value); }
  void Write(std::string_view name, double value) { out_.Double(name, value); }

  RegistryStore* store_;
  RegistryWriter out_;
};

// A record loaded afresh from keyPath, or saved there, through its field list:
// fields(walker, record).
template <typename R, typename Fields>
void LoadFields(R& record, RegistryStore& store, std::string_view keyPath, RegistryErrors& errors,
                Fields fields) {
  record = R();
  FieldLoader walker(store, keyPath, errors);
  fields(walker, record);
}

template <typename R, typename Fields>
void SaveFields(const R& record, RegistryStore& store, std::string_view keyPath,
                RegistryErrors& errors, Fields fields) {
  FieldSaver walker(store, keyPath, errors);
  fields(walker, record);
}

// A single value kept on its own beside the records: its name and type are given once here.
// Reading gives the fallback when the value is absent or of another type.
template <typename S>
struct StoredValue {
  std::string_view name;

  S Read(RegistryStore& store, std::string_view key, S fallback = S()) const {
    RegistryErrors ignored;
    FieldLoader(store, key, ignored).Value(name, StoredAs<S>{}, fallback);
    return fallback;
  }
  bool Write(RegistryStore& store, std::string_view key, const S& value) const {
    RegistryErrors errors;
    FieldSaver(store, key, errors).Value(name, StoredAs<S>{}, value);
    return errors.empty();
  }
};

}  // namespace owb
