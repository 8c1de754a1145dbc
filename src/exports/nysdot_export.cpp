/*
 * Builds the standard report tables with axle mode off and writes no file.
 */
#include "exports/nysdot_export.h"

namespace owb {

int WriteNysdotExport(ExportJob& job) {
  job.provider.options.axleMode = false;
  job.provider.BuildReportData(job.study, job.range, job.context);
  return 0;
}

}  // namespace owb
