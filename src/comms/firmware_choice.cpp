/*
 * Chooses which firmware image a unit should receive, and formats serial and version numbers for
 * display. The built-in serial-list image comes first, then the built-in limited-release image,
 * then the newest catalogue entry for the model. A source without an image for the model falls
 * through to the next, and an empty choice means none applies.
 */
#include "comms/firmware_choice.h"

#include <cstdio>
#include <span>

#include "comms/unit_identity.h"

namespace owb {
namespace {

// The maker's list names units of the two-hose Kadence only.
constexpr std::int32_t kSerialListKind = 3;
// Limited-release firmware goes to two- and four-hose Kadence units still at 2.24 or older.
constexpr std::int32_t kLimitedReleaseKinds[] = {3, 5};
// The bound is inclusive; FirmwareVersionText shows it as "2.24" (200024 / 100000 = 2, remainder
// 24).
constexpr std::uint32_t kLimitedReleaseUpTo = 200024;

bool LimitedReleaseKind(std::int32_t kind) {
  for (std::int32_t k : kLimitedReleaseKinds) {
    if (k == kind) return true;
  }
  return false;
}

}  // namespace

std::string UnitSerialText(const DeviceData& unit) {
  const auto& serial = unit.identity.serialNumber.raw();
  return SerialDisplay(std::span(reinterpret_cast<const std::uint8_t*>(serial.data()), 10));
}

FirmwareChoice ChooseFirmware(const DeviceData& unit, const FirmwareSources& sources) {
  const std::string model = ModelDisplayName(unit);
  const std::int32_t kind = unit.identity.deviceKind;
  const std::uint32_t version = unit.identity.versionNumber;
  if (sources.builtIn != nullptr) {
    if (kind == kSerialListKind && sources.builtIn->ListsSerial(UnitSerialText(unit))) {
      if (std::optional<BuiltInImage> image = sources.builtIn->SerialImage(model)) {
        return {FirmwareOrigin::SerialList, image->path, image->version};
      }
    }
    if (sources.limitedRelease && LimitedReleaseKind(kind) && version <= kLimitedReleaseUpTo) {
      if (std::optional<BuiltInImage> image = sources.builtIn->LimitedReleaseImage(model)) {
        return {FirmwareOrigin::LimitedRelease, image->path, image->version};
      }
    }
  }
  if (sources.catalogue != nullptr) {
    if (const FirmwareData* image = sources.catalogue->FindNewest(model, version)) {
      // The folder text and the entry's path are joined with no separator added in between.
      return {FirmwareOrigin::Catalogue, sources.catalogue->firmwareFolder() + image->path, image->version};
    }
  }
  return {};
}

std::string FirmwareVersionText(std::uint32_t version) {
  char text[32];
  // The minor part is the remainder padded to two digits: 100005 gives "1.05".
  std::snprintf(text, sizeof text, "%d.%02d", static_cast<int>(version / 100000), static_cast<int>(version % 100000));
  return text;
}

}  // namespace owb
