#pragma once
// The WSDOT count files ("WSDOT (GK Export)"): one fixed-width file per node of the file list,
// each a header line and data lines of four-digit counts:
//
//   kind 1   volume          record code 14   axle pairs of every selected lane, twelve values
//                                              to a line, the last line padded with " 0000"
//   kind 4   classification  record code 44   one line per interval: the total, then each class
//   kind 8   speed           record code 24   one line per interval: the total, then each bin
//
// The files read the standard report tables, the volume table counting axles. A scheme of
// exactly fifteen classes writes classes 1 to 13 (the total still counts all fifteen). A count
// above 9999 does not fit its four digits and is written as 9999; the job's notes say so.

#include <cstdint>
#include <string>
#include <string_view>

#include "exports/export_driver.h"
#include "exports/export_file.h"

namespace owb {

// The writer of export type 8 (the driver's table calls it).
int WriteWsdotExport(ExportJob& job);

// The header line (37 characters, without its CR LF).
std::string WsdotHeader(std::string_view location, QVDateTime start, int interval, int columns,
                        std::string_view recordCode, int valuesPerRecord);

// The station of the header: the trimmed location, its first six characters, or padded on the
// left with "0" to six.
std::string WsdotStation(std::string_view location);

}  // namespace owb
