#pragma once
// What the window says about a connected unit's firmware: the hint of its version, and the
// "Firmware Update Available" notice when a newer image exists or the unit's own firmware
// fails its checksum. The notice always carries the two warnings below and an "Update Unit"
// button, which runs the firmware update (command entry 5).

#include <string>

#include "comms/firmware_choice.h"
#include "study/device_data.h"

namespace owb {

inline constexpr char kFirmwareDataLossWarning[] =
    "WARNING: ALL DATA WILL BE LOST.  Before you update the firmware be sure you have downloaded and saved your "
    "data first.";
inline constexpr char kFirmwareClearAfterUpdate[] =
    "After the update is complete you should click \"Clear Unit Data\" to be sure the counter is ready to use.";

struct FirmwareOffer {
  std::string hint;       // the version's hint: the offer, the checksum verdict, or empty
  bool showNotice = false;
  std::string caption;    // of the notice: "Firmware Update Available" or "Unit Checksum Failure"
  std::string text;       // the notice's text
  std::string question;   // "Update to version 2.21?" or "Re-program unit now?"
};

// The offer for a unit whose information was just read. sources are those the update itself
// chooses from, so the version offered is the version written.
FirmwareOffer MakeFirmwareOffer(const DeviceData& unit, const FirmwareSources& sources);

}  // namespace owb
