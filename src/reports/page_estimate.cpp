#include "reports/page_estimate.h"

#include <fmt/format.h>

#include <algorithm>
#include <bit>
#include <cmath>

namespace owb {
namespace {

int SectionsOf(std::uint32_t laneMask, int defaultSections) {
  if (laneMask == 0) return defaultSections;
  return std::popcount(laneMask & 0xFu) + ((laneMask & kLaneTotal) != 0 ? 1 : 0);
}

}  // namespace

std::int32_t EstimateReportPages(const RangeSelection& range, int defaultSections) {
  if (range.end < range.start || range.interval <= 0) return 0;
  const double days = range.end.DaysSince(range.start);
  // Interval rows of the range, a part row counted whole.
  const double rows = std::trunc(1440.0 / range.interval * days + 0.99);
  double estimate = 0.0;
  for (const SelectionEntry& e : range.entries) {
    const double s = SectionsOf(e.laneMask, defaultSections);
    switch (e.kind) {
      // Rows per printed page differ by report: the class and volume pages hold 52, the
      // speed and gap pages 54, after the header and statistics rows.
      case kKindClass: estimate = std::trunc(((rows + 17) / 52 + 0.99) * s + estimate); break;
      case kKindSpeed: estimate = std::trunc(((rows + 11) / 54 + 0.99) * s + estimate); break;
      case kKindGap: estimate = std::trunc(((rows + 3) / 54 + 0.99) * s + estimate); break;
      case kKindVolume:
      case kKindAxleVolume: estimate = std::trunc((rows + 10) / 52 + 0.99 + estimate); break;
      default: break;
    }
  }
  return static_cast<std::int32_t>(std::min(estimate, 2147483647.0));
}

std::string LargeReportText(std::int32_t pages) {
  return fmt::format(
      "WARNING:\r\nDue to the report(s) selected, the date/time range, and the interval used your "
      "report may be rather large.\r\n\r\nApproximate length: {} PAGES\r\n\r\nIt may take a "
      "considerable amount of time to generate these reports.  Are you sure you would like to "
      "continue?",
      pages);
}

}  // namespace owb
