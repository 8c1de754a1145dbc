#pragma once
// Export type 7 (NYSDOT), which the selection does not offer: it builds the standard report
// tables and writes no file.

#include "exports/export_driver.h"

namespace owb {

int WriteNysdotExport(ExportJob& job);

}  // namespace owb
