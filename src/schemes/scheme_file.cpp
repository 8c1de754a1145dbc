#include "schemes/scheme_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "core/record_transfer.h"
#include "platform/file_io.h"

namespace owb {
namespace {

// Header offsets that the checksum treats specially.
constexpr std::size_t kOffProtectedId = 80;
constexpr std::size_t kOffChecksum = 88;
constexpr std::size_t kOffHandling = 92;
constexpr std::size_t kOffChangeTimes = 1096;

// The 1136-byte header. Whether rule records follow is kept on file only, not in the scheme.
template <class Io>
void TransferHeader(Io& io, RecordRef<Io, ClassificationScheme> s,
                    RecordRef<Io, std::uint32_t> rulesPresent) {
  io(s.reserved0, s.maxAxleSpacing, s.groupAxleSpacing, s.classCount, s.reserved1);
  io(s.protectedId, s.reserved2, s.generalValue, s.checksum);
  io(s.unclassifiedHandling, s.reserved3, s.reclusterTests, s.reclusterMinAxles,
     s.reclusterMinGroups, s.reserved4, s.reclusterMinLength, s.reclusterOtherwise, s.reserved5,
     s.reclusterAllAxles, s.reserved6, s.reclusterFailed, s.reserved7);
  io(s.alwaysClass, s.alwaysCount, s.reserved8, s.divideBy, s.divideClass, s.carryRemainder,
     s.reserved9, s.tableTestAxles, s.tableTestLength, s.reserved10);
  io.Ignored(std::uint32_t{0});  // where the writing program kept the class table in memory
  io(s.reserved11, s.schemeId, s.copiedFromId, s.originalId, s.reserved12);
  io(s.generalChanged, s.unclassifiedChanged, s.rulesChanged, s.classesChanged);
  io.Ignored(std::uint32_t{0});  // nothing on file
  io(rulesPresent);
}

template <class Io>
void TransferClass(Io& io, RecordRef<Io, CLASS_DATA> c) {
  io(c.description, c.truckClass, c.reserved);
}

template <class Io>
void TransferTableEntry(Io& io, RecordRef<Io, CLASS_TABLE_DATA> t) {
  io(t.percent, t.minAxles, t.maxAxles, t.reserved, t.minLength, t.maxLength);
}

// The four link markers of a rule record: not 0 where the rule has that link.
struct RuleMarkers {
  std::uint32_t parent = 0;
  std::uint32_t subRules = 0;
  std::uint32_t previous = 0;
  std::uint32_t next = 0;
  bool any() const { return (parent | subRules | previous | next) != 0; }
};

RuleMarkers MarkersOf(const RULE_DATA& r) {
  RuleMarkers m;
  m.parent = r.parent != kNoRule ? 1 : 0;
  m.subRules = r.firstSubRule != kNoRule ? 1 : 0;
  m.previous = r.prevSibling != kNoRule ? 1 : 0;
  m.next = r.nextSibling != kNoRule ? 1 : 0;
  return m;
}

// The 88-byte rule record; its links are the markers, since a file holds no indexes.
template <class Io>
void TransferRule(Io& io, RecordRef<Io, RULE_DATA> r, RecordRef<Io, RuleMarkers> m) {
  io(r.reserved0, r.reserved1, r.invert, r.isElse, r.reserved2);
  io(r.testType, r.testIndex, r.minValue, r.maxValue, r.resultType, r.resultValue);
  io.Ignored(std::uint32_t{0});  // the editor handle of the writing program
  io(r.reserved3, m.parent, m.subRules, m.previous, m.next);
}

void WriteHeader(const ClassificationScheme& s, ByteWriter& out, std::uint32_t rulesPresent) {
  FieldWriter io(out);
  TransferHeader(io, s, rulesPresent);
}

void WriteClass(const CLASS_DATA& c, ByteWriter& out) {
  FieldWriter io(out);
  TransferClass(io, c);
}

void WriteTableEntry(const CLASS_TABLE_DATA& t, ByteWriter& out) {
  FieldWriter io(out);
  TransferTableEntry(io, t);
}

// With withLinks false the markers are written as zero, as the checksum takes them.
void WriteRule(const RULE_DATA& r, ByteWriter& out, bool withLinks) {
  FieldWriter io(out);
  TransferRule(io, r, withLinks ? MarkersOf(r) : RuleMarkers{});
}

RuleMarkers ReadRule(RULE_DATA& r, ByteReader& in) {
  FieldReader io(in);
  RuleMarkers m;
  TransferRule(io, r, m);
  return m;
}

// Rebuilds the rule tree from records in pre-order. A record's sub-rule and next-sibling
// markers are promises that later records fulfil; what can be placed nowhere stops the reading,
// and promises left open at the end are withdrawn.
int ReadRules(ClassificationScheme& s, ByteReader& in) {
  std::vector<std::uint8_t> promisesSub;
  std::vector<std::uint8_t> promisesNext;
  int result = kSchemeOk;
  RuleIndex prev = kNoRule;
  while (in.has(kRuleRecordSize)) {
    RULE_DATA fields;
    RuleMarkers m = ReadRule(fields, in);
    if (prev != kNoRule && !m.any()) break;  // the closing record
    RuleIndex made;
    if (prev == kNoRule) {
      if (m.previous != 0) {
        result = kSchemeFirstRuleHasPrevious;
        break;
      }
      made = s.AddRule(fields, kNoRule);
    } else if (promisesSub[static_cast<std::size_t>(prev)]) {
      if (m.previous != 0) {
        result = kSchemeSubRuleHasPrevious;
        break;
      }
      made = s.AddFirstSubRule(fields, prev);
      promisesSub[static_cast<std::size_t>(prev)] = 0;
    } else {
      RuleIndex owner = prev;
      while (owner != kNoRule && !promisesNext[static_cast<std::size_t>(owner)]) {
        owner = s.rule(owner).parent;
      }
      if (owner == kNoRule) {
        result = kSchemeNoPlaceForRule;
        break;
      }
      made = s.AddNextSibling(fields, owner);
      promisesNext[static_cast<std::size_t>(owner)] = 0;
    }
    promisesSub.push_back(m.subRules != 0 ? 1 : 0);
    promisesNext.push_back(m.next != 0 ? 1 : 0);
    prev = made;
  }
  // Withdraw the promises still open, from the last rule up through its ancestors.
  for (RuleIndex r = prev; r != kNoRule; r = s.rule(r).parent) {
    bool top = s.rule(r).parent == kNoRule;
    if (promisesSub[static_cast<std::size_t>(r)]) {
      promisesSub[static_cast<std::size_t>(r)] = 0;
      if (result == kSchemeOk) result = top ? kSchemeTopSubRulesMissing : kSchemeSubRulesMissing;
    }
    if (promisesNext[static_cast<std::size_t>(r)]) {
      promisesNext[static_cast<std::size_t>(r)] = 0;
      if (result == kSchemeOk) result = top ? kSchemeTopNextMissing : kSchemeNextMissing;
    }
  }
  return result;
}

// Clears what saving does not keep, so that the checksum covers exactly the bytes written.
void ClearUnsavedBytes(ClassificationScheme& s) {
  s.reserved5.fill(0);
  s.reserved11.fill(0);
  s.SetClassCount(s.classCount);
  for (CLASS_DATA& c : s.classes) c.reserved.fill(0);
  for (RULE_DATA& r : s.rules) {
    r.reserved3.fill(0);
    r.editorHandle = 0;
  }
}

std::uint32_t SumBytes(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : bytes) sum += b;
  return sum;
}

// The parts of a stream as written, so that a failed file write can be named by its part.
struct StreamPart {
  std::size_t end;  // offset just past the part
  int failure;      // result when the part cannot be written
};

void BuildStream(ClassificationScheme& scheme, ByteWriter& out, std::vector<StreamPart>* parts) {
  ClearUnsavedBytes(scheme);
  scheme.checksum = SchemeChecksum(scheme);
  auto mark = [&](int failure) {
    if (parts) parts->push_back({out.size(), failure});
  };
  out.U32(kSchemeFileVersion);
  mark(kSchemeVersionNotWritten);
  WriteHeader(scheme, out, scheme.hasRules() ? 1 : 0);
  mark(kSchemeHeaderNotWritten);
  for (std::size_t i = 0; i < scheme.classCount; ++i) WriteClass(scheme.ClassAt(i), out);
  mark(kSchemeClassesNotWritten);
  for (std::size_t i = 0; i < scheme.classCount; ++i) WriteTableEntry(scheme.TableAt(i), out);
  mark(kSchemeTableNotWritten);
  if (scheme.hasRules()) {
    ForEachRuleInOrder(scheme, [&](RuleIndex r) {
      WriteRule(scheme.rule(r), out, true);
      mark(kSchemeRuleNotWritten);
    });
    out.Zeros(kRuleRecordSize);
    mark(kSchemeClosingNotWritten);
  }
}

// Far more than a scheme of 255 classes and thousands of rules: a scheme file is small.
constexpr std::uint64_t kLargestSchemeFile = 16u << 20;

}  // namespace

int ReadSchemeData(ClassificationScheme& scheme, ByteReader& in) {
  scheme.Clear();
  if (!in.has(4)) return kSchemeVersionShort;
  std::uint32_t version = in.U32();
  if (version >= 2) {
    scheme.Clear();
    throw SchemeVersionError();
  }
  if (!in.has(kSchemeHeaderSize)) return kSchemeHeaderShort;
  FieldReader io(in);
  std::uint32_t rulesPresent = 0;
  TransferHeader(io, scheme, rulesPresent);
  scheme.protectedId = 0;
  const std::size_t count = scheme.classCount;
  if (!in.has(count * kClassRecordSize)) {
    scheme.Clear();
    return kSchemeClassesShort;
  }
  scheme.SetClassCount(scheme.classCount);
  for (CLASS_DATA& c : scheme.classes) TransferClass(io, c);
  if (version == 1) {
    if (!in.has(count * kTableEntrySize)) {
      scheme.Clear();
      return kSchemeTableShort;
    }
    for (CLASS_TABLE_DATA& t : scheme.classTable) TransferTableEntry(io, t);
  }
  // Version 0 files have no table: every class keeps the default entry (percent not given).
  if (rulesPresent == 0) return kSchemeOk;
  return ReadRules(scheme, in);
}

std::size_t SchemeStreamLength(std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  FieldReader io(in);
  std::uint32_t version = 0;
  ClassificationScheme header;
  std::uint32_t rulesPresent = 0;
  io(version);
  TransferHeader(io, header, rulesPresent);
  if (!io.ok()) return 0;
  const std::size_t perClass = kClassRecordSize + (version == 1 ? kTableEntrySize : 0);
  in.Skip(std::size_t{header.classCount} * perClass);
  if (!io.ok()) return 0;
  if (rulesPresent == 0) return in.position();
  for (std::size_t records = 1;; ++records) {
    RULE_DATA rule;
    const RuleMarkers markers = ReadRule(rule, in);
    if (!io.ok()) return 0;
    if (records > 1 && !markers.any()) return in.position();
  }
}

int ReadSchemeBytes(ClassificationScheme& scheme, std::span<const std::uint8_t> bytes) {
  ByteReader in(bytes);
  // Files of the first generation start with the version.
  if (!(bytes.size() >= kSchemeFileMarkerSize &&
        std::memcmp(bytes.data(), kSchemeFileMarker, kSchemeFileMarkerSize) == 0)) {
    return ReadSchemeData(scheme, in);
  }
  in.Skip(kSchemeFileMarkerSize);
  return ReadSchemeData(scheme, in);
}

int LoadScheme(ClassificationScheme& scheme, const std::string& path) {
  std::vector<std::uint8_t> bytes;
  // A pipe or device in a scheme folder is refused without waiting on it.
  if (ReadFileBytes(path, bytes, kLargestSchemeFile) != FileReadResult::Ok) {
    scheme.Clear();
    return kSchemeCannotOpen;
  }
  return ReadSchemeBytes(scheme, bytes);
}

int WriteSchemeData(ClassificationScheme& scheme, ByteWriter& out) {
  BuildStream(scheme, out, nullptr);
  return kSchemeWriteOk;
}

int SaveScheme(ClassificationScheme& scheme, const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target(path);
  fs::path old = fs::path(target).replace_extension(".old");
  if (old == target) old += ".old";
  const bool hadOld = fs::exists(target, ec);
  if (hadOld) {
    fs::remove(old, ec);
    fs::rename(target, old, ec);
    // Without its safe copy the old file must not be touched.
    if (ec) return kSchemeCannotCreate;
  }
  auto putBack = [&] {
    if (hadOld && fs::exists(old, ec)) fs::rename(old, target, ec);
  };

  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    putBack();
    return kSchemeCannotCreate;
  }

  ByteWriter out;
  out.Bytes(kSchemeFileMarker, kSchemeFileMarkerSize);
  std::vector<StreamPart> parts;
  BuildStream(scheme, out, &parts);

  // Written part by part, each flushed, so that a failure is known by the part it hit.
  int result = kSchemeWriteOk;
  std::size_t written = 0;
  for (const StreamPart& part : parts) {
    std::size_t n = part.end - written;
    if (std::fwrite(out.bytes().data() + written, 1, n, file) != n || std::fflush(file) != 0) {
      result = part.failure;
      break;
    }
    written = part.end;
  }
  if (std::fclose(file) != 0 && result == kSchemeWriteOk) result = kSchemeClosingNotWritten;

  if (result == kSchemeWriteOk) {
    if (hadOld) fs::remove(old, ec);
  } else if (result < 0) {
    fs::remove(target, ec);
    putBack();
  }
  return result;
}

std::uint32_t SchemeChecksum(const ClassificationScheme& scheme) {
  ByteWriter header;
  WriteHeader(scheme, header, 0);
  const std::vector<std::uint8_t>& h = header.bytes();
  std::span<const std::uint8_t> bytes(h);

  std::uint32_t sum = SumBytes(bytes);
  // The loader's flag, the checksum itself, the handling block and the change times are left
  // out of the first sum; the handling fields are added back on their own.
  sum -= h[kOffProtectedId];
  sum -= SumBytes(bytes.subspan(kOffChecksum, 4));
  sum -= SumBytes(bytes.subspan(kOffHandling, 224 - kOffHandling));
  sum -= SumBytes(bytes.subspan(kOffChangeTimes, kSchemeHeaderSize - kOffChangeTimes));
  sum += h[92];
  sum += SumBytes(bytes.subspan(96, 108));
  sum += SumBytes(bytes.subspan(204, 2));
  sum += SumBytes(bytes.subspan(208, 8));
  sum += SumBytes(bytes.subspan(216, 4));

  ByteWriter rest;
  for (std::size_t i = 0; i < scheme.classCount; ++i) WriteTableEntry(scheme.TableAt(i), rest);
  for (std::size_t i = 0; i < scheme.classCount; ++i) WriteClass(scheme.ClassAt(i), rest);
  ForEachRuleInOrder(scheme, [&](RuleIndex r) { WriteRule(scheme.rule(r), rest, false); });
  sum += SumBytes(rest.bytes());
  return sum;
}

bool SchemeIsDamaged(const ClassificationScheme& scheme) {
  if (SchemeChecksum(scheme) != scheme.checksum) return true;
  bool outOfRange = false;
  ForEachRuleInOrder(scheme, [&](RuleIndex r) {
    const RULE_DATA& rule = scheme.rule(r);
    if (IsIndexedTest(rule.testType) && rule.testIndex > kMaxRuleTestIndex) outOfRange = true;
  });
  return outOfRange;
}

}  // namespace owb
