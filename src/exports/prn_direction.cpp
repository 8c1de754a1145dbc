/*
 * Maps each PRN export type to a variant number and gives the one-character direction code each
 * variant writes for a lane.
 */
#include "exports/prn_direction.h"

#include "settings/range_selection.h"

namespace owb {

int PrnVariantOf(std::int32_t exportType) {
  switch (exportType) {
    case kExportPrn:
      return 0;
    case kExportHdot:
      return 1;
    case kExportConnDot:
      return 2;
    case kExportFdot:
      return 3;
    case kExportIndot:
      return 4;
    case kExportOdot:
      return 5;
    case kExportMndot:
      return 6;
    default:
      return -1;
  }
}

char PrnDirectionCode(int variant, char letter, std::string_view directionText,
                      std::int32_t directionCode) {
  // Variants 0, 2 and 3 number the compass letters N, E, S, W in that order, with variant 2
  // starting at 1. 'E' gives '1' in variant 0 and '2' in variant 2; any other letter gives 'X'.
  switch (variant) {
    case 0:
    case 2:
    case 3: {
      int compass = -1;
      switch (letter) {
        case 'N':
          compass = 0;
          break;
        case 'E':
          compass = 1;
          break;
        case 'S':
          compass = 2;
          break;
        case 'W':
          compass = 3;
          break;
        default:
          break;
      }
      if (compass < 0) return 'X';
      return static_cast<char>('0' + compass + (variant == 2 ? 1 : 0));
    }
    case 1:
      // HDOT gives 'E' when the chosen direction text begins with the lane's letter, and 'F'
      // otherwise, including for an empty text.
      return !directionText.empty() && directionText.front() == letter ? 'E' : 'F';
    case 4:
      return directionText == "POS" ? '1' : '3';
    case 5:
    case 6:
      // Variants 5 and 6 write the chosen code as one digit; a code outside 0 to 9 is written as
      // '0'.
      return directionCode >= 0 && directionCode <= 9 ? static_cast<char>('0' + directionCode)
                                                      : '0';
    default:
      return '0';
  }
}

}  // namespace owb
