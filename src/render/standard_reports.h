#pragma once
// The four standard reports laid out from their tables, one report day per page (more pages
// when the day's rows need them), walked through the tables' page and cell data sets:
//   - volume: the lanes' interval volumes with totals and peak hours, and a bar chart of the
//     day's hourly volume lane on lane beside the table;
//   - classes: per lane section, the classes' interval counts with totals and shares, then the
//     truck figures and the class legend;
//   - speeds: per lane section, the speed bins' interval counts (and the mean and 85th
//     percentile columns when chosen), then the day's speed statistics, pace and posted speed
//     beside a histogram of the speed bins;
//   - gaps: per lane section, the gap bins' interval counts, then the mean gap.
// Pages are portrait when the table fits across one, else landscape.

#include <QString>
#include <string>
#include <optional>

#include "reports/report_data.h"
#include "reports/report_header.h"
#include "render/page_flow.h"

namespace owb {

// The foot every page of a document shares, from the reports' common variables.
PageFooter FooterOf(const ReportHeader& header);

// Lays out every page of one table built in report mode.
void LayOutStandardReport(PageFlow& flow, ReportData& table);

// A report text (system code page, CR LF line breaks) as the page shows it.
QString ReportText(const std::optional<std::string>& text);

}  // namespace owb
