#include "schemes/scheme_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace owb {
namespace {

// Header offsets that the checksum treats specially.
constexpr std::size_t kOffProtectedId = 80;
constexpr std::size_t kOffChecksum = 88;
constexpr std::size_t kOffHandling = 92;
constexpr std::size_t kOffChangeTimes = 1096;

template <std::size_t N>
void ReadArray(ByteReader& in, std::array<std::uint8_t, N>& out) {
  in.Bytes(out.data(), N);
}

template <std::size_t N>
void WriteArray(ByteWriter& out, const std::array<std::uint8_t, N>& bytes) {
  out.Bytes(bytes.data(), N);
}

void ReadHeader(ClassificationScheme& s, ByteReader& in, std::uint32_t* rulesPresent) {
  ReadArray(in, s.reserved0);
  s.maxAxleSpacing = in.U32();
  s.groupAxleSpacing = in.U32();
  s.classCount = in.U8();
  ReadArray(in, s.reserved1);
  s.protectedId = in.U8();
  ReadArray(in, s.reserved2);
  s.generalValue = in.U32();
  s.checksum = in.U32();
  s.unclassifiedHandling = in.U8();
  ReadArray(in, s.reserved3);
  s.reclusterTests = in.U8();
  s.reclusterMinAxles = in.U8();
  s.reclusterMinGroups = in.U8();
  s.reserved4 = in.U8();
  s.reclusterMinLength = in.U32();
  s.reclusterOtherwise = in.U8();
  ReadArray(in, s.reserved5);
  s.reclusterAllAxles = in.U8();
  s.reserved6 = in.U8();
  s.reclusterFailed = in.U8();
  ReadArray(in, s.reserved7);
  s.alwaysClass = in.U8();
  s.alwaysCount = in.U8();
  ReadArray(in, s.reserved8);
  s.divideBy = in.F32();
  s.divideClass = in.U8();
  s.carryRemainder = in.U8();
  ReadArray(in, s.reserved9);
  s.tableTestAxles = in.U8();
  s.tableTestLength = in.U8();
  ReadArray(in, s.reserved10);
  in.Skip(4);  // where the class table lives in memory; nothing on file
  ReadArray(in, s.reserved11);
  s.schemeId = in.I32();
  s.copiedFromId = in.I32();
  s.originalId = in.I32();
  ReadArray(in, s.reserved12);
  s.generalChanged = in.F64();
  s.unclassifiedChanged = in.F64();
  s.rulesChanged = in.F64();
  s.classesChanged = in.F64();
  in.Skip(4);  // nothing on file
  *rulesPresent = in.U32();
}

void WriteHeader(const ClassificationScheme& s, ByteWriter& out, std::uint32_t rulesPresent) {
  WriteArray(out, s.reserved0);
  out.U32(s.maxAxleSpacing);
  out.U32(s.groupAxleSpacing);
  out.U8(s.classCount);
  WriteArray(out, s.reserved1);
  out.U8(s.protectedId);
  WriteArray(out, s.reserved2);
  out.U32(s.generalValue);
  out.U32(s.checksum);
  out.U8(s.unclassifiedHandling);
  WriteArray(out, s.reserved3);
  out.U8(s.reclusterTests);
  out.U8(s.reclusterMinAxles);
  out.U8(s.reclusterMinGroups);
  out.U8(s.reserved4);
  out.U32(s.reclusterMinLength);
  out.U8(s.reclusterOtherwise);
  WriteArray(out, s.reserved5);
  out.U8(s.reclusterAllAxles);
  out.U8(s.reserved6);
  out.U8(s.reclusterFailed);
  WriteArray(out, s.reserved7);
  out.U8(s.alwaysClass);
  out.U8(s.alwaysCount);
  WriteArray(out, s.reserved8);
  out.F32(s.divideBy);
  out.U8(s.divideClass);
  out.U8(s.carryRemainder);
  WriteArray(out, s.reserved9);
  out.U8(s.tableTestAxles);
  out.U8(s.tableTestLength);
  WriteArray(out, s.reserved10);
  out.U32(0);
  WriteArray(out, s.reserved11);
  out.I32(s.schemeId);
  out.I32(s.copiedFromId);
  out.I32(s.originalId);
  WriteArray(out, s.reserved12);
  out.F64(s.generalChanged);
  out.F64(s.unclassifiedChanged);
  out.F64(s.rulesChanged);
  out.F64(s.classesChanged);
  out.U32(0);
  out.U32(rulesPresent);
}

void ReadClass(CLASS_DATA& c, ByteReader& in) {
  c.description.Read(in);
  c.truckClass = in.U8();
  ReadArray(in, c.reserved);
}

void WriteClass(const CLASS_DATA& c, ByteWriter& out) {
  c.description.Write(out);
  out.U8(c.truckClass);
  WriteArray(out, c.reserved);
}

void ReadTableEntry(CLASS_TABLE_DATA& t, ByteReader& in) {
  t.percent = in.I8();
  t.minAxles = in.U8();
  t.maxAxles = in.U8();
  t.reserved = in.U8();
  t.minLength = in.U32();
  t.maxLength = in.U32();
}

void WriteTableEntry(const CLASS_TABLE_DATA& t, ByteWriter& out) {
  out.I8(t.percent);
  out.U8(t.minAxles);
  out.U8(t.maxAxles);
  out.U8(t.reserved);
  out.U32(t.minLength);
  out.U32(t.maxLength);
}

// The four link markers of a rule record.
struct RuleMarkers {
  std::uint32_t parent = 0;
  std::uint32_t subRules = 0;
  std::uint32_t previous = 0;
  std::uint32_t next = 0;
  bool any() const { return (parent | subRules | previous | next) != 0; }
};

RuleMarkers ReadRule(RULE_DATA& r, ByteReader& in) {
  r.reserved0 = in.I32();
  r.reserved1 = in.U32();
  r.invert = in.U8();
  r.isElse = in.U8();
  ReadArray(in, r.reserved2);
  r.testType = in.U32();
  r.testIndex = in.U32();
  r.minValue = in.U32();
  r.maxValue = in.U32();
  r.resultType = in.U32();
  r.resultValue = in.U32();
  in.Skip(4);  // the editor handle of the writing program
  r.editorHandle = 0;
  ReadArray(in, r.reserved3);
  RuleMarkers m;
  m.parent = in.U32();
  m.subRules = in.U32();
  m.previous = in.U32();
  m.next = in.U32();
  return m;
}

// With withLinks false the bytes the checksum ignores (handle and markers) are written as zero.
void WriteRule(const RULE_DATA& r, ByteWriter& out, bool withLinks) {
  out.I32(r.reserved0);
  out.U32(r.reserved1);
  out.U8(r.invert);
  out.U8(r.isElse);
  WriteArray(out, r.reserved2);
  out.U32(r.testType);
  out.U32(r.testIndex);
  out.U32(r.minValue);
  out.U32(r.maxValue);
  out.U32(r.resultType);
  out.U32(r.resultValue);
  out.U32(0);
  WriteArray(out, r.reserved3);
  out.U32(withLinks && r.parent != kNoRule ? 1 : 0);
  out.U32(withLinks && r.firstSubRule != kNoRule ? 1 : 0);
  out.U32(withLinks && r.prevSibling != kNoRule ? 1 : 0);
  out.U32(withLinks && r.nextSibling != kNoRule ? 1 : 0);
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

bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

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
  std::uint32_t rulesPresent = 0;
  ReadHeader(scheme, in, &rulesPresent);
  scheme.protectedId = 0;
  const std::size_t count = scheme.classCount;
  if (!in.has(count * kClassRecordSize)) {
    scheme.Clear();
    return kSchemeClassesShort;
  }
  scheme.SetClassCount(scheme.classCount);
  for (CLASS_DATA& c : scheme.classes) ReadClass(c, in);
  if (version == 1) {
    if (!in.has(count * kTableEntrySize)) {
      scheme.Clear();
      return kSchemeTableShort;
    }
    for (CLASS_TABLE_DATA& t : scheme.classTable) ReadTableEntry(t, in);
  }
  // Version 0 files have no table: every class keeps the default entry (percent not given).
  if (rulesPresent == 0) return kSchemeOk;
  return ReadRules(scheme, in);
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
  if (!ReadFileBytes(path, bytes)) {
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

}  // namespace owb
