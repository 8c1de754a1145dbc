/*
 * Writes the WSDOT count files from the standard report tables. WriteWsdotExport builds every
 * table once, with the provider in axle mode and volume entries turned into axle volume entries.
 * It then walks the job's file list and hands each created file to one WSDOTExport writer, which
 * picks the volume, classification or speed layout by the entry's kind. Each file starts with a
 * WsdotHeader line followed by space-separated four-digit counts.
 */
#include "exports/wsdot_export.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "exports/lane_section.h"
#include "reports/report_header.h"

namespace owb {
namespace {

constexpr int kValuesPerVolumeLine = 12;
constexpr std::int64_t kLargestCount = 9999;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One writer serves every file of a job, so capped_ gathers clamping from all of them and the note
// about it is added once at the end.
class WSDOTExport {
 public:
  explicit WSDOTExport(ExportJob& job) : job_(job) {}

  // Returns 0 when written, -1 when the file is not open or the lane has no section in the table,
  // and -2 for an unknown kind or an empty volume table; WriteWsdotExport turns -1 and -2 into
  // notes.
  int Write(ExportFile& file, std::int32_t kind, std::uint32_t laneValue) {
    if (!file.isOpen()) return -1;
    switch (kind) {
      case kKindVolume:
        return WriteVolume(file);
      case kKindClass:
        return WriteSection(file, job_.provider.classes, laneValue, "44");
      case kKindSpeed:
        return WriteSection(file, job_.provider.speeds, laneValue, "24");
      default:
        return -2;
    }
  }

  bool capped() const { return capped_; }

 private:
  // For example, 12345 gives 9999 and sets capped_, and 7 gives 0007; a negative count is written
  // as 0000, never with a sign.
  std::string Count(std::int64_t n) {
    if (n > kLargestCount) {
      n = kLargestCount;
      capped_ = true;
    }
    return fmt::format("{:04}", std::max<std::int64_t>(n, 0));
  }

  std::string Header(int columns, std::string_view code, int values) const {
    return WsdotHeader(ActiveSettings(job_.study).location.view(), job_.range.start,
                       job_.range.interval, columns, code, values);
  }

  // The data columns of a page, in column order.
  static std::vector<std::size_t> DataColumns(const ReportData& table, const PAGE_LLIST& page) {
    std::vector<std::size_t> columns;
    const std::span<const COLUMN_LLIST> all = table.Columns(page);
    for (std::size_t c = 0; c < all.size(); ++c) {
      if (all[c].IsData()) columns.push_back(c);
    }
    return columns;
  }

  // Every value is read from section 0. The header's column count comes from the first page only,
  // while each page's own data columns pick its values, which run on across rows and pages.
  int WriteVolume(ExportFile& file) {
    const ReportData& table = job_.provider.volume;
    if (table.Pages().empty()) return -2;
    const std::vector<std::size_t> first = DataColumns(table, table.Pages().front());
    if (first.empty()) return -2;
    file.Append(Header(static_cast<int>(first.size()), "14", 1));
    file.EndLine();
    std::string line;
    int values = 0;
    for (const PAGE_LLIST& page : table.Pages()) {
      const std::vector<std::size_t> columns = DataColumns(table, page);
      for (const REPORT_BINNED_LLIST& row : table.Rows(page)) {
        if (row.type != kIntervalRow) continue;
        for (std::size_t c : columns) {
          // Axle pairs: a vehicle of two axles counts once.
          if (values > 0) line.push_back(' ');
          // Integer division truncates, so 7 axle hits give 3.
          line += Count(table.Cell(row, 0, c) / 2);
          if (++values == kValuesPerVolumeLine) {
            file.Append(line);
            file.EndLine();
            line.clear();
            values = 0;
          }
        }
      }
    }
    // For example, 29 values leave 5 after two full lines, so seven " 0000" entries follow. A
    // count that divides by twelve leaves nothing and adds no line.
    if (values > 0) {
      for (; values < kValuesPerVolumeLine; ++values) line += " 0000";
      file.Append(line);
      file.EndLine();
    }
    return 0;
  }

  int WriteSection(ExportFile& file, const ReportData& table, std::uint32_t laneValue,
                   std::string_view code) {
    // A lane mask whose section number is 0 or less gives a negative section, and the method
    // returns -1 before any header is written.
    const int section = SectionOfLaneMask(laneValue) - 1;
    if (section < 0 || !table.SectionSet(section) || table.Pages().empty()) return -1;
    // Speed or class is told apart by which provider table was passed, not by the record code.
    const bool speeds = &table == &job_.provider.speeds;
    const ClassificationScheme* scheme = ReportScheme(job_.study);
    // With no scheme there are no class columns, so each line is just the total, 0000.
    const int all = speeds              ? job_.study.speedBins.numBins
                    : scheme != nullptr ? scheme->classCount
                                        : 0;
    // A fifteen-class scheme leaves classes 14 and 15 out of the record.
    const int written = !speeds && all == 15 ? 13 : all;
    // The value count includes the total, so a fifteen-class scheme gives 14.
    file.Append(Header(1, code, written + 1));
    file.EndLine();
    for (const PAGE_LLIST& page : table.Pages()) {
      const std::vector<std::size_t> columns = DataColumns(table, page);
      for (const REPORT_BINNED_LLIST& row : table.Rows(page)) {
        if (row.type != kIntervalRow) continue;
        std::vector<std::int64_t> counts;
        std::int64_t sum = 0;
        // No more columns are read than the page has; classes without a column are written as 0000
        // below.
        for (int k = 0; k < all && static_cast<std::size_t>(k) < columns.size(); ++k) {
          counts.push_back(table.Cell(row, section, columns[static_cast<std::size_t>(k)]));
          sum += counts.back();
        }
        // The total sums every class read, including 14 and 15 of a fifteen-class scheme, and is
        // clamped like any other count.
        std::string line = Count(sum);
        for (int k = 0; k < written; ++k) {
          line.push_back(' ');
          line += Count(static_cast<std::size_t>(k) < counts.size()
                            ? counts[static_cast<std::size_t>(k)]
                            : 0);
        }
        file.Append(line);
        file.EndLine();
      }
    }
    return 0;
  }

  ExportJob& job_;
  bool capped_ = false;
};

// The volume file counts axles: its lanes are read from an axle volume entry.
RangeSelection WithAxleVolume(const RangeSelection& range) {
  RangeSelection r = range;
  for (SelectionEntry& e : r.entries) {
    if (e.kind == kKindVolume) e.kind = kKindAxleVolume;
  }
  return r;
}

}  // namespace

// Only spaces are trimmed. " 12A " gives 00012A, ABCDEFGH gives ABCDEF, and an empty location
// gives 000000.
std::string WsdotStation(std::string_view location) {
  const std::string_view s = Trim(location);
  if (s.size() >= 6) return std::string(s.substr(0, 6));
  return std::string(6 - s.size(), '0') + std::string(s);
}

std::string WsdotHeader(std::string_view location, QVDateTime start, int interval, int columns,
                        std::string_view recordCode, int valuesPerRecord) {
  const std::string station = WsdotStation(location);
  // The groups are: the station's first four characters; its last two with the hour; minute and
  // second; day and month; two-digit year and 00; interval and column count; record code and value
  // count. The % 100 keeps each number to two digits.
  return fmt::format("  {} {}{:02} {:02}{:02} {:02}{:02} {:02}00 {:02}{:02} {}{:02} ",
                     station.substr(0, 4), station.substr(4, 2), start.Hour(), start.Minute(),
                     start.Second(), start.Day(), start.Month(), start.Year() % 100, interval % 100,
                     columns % 100, recordCode, valuesPerRecord % 100);
}

int WriteWsdotExport(ExportJob& job) {
  const RangeSelection range = WithAxleVolume(job.range);
  // Axle mode is set only for this build and reset right after, so it does not carry into later
  // builds by the same provider.
  job.provider.options.axleMode = true;
  job.provider.BuildReportData(job.study, range, job.context);
  job.provider.options.axleMode = false;
  WSDOTExport writer(job);
  int result = 0;
  for (int n = 1; n <= job.files.Count(); ++n) {
    std::string path;
    std::int32_t kind = 0;
    std::uint32_t value = 0;
    job.files.GetEntry(n, path, kind, value);
    ExportFile file;
    // A file that cannot be created sets the failure result, but the remaining files are still
    // written.
    if (!file.Create(path)) {
      result = kExportFileNotWritten;
      continue;
    }
    // The path is listed once the file is created, even when the writer then returns -1 or -2 and
    // leaves the file empty.
    job.written.push_back(path);
    const int written = writer.Write(file, kind, value);
    if (!file.Close()) result = kExportFileNotWritten;
    if (written == -1) job.notes.push_back("WSDOT: " + path + ": no data for its lane");
    if (written == -2) job.notes.push_back("WSDOT: " + path + ": nothing of this kind to write");
  }
  if (writer.capped()) job.notes.push_back("WSDOT: counts above 9999 were written as 9999");
  return result;
}

}  // namespace owb
