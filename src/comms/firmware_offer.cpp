/*
 * Turns the unit's information and the firmware choice into the hint and notice the window shows.
 * MakeFirmwareOffer asks ChooseFirmware for an image and builds an update offer through
 * UpdateOffer. When the unit supports a firmware check and no notice is up yet, CheckFirmware
 * compares the unit's checksum with the catalogue image of its exact version.
 */
#include "comms/firmware_offer.h"

#include "comms/unit_identity.h"

namespace owb {
namespace {

constexpr char kNoFirmware[] = "No firmware is available for this device.";

FirmwareOffer UpdateOffer(std::uint32_t version) {
  const std::string shown = FirmwareVersionText(version);
  FirmwareOffer offer;
  offer.hint = "New firmware available:\r\nVersion " + shown;
  offer.showNotice = true;
  offer.caption = "Firmware Update Available";
  offer.text =
      "There is a firmware update available for this unit.  It is recommended that you always update your units to "
      "the latest version.";
  offer.question = "Update to version " + shown + "?";
  return offer;
}

// The unit's own firmware checksum against the catalogue image of exactly its version.
void CheckFirmware(const DeviceData& unit, const FirmwareSources& sources, FirmwareOffer& offer) {
  const FirmwareData* exact =
      sources.catalogue ? sources.catalogue->FindExact(ModelDisplayName(unit), unit.identity.versionNumber) : nullptr;
  // With no catalogue, or no image of exactly this version, there is nothing to compare, and the
  // hint still reads passed.
  if (exact != nullptr && unit.power.firmwareCheckValue != exact->checksum) {
    offer.hint = "Firmware checksum failure!";
    offer.showNotice = true;
    offer.caption = "Unit Checksum Failure";
    offer.text =
        "This unit has a bad firmware checksum.  It is HIGHLY recommended you re-program the firmware.  Click "
        "'Update Unit' to re-program. ";
    offer.question = "Re-program unit now?";
    return;
  }
  offer.hint = "Firmware checksum passed.";
}

}  // namespace

FirmwareOffer MakeFirmwareOffer(const DeviceData& unit, const FirmwareSources& sources) {
  FirmwareOffer offer;
  // The same rule as UpdateFirmware: a unit with a nonzero versionB is offered nothing.
  if (unit.versionB != 0) {
    offer.hint = kNoFirmware;
    return offer;
  }
  const FirmwareChoice choice = ChooseFirmware(unit, sources);
  switch (choice.origin) {
    case FirmwareOrigin::SerialList:
    case FirmwareOrigin::LimitedRelease:
      // Serial-list and limited-release images are offered whatever their version; only catalogue
      // images must be newer than the unit's.
      offer = UpdateOffer(choice.version);
      break;
    case FirmwareOrigin::Catalogue:
      // An equal or older catalogue image leaves the hint empty.
      if (choice.version > unit.identity.versionNumber) offer = UpdateOffer(choice.version);
      break;
    case FirmwareOrigin::None:
      offer.hint = kNoFirmware;
      break;
  }
  // An update notice suppresses the checksum test, so one notice never carries both messages.
  if (unit.power.firmwareCheckSupported != 0 && !offer.showNotice) CheckFirmware(unit, sources, offer);
  return offer;
}

}  // namespace owb
