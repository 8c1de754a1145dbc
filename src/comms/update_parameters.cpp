/*
 * Maps a device kind to its boot loader identity, block size, address limit and post-update steps;
 * unlisted kinds get identity 0.
 */
#include "comms/update_parameters.h"

namespace owb {

FirmwareUpdateParameters UpdateParametersFor(std::int32_t deviceKind) {
  switch (deviceKind) {
    case 1: case 2: return {16, 64, 8192, true, false};
    case 4: return {2, 64, 8192, true, false};
    case 7: return {12, 64, 8192, false, true};
    case 3: case 5: case 6: case 8: return {25, 256, 65536, false, true};
    default: return {0, 64, 8192, true, false};
  }
}

}  // namespace owb
