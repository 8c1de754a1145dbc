#pragma once
// One description of a binary record drives both its reading and its writing, so that a field
// cannot be added to one side only. A record's layout is written once, as a function template
// that names its fields in file order:
//
//   template <class Io>
//   void Transfer(Io& io, RecordRef<Io, DATE_TIME_DATA> d) {
//     io(d.second, d.minute, d.hour, d.day, d.month, d.year);
//   }
//
// Io is a FieldReader, which fills the fields from a ByteReader, or a FieldWriter, which appends
// them to a ByteWriter. RecordRef is a plain reference when reading and a const one when
// writing, so writing never changes the record. Numbers take their own width, little-endian;
// byte arrays, FixedText fields and arrays of fields are taken whole; any other field is a record
// with a Transfer of its own (found next to its type).
//
// Reading keeps the ByteReader's rule: a short read fills zeros and marks the reader failed, so
// a whole record can be read and ok() asked once. What a file's reader checks between records
// (sizes, versions, result codes) stays with that reader; the field lists carry no checks.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "core/byte_reader.h"
#include "core/byte_writer.h"
#include "core/fixed_text.h"

namespace owb {

template <class Io, class Record>
using RecordRef = std::conditional_t<Io::kReading, Record&, const Record&>;

// A number stored at its own width: an integer of 1, 2, 4 or 8 bytes or an IEEE float.
template <class T>
concept StoredNumber = (std::integral<T> && !std::same_as<T, bool>) || std::same_as<T, float> ||
                       std::same_as<T, double>;

class FieldReader {
 public:
  static constexpr bool kReading = true;

  explicit FieldReader(ByteReader& in) : in_(in) {}
  FieldReader(const FieldReader&) = delete;
  FieldReader& operator=(const FieldReader&) = delete;

  ByteReader& reader() { return in_; }
  bool ok() const { return in_.ok(); }

  template <class... Fields>
  void operator()(Fields&... fields) {
    (Field(fields), ...);
  }

  // A value that means nothing on file: skipped here, written as the writer's value.
  template <StoredNumber T>
  void Ignored(T /*written*/) {
    in_.Skip(sizeof(T));
  }

 private:
  template <StoredNumber T>
  void Field(T& value) {
    if constexpr (std::same_as<T, float>) {
      value = in_.F32();
    } else if constexpr (std::same_as<T, double>) {
      value = in_.F64();
    } else if constexpr (sizeof(T) == 1) {
      value = static_cast<T>(in_.U8());
    } else if constexpr (sizeof(T) == 2) {
      value = static_cast<T>(in_.U16());
    } else if constexpr (sizeof(T) == 4) {
      value = static_cast<T>(in_.U32());
    } else {
      static_assert(sizeof(T) == 8);
      value = static_cast<T>(in_.U64());
    }
  }
  template <std::size_t N>
  void Field(std::array<std::uint8_t, N>& bytes) {
    in_.Bytes(bytes.data(), N);
  }
  template <class T, std::size_t N>
  void Field(std::array<T, N>& items) {
    for (T& item : items) Field(item);
  }
  template <std::size_t N>
  void Field(FixedText<N>& text) {
    text.Read(in_);
  }
  template <class Record>
  void Field(Record& record) {
    Transfer(*this, record);
  }

  ByteReader& in_;
};

class FieldWriter {
 public:
  static constexpr bool kReading = false;

  explicit FieldWriter(ByteWriter& out) : out_(out) {}
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  ByteWriter& writer() { return out_; }
  // Appending to memory never falls short.
  bool ok() const { return true; }

  template <class... Fields>
  void operator()(const Fields&... fields) {
    (Field(fields), ...);
  }

  template <StoredNumber T>
  void Ignored(T written) {
    Field(written);
  }

 private:
  template <StoredNumber T>
  void Field(const T& value) {
    if constexpr (std::same_as<T, float>) {
      out_.F32(value);
    } else if constexpr (std::same_as<T, double>) {
      out_.F64(value);
    } else if constexpr (sizeof(T) == 1) {
      out_.U8(static_cast<std::uint8_t>(value));
    } else if constexpr (sizeof(T) == 2) {
      out_.U16(static_cast<std::uint16_t>(value));
    } else if constexpr (sizeof(T) == 4) {
      out_.U32(static_cast<std::uint32_t>(value));
    } else {
      static_assert(sizeof(T) == 8);
      out_.U64(static_cast<std::uint64_t>(value));
    }
  }
  template <std::size_t N>
  void Field(const std::array<std::uint8_t, N>& bytes) {
    out_.Bytes(bytes.data(), N);
  }
  template <class T, std::size_t N>
  void Field(const std::array<T, N>& items) {
    for (const T& item : items) Field(item);
  }
  // A text field always ends in its terminator on file, as reading makes it end.
  template <std::size_t N>
  void Field(const FixedText<N>& text) {
    out_.Bytes(text.raw().data(), N);
    out_.U8(0);
  }
  template <class Record>
  void Field(const Record& record) {
    Transfer(*this, record);
  }

  ByteWriter& out_;
};

// Reads or writes one whole record by its Transfer.
template <class Record>
void ReadRecord(ByteReader& in, Record& record) {
  FieldReader io(in);
  io(record);
}

template <class Record>
void WriteRecord(ByteWriter& out, const Record& record) {
  FieldWriter io(out);
  io(record);
}

}  // namespace owb
