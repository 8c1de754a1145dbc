#pragma once
// Writing a firmware image into a unit through its boot loader (command entry 5): the unit is
// reached through its own protocol and told to start the boot loader, each block of the image
// is written with retries, the boot loader is told to run the new firmware, and the unit is
// reset or reached again as its model needs. Progress and every message reach the listener.

#include <string>

#include "comms/bootstrap_protocol.h"
#include "comms/command_context.h"
#include "comms/firmware_choice.h"

namespace owb {

namespace firmware {
inline constexpr int kTerminatedInBlocks = 2;       // termination requested between blocks
inline constexpr int kTerminatedInBootWait = 3;     // ... while waiting for the boot loader
inline constexpr int kTerminatedInRunWait = 4;      // ... while telling it to run the firmware
inline constexpr int kVersionB = 29;                // units with a "B" version take no update
inline constexpr int kNoImage = 30;                 // no image for the unit, or a model whose
                                                    // boot loader this program cannot recognise
inline constexpr int kNoProtocol = 100;
// Updates that did not complete; the messages say why. The window reads the messages, a script
// reads these.
inline constexpr int kImageUnusable = 31;           // unreadable, empty, or beyond the model's memory
inline constexpr int kUnitLost = 32;                // more than 1000 failures to reach the unit
inline constexpr int kBootLoaderSilent = 33;        // the boot loader never answered its ping
inline constexpr int kBlockFailed = 34;             // one block failed four times
inline constexpr int kNoContactAfterUpdate = 35;    // the unit never answered after the update
}  // namespace firmware

// Runs the update on the context's protocol. imagePath names the image to write; empty chooses
// it for the unit from sources (ChooseFirmware). Returns 0 when the update completed, else one
// of the codes above.
int UpdateFirmware(CommandContext& context, BootstrapProtocol& bootLoader, const FirmwareSources& sources,
                   const std::string& imagePath);

}  // namespace owb
