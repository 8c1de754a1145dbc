#pragma once
// The weekly volume report laid out from the custom report table, one week after another:
//   - "Week of" the week's first day, and a cross table of the week's counts with a row per
//     start time and a column per day and lane, each day's total over its lanes, a grand total
//     per row and a total row;
//   - the week's average day, lane by lane with their total;
//   - each day's (and the average day's) lane total, day total and AM and PM peak hours;
// and, after the last week, the ADT and AADT of the whole range when they are worked out.

#include "reports/all_report_data.h"
#include "render/page_flow.h"

namespace owb {

// Lays out every week of a table built with the matrix and plain-only flags off.
void LayOutWeeklyReport(PageFlow& flow, AllReportData& table);

}  // namespace owb
