// The all-in-one part of the standard CSV export: for lanes 1 and 2, per interval of the custom
// report table, the vehicle volume, the count of every class and of every speed bin.

#include <fmt/compile.h>
#include <fmt/format.h>

#include <vector>

#include "exports/csv_export.h"
#include "exports/csv_lines.h"
#include "processing/bin_lookup.h"
#include "reports/report_text.h"

namespace owb {
namespace {

// Lanes 1 and 2 as the node's mask selects them (bit 0 lane 1, bit 1 lane 2, like every lane
// mask); a mask of 0 selects lane 1, and lane 2 as well when the study has more than one lane.
// A lane the study does not have is left out.
std::vector<int> AllInOneLanes(std::uint32_t laneMask, int laneCount) {
  std::vector<int> lanes;
  for (int lane = 1; lane <= 2 && lane <= laneCount; ++lane) {
    const bool selected = laneMask != 0 ? (laneMask & (1u << (lane - 1))) != 0 : true;
    if (selected) lanes.push_back(lane);
  }
  return lanes;
}

}  // namespace

int QVKExport::WriteAllInOne(ExportFile& file, std::uint32_t laneMask) {
  job_.provider.BuildCustomData(job_.study, range_, /*matrix=*/true, /*plainOnly=*/true,
                                job_.context);
  const AllReportData& table = job_.provider.custom;
  const std::vector<int> lanes = AllInOneLanes(laneMask, table.laneCount());
  if (lanes.empty()) return 1;

  const bool metric = table.metric();
  std::string title = "All-In-One (";
  for (std::size_t i = 0; i < lanes.size(); ++i) {
    if (i > 0) title += " / ";
    title += table.SectionName(lanes[i] - 1);
  }
  title += ")";
  WriteHeaderLine(file, "Export Version:", "All V2.03");
  WriteHeaderLine(file, "Scheme:", table.header().schemeName);
  WriteHeaderLine(file, "Scheme ID:",
                  fmt::format("{}", static_cast<std::uint32_t>(table.header().schemeId)));
  WriteHeaderLine(file, "Interval:", fmt::format("{} Min", range_.interval));
  WriteHeaderLine(file, "Title:", title);

  // With one lane the headings carry no lane name; a speed heading then ends with its blank.
  auto suffix = [&](int lane) {
    return lanes.size() == 1 ? std::string() : " - " + table.SectionName(lane - 1);
  };
  const int classes = table.classCount();
  const int bins = table.speedBinCount();
  std::vector<std::string> headings = {"Date/Time"};
  for (int lane : lanes) headings.push_back("Volume" + suffix(lane));
  for (int lane : lanes) {
    for (int c = 1; c <= classes; ++c) headings.push_back(fmt::format("Class #{}{}", c, suffix(lane)));
  }
  for (int lane : lanes) {
    for (int b = 0; b < bins; ++b) {
      headings.push_back(BinLabel(job_.study.speedBins, metric, b, true) + " " + suffix(lane));
    }
  }
  WriteHeadingLine(file, headings);

  const std::optional<std::size_t> first = table.FirstPlainInterval();
  const std::optional<std::size_t> last = table.LastPlainInterval();
  if (!first || !last) return 0;
  const int volume = table.ColumnPosition(kCustomVolume, 0);
  for (std::size_t i = *first; i <= *last; ++i) {
    const QVDateTime start = table.Intervals()[i].start;
    fmt::memory_buffer& out = file.line();
    out.append(ReportDate(start, metric));
    out.push_back(' ');
    out.append(ReportTime(start));
    auto count = [&](int lane, int position) {
      fmt::format_to(fmt::appender(out), FMT_COMPILE(",{}"), table.Count(i, lane - 1, position));
    };
    for (int lane : lanes) count(lane, volume);
    for (int lane : lanes) {
      for (int c = 0; c < classes; ++c) count(lane, table.ColumnPosition(kCustomClass, c));
    }
    for (int lane : lanes) {
      for (int b = 0; b < bins; ++b) count(lane, table.ColumnPosition(kCustomSpeed, b));
    }
    file.EndLine();
  }
  return 0;
}

}  // namespace owb
