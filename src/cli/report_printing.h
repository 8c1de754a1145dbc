#pragma once
// Printed reports from the command line: the batch's /P (into the PDF named by /ET pdf and
// /EF, or into the window's preview), and "--reports-pdf", which writes every report of a
// study to one PDF for scripts and for a first look at a study.

#include <cstdio>
#include <functional>
#include <string>

#include "cli/command_line.h"
#include "render/report_document.h"
#include "settings/range_selection.h"
#include "study/device_data.h"

namespace owb {

class OWBBase;

// Shows a printed report in the window's preview, whose print command offers the print dialog:
// starts the window system, lays the pages out with compose, shows them and returns when the
// preview closes, with the number of pages shown (0: nothing to show). Given by a program that
// has a window.
using ReportPreview = std::function<int(const std::function<ReportDocument()>& compose)>;

// The whole days of a study's data: from the midnight of the study's start to the end of the
// day in which its data ends (the end is exclusive and lies one minute before midnight).
void SetWholeStudyDays(RangeSelection& range, const DeviceData& study);

// The report range of the command line for the current study: the stored report options, the
// kind of /P with the lanes of /L (every lane and the total when /L is not given), the interval
// of /I, over the whole days of the study.
RangeSelection BatchReportRange(const OWBBase& app, const CommandLineParameters& params,
                                const DeviceData& study);

// The batch's /P on the current study; returns a batch exit code (50 when the report could not
// be written or shown).
int PrintBatchReport(OWBBase& app, const CommandLineParameters& params, const ReportPreview* preview,
                     std::FILE* err);

// "--reports-pdf STUDY OUT.pdf": volume, classes, speeds and gaps for every lane and the total,
// then the weekly volumes, over the whole study at the stored report interval. Returns 0, 10
// when the study cannot be read, 50 when the PDF cannot be written.
int WriteStudyReportsPdf(OWBBase& app, const std::string& studyPath, const std::string& pdfPath,
                         std::FILE* out, std::FILE* err);

}  // namespace owb
