#pragma once
// Which firmware image a unit is offered and updated with: the maker's image for the serial
// numbers on its list, a limited-release image for users who asked for those, or the newest
// catalogue image of the unit's model and major version.

#include <cstdint>
#include <string>

#include "comms/builtin_firmware.h"
#include "comms/firmware_list.h"
#include "study/device_data.h"

namespace owb {

// Everything the choice looks at besides the unit.
struct FirmwareSources {
  const FirmwareList* catalogue = nullptr;
  const BuiltInFirmware* builtIn = nullptr;
  bool limitedRelease = false;  // the user receives limited-release firmware updates
};

enum class FirmwareOrigin { None, SerialList, LimitedRelease, Catalogue };

struct FirmwareChoice {
  FirmwareOrigin origin = FirmwareOrigin::None;
  std::string path;           // the whole path of the image
  std::uint32_t version = 0;  // the version the image's name carries
};

// The unit's serial number as the unit information shows it (and as the maker's list holds it).
std::string UnitSerialText(const DeviceData& unit);

// The image for the unit, in this order: the serial-number image (the two-hose Kadence whose
// serial number is listed), the limited-release image (two- and four-hose Kadence at version
// 2.24 or older, when the user receives those), the newest catalogue image of the unit's major
// version. None when no source has one.
FirmwareChoice ChooseFirmware(const DeviceData& unit, const FirmwareSources& sources);

// A version number as the user reads it: 200021 is "2.21".
std::string FirmwareVersionText(std::uint32_t version);

}  // namespace owb
