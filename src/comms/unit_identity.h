#pragma once
// Who a counter is, from its identity reply, and the texts that show it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "study/device_data.h"

namespace owb {

// Model identifier (16 bytes, NUL-padded) and version text (7 bytes) of an identity reply:
// sets the model code, device and storage kinds, processing switches and version fields.
void DecodeIdentity(DeviceData& unit, const std::uint8_t* modelIdentifier, const std::uint8_t* versionText);

std::string ModelDisplayName(const DeviceData& unit);
std::string VersionDisplay(const DeviceData& unit);
// The serial bytes as text when they are printable text padded with NULs, else "0x" and two
// upper-case hexadecimal digits per byte.
std::string SerialDisplay(std::span<const std::uint8_t> bytes);
// "512 Bytes", "528KB", "4.1MB", "2GB".
std::string ByteSizeText(std::uint64_t bytes);

// Memory geometry of the unit record.
std::uint64_t MemoryCapacityBytes(const DeviceStatus& status);
// Used memory as a whole percentage, rounded up; 100 when the capacity is 0.
std::int64_t MemoryUsePercent(const DeviceStatus& status);

}  // namespace owb
