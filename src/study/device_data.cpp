/*
 * Holds one counter's study (its identity and status records, settings, raw memory, schemes and
 * derived lists) and turns the counter's model and version texts into numeric identity fields.
 * SetModel looks the model code up in the model table and fills the device and storage kinds;
 * SetVersion chooses its parsing by that storage kind, so SetModel has to run first. The record
 * types read and write themselves through ReadRecord and WriteRecord. The constructor and Reset
 * point the active settings, processing and layout pointers back at the object's own members.
 */
#include "study/device_data.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/text_util.h"
#include "study/model_table.h"

namespace owb {
namespace {

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }

// Version texts of the paged-memory counters: "V2.15B" is major 2, minor 15, letter 'B'.
void ParsePagedVersion(std::string_view text, long& major, long& minor, std::int32_t& letter) {
  // Spaces and 'V' are skipped wherever they appear before the dot, so "V2.15B" gives the major
  // digits "2".
  std::string majorDigits;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != '.'; ++i) {
    if (text[i] == ' ' || text[i] == 'V') continue;
    majorDigits.push_back(text[i]);
  }
  std::string minorDigits;
  letter = 0;
  // Without a dot the minor part and the letter stay empty.
  if (i < text.size()) {
    for (++i; i < text.size(); ++i) {
      if (text[i] == ' ') break;
      // The first letter ends the minor digits: in "V2.15B" the minor digits are "15" and the
      // letter is 'B'.
      if (IsLetter(text[i])) {
        letter = static_cast<unsigned char>(text[i]);
        break;
      }
      minorDigits.push_back(text[i]);
    }
  }
  // The digit strings are turned into numbers by ParseDecimalOrZero.
  major = ParseDecimalOrZero(majorDigits);
  minor = ParseDecimalOrZero(minorDigits);
}

}  // namespace

void DeviceIdentity::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void DeviceIdentity::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

void DeviceStatus::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void DeviceStatus::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

// Gives the bytes used so far, from the write position of the memory type in use.
std::uint64_t DeviceStatus::UsedMemoryBytes() const {
  // For example, page 3 of 256-byte pages at offset 10 gives 778 bytes; the uint64 first factor
  // keeps the product in 64 bits.
  if (memoryType == 1) return std::uint64_t{currentPage} * pageSize + pageOffset;
  if (memoryType == 2) {
    return std::uint64_t{nandCurrentBlock} * pagesPerBlock * nandPageSize +
           std::uint64_t{nandCurrentPage} * nandPageSize + nandPageOffset;
  }
  // Any other memory type reports no used memory.
  return 0;
}

void GenericDeviceSettings::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void GenericDeviceSettings::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

void PowerInfo::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void PowerInfo::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

void ProcessingSettings::Read(ByteReader& in) {
  ReadRecord(in, *this);
}
void ProcessingSettings::Write(ByteWriter& out) const {
  WriteRecord(out, *this);
}

DeviceData::DeviceData() { ResetActive(); }

DeviceData::~DeviceData() = default;

// Points the active settings, processing and layout at this object's own members.
void DeviceData::ResetActive() {
  activeSettings = &settings;
  activeProcessing = &processing;
  activeLayout = &layout;
}

void DeviceData::Reset() {
  rawMemory.clear();
  // shrink_to_fit asks the vector to give back its capacity, not only to drop its contents.
  rawMemory.shrink_to_fit();
  ClearDerived();
  studyScheme.reset();
  workingScheme.reset();
  modelCode.Clear();
  versionText.Clear();
  schemeName.Clear();
  identity = DeviceIdentity();
  status = DeviceStatus();
  memoryVariant = 0;
  versionB = 0;
  protocolFlag = 0;
  passwordsEnabled = 0;
  settings = GenericDeviceSettings();
  power = PowerInfo();
  liveValues.fill(0);
  storedSchemeName.Clear();
  vehicleTable = {};
  patternTable = {};
  processing = ProcessingSettings();
  fileName.clear();
  filePath.clear();
  modified = 0;
  startTime = QVDateTime();
  firstDataTime = QVDateTime();
  maxAxleSpacing = 0;
  groupAxleSpacing = 0;
  // After the active pointers are reset, the dwell and resolution switches are set back to 1.
  ResetActive();
  removeDwells = 1;
  highResolution = 1;
  maxAxleSpacingIndex = 0;
  maxGroupSpacingIndex = 0;
  maxGroupAxlesIndex = 0;
  maxSpacingFromFirstIndex = 0;
}

// Unlike CopyUnitInformation, this also takes the raw memory and leaves versionB and
// passwordsEnabled as they are.
void DeviceData::MoveIdentityFrom(DeviceData* other) {
  if (other == nullptr || other == this) return;
  modelCode = other->modelCode;
  versionText = other->versionText;
  identity = other->identity;
  status = other->status;
  memoryVariant = other->memoryVariant;
  power = other->power;
  rawMemory = std::move(other->rawMemory);
  // A moved-from vector is left in a valid but unspecified state, so clearing it guarantees the
  // other study ends up empty.
  other->rawMemory.clear();
}

void DeviceData::CopyUnitInformation(const DeviceData& unit) {
  modelCode = unit.modelCode;
  versionText = unit.versionText;
  identity = unit.identity;
  status = unit.status;
  memoryVariant = unit.memoryVariant;
  power = unit.power;
  versionB = unit.versionB;
  passwordsEnabled = unit.passwordsEnabled;
}

int DeviceData::SetModel(const char* text) {
  modelCode.Clear();
  // A null text clears the device kind and returns 1; every non-null text returns 0.
  if (text == nullptr) {
    identity.deviceKind = 0;
    return 1;
  }
  // strnlen stops at the 16-character capacity, so a longer text is cut short.
  modelCode.Set(std::string_view(text, strnlen(text, FixedText<16>::kCapacity)));
  const ModelInfo* found = FindModel(modelCode.view());
  // A code not in the table falls back to UnknownModel, whose kinds are taken as they are.
  const ModelInfo& model = found != nullptr ? *found : UnknownModel();
  identity.deviceKind = model.deviceKind;
  identity.storageKind = model.storageKind;
  // The turning-movement counter keeps its switches; decoding sets them again in any case.
  if (model.memoryEncoding != MemoryEncoding::kTurningMovements) {
    removeDwells = 1;
    highResolution = model.HighResolutionHits() ? 1 : 0;
  }
  return 0;
}

int DeviceData::SetVersion(const char* text) {
  versionText.Clear();
  if (text == nullptr) {
    identity.versionNumber = 0;
    return 1;
  }
  versionText.Set(std::string_view(text, strnlen(text, FixedText<7>::kCapacity)));
  // Characters are numbered from 1 as the counter documentation counts them.
  auto charAt = [&](std::size_t n) -> char { return versionText.raw()[n - 1]; };
  long major = 0;
  long minor = 0;
  identity.versionLetter = 0;
  // Storage kinds other than 3, 4 and 5 keep major and minor at 0.
  switch (identity.storageKind) {
    case 4:
    case 5:
      ParsePagedVersion(versionText.view(), major, minor, identity.versionLetter);
      // charAt(7) is the seventh character, raw()[6].
      versionB = charAt(7) == 'B' ? 1 : 0;
      break;
    case 3:
      if (IsLetter(charAt(6))) {
        // For example, the letter 'A' (code 65) gives major 1, and the minor part is 100 times the
        // code of the seventh character.
        major = static_cast<unsigned char>(charAt(6)) - 64;
        minor = 100L * static_cast<unsigned char>(charAt(7));
      } else {
        minor = 100L * static_cast<unsigned char>(charAt(6));
      }
      break;
    default:
      break;
  }
  // For example, major 2 and minor 15 give 200015, which VersionDisplay shows as "V2.15".
  identity.versionNumber = static_cast<std::uint32_t>(major * 100000 + minor);
  return 0;
}

std::string DeviceData::DisplayName() const {
  std::string_view code = TrimBlanksAndControls(modelCode.view());
  const ModelInfo* model = FindModel(code);
  if (model == nullptr && code.empty()) {
    // A study read from a file carries no model code: name the family by its device kind.
    const ModelInfo& family = ModelOfKind(identity.deviceKind);
    if (family.Known()) {
      model = &family;
      code = family.modelCode;
    }
  }
  // A code found neither in the table nor through a device kind is shown as it was trimmed.
  if (model == nullptr) return std::string(code);
  // Models built in memory variants name the variant.
  if (model->features.memoryVariant.Ever()) return std::string(code) + (memoryVariant == 18 ? "-18" : "-14");
  return model->displayName;
}

std::string DeviceData::VersionDisplay() const {
  // Storage kind 3 shows the version text as stored, since its number is not built from a major
  // and minor pair.
  if (identity.storageKind == 3) return versionText.str();
  char buf[32];
  // The remainder is padded to two digits, so 200005 shows as "V2.05".
  std::snprintf(buf, sizeof buf, "V%ld.%02ld", static_cast<long>(identity.versionNumber / 100000),
                static_cast<long>(identity.versionNumber % 100000));
  return buf;
}

void DeviceData::AttachScheme(const ClassificationScheme* scheme, std::string_view name) {
  // The derived lists and both schemes are dropped before the copy, so nothing from a previous
  // scheme remains; a null scheme leaves the study with no scheme but still sets the name.
  ClearDerived();
  studyScheme.reset();
  workingScheme.reset();
  // The scheme is copied, so the caller keeps ownership of the one it passed.
  if (scheme) studyScheme = std::make_unique<ClassificationScheme>(*scheme);
  schemeName.Set(name);
}

void DeviceData::ClearDerived() { derived.Clear(); }

}  // namespace owb
