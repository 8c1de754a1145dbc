#pragma once
// How each counter family takes a firmware image through its boot loader.

#include <cstdint>

namespace owb {

struct FirmwareUpdateParameters {
  std::uint8_t bootIdentity;     // the boot loader's identity byte; 0 never matches
  std::uint32_t blockSize;       // bytes per block write
  std::uint32_t maximumAddress;  // the image must lie below it
  bool resetAfter;               // the unit's data is cleared after the update
  bool reestablish;              // the program reconnects to the unit after the update
};

FirmwareUpdateParameters UpdateParametersFor(std::int32_t deviceKind);

}  // namespace owb
