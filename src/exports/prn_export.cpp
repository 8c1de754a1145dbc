/*
 * Writes PRN files from the custom report table. WritePrnExport builds the table once, then runs a
 * fresh PRNExport for each selection entry. Run picks the lanes, at most the first two, with their
 * direction codes and station fields, and splits the data into calendar days when asked. WriteDay
 * writes one file, or one per lane for HDOT and INDOT. WriteFile names and creates each file,
 * writes the six header records from Header, then one block of data records from Data per interval
 * with data. Counts above 9999 and records that would need too many values set flags, which
 * TellNotes turns into job notes.
 */
#include "exports/prn_export.h"

#include <fmt/format.h>

#include <algorithm>

#include "exports/export_file.h"
#include "exports/filename_format.h"
#include "exports/prn_direction.h"
#include "exports/safe_file_name.h"
#include "reports/report_header.h"

namespace owb {
namespace {

// These numbers are the variants PrnVariantOf returns.
constexpr int kVariantHdot = 1;
constexpr int kVariantFdot = 3;
constexpr int kVariantIndot = 4;
constexpr int kVariantOdot = 5;
constexpr int kVariantMndot = 6;

bool PerLaneFiles(int variant) {
  return variant == kVariantHdot || variant == kVariantIndot;
}
bool Ms2Form(int variant) {
  return variant == kVariantOdot || variant == kVariantMndot;
}

// 0 marks kinds PRN cannot write. Run rejects those, so FileName's typeText index DataType(kind) -
// 1 is always 0 to 3.
int DataType(std::int32_t kind) {
  switch (kind) {
    case kKindVolume:
      return 1;
    case kKindClass:
      return 2;
    case kKindSpeed:
      return 3;
    case kKindAllInOne:
      return 4;  // the speed-by-class matrix
    default:
      return 0;
  }
}

std::string Hhmm(QVDateTime t) {
  return fmt::format("{:02}{:02}", t.Hour(), t.Minute());
}
std::string Mmddyy(QVDateTime t) {
  return fmt::format("{:02}{:02}{:02}", t.Month(), t.Day(), t.Year() % 100);
}

std::string Cut(std::string_view text, std::size_t n) {
  return std::string(text.substr(0, n));
}

// Text is cut to its first n characters before padding, so the fill count never goes negative.
// "42" at 12 with '0' gives "000000000042".
std::string PadLeft(std::string_view text, std::size_t n, char fill) {
  std::string s = Cut(text, n);
  return std::string(n - s.size(), fill) + s;
}

}  // namespace

// A write is clipped to length, to the text and to the record's end; a pos at or past the end
// writes nothing.
void PrnRecord::Put(std::size_t pos, std::size_t length, std::string_view text) {
  if (pos >= text_.size()) return;
  const std::size_t n = std::min({length, text.size(), text_.size() - pos});
  std::copy_n(text.data(), n, text_.begin() + static_cast<std::ptrdiff_t>(pos));
}

// An end at or past midnight is written as "2400" rather than wrapping. 23:50 plus 15 gives 1445
// and so "2400"; 08:50 plus 15 gives "0905".
std::string PrnEndTime(QVDateTime start, int interval) {
  const int end = start.Hour() * 60 + start.Minute() + interval;
  if (end >= 1440) return "2400";
  return fmt::format("{:02}{:02}", end / 60, end % 60);
}

PrnStationFields MakePrnStationFields(int variant, const ExportFields& fields,
                                      const std::vector<char>& laneCodes) {
  PrnStationFields f;
  f.id = PadLeft(fields.idNumber, 12, '0');
  // The ODOT and MnDOT form pads the station with spaces to 8. It then appends four characters,
  // each of the first two lane codes followed by '0', so codes '1' and '5' give "1050". The second
  // field is twelve zeros.
  if (Ms2Form(variant)) {
    f.station = PadLeft(fields.stationNumber, 8, ' ');
    std::string suffix;
    if (laneCodes.size() >= 2) {
      suffix = {laneCodes[0], '0', laneCodes[1], '0'};
    } else if (laneCodes.size() == 1) {
      suffix = {laneCodes[0], '0', '0', '0'};
    } else {
      suffix = "0000";
    }
    f.first = f.station + suffix;
    f.second = std::string(12, '0');
    return f;
  }
  f.station = PadLeft(fields.stationNumber, 12, '0');
  f.first = f.station;
  f.second = f.id;
  // INDOT puts the ID number first and the station second.
  if (variant == kVariantIndot) std::swap(f.first, f.second);
  return f;
}

PRNExport::PRNExport(ExportJob& job, const AllReportData& table, int variant)
    : job_(job), table_(table), variant_(variant) {}

// For volume in FDOT, INDOT, ODOT and MnDOT, the lanes become the value columns of one record,
// with no lane slots. Otherwise k is the values per record and l the lane slots (0 for INDOT). The
// values are 1 for volume, the class count for class, and the speed bin count for any other kind.
PRNExport::Columns PRNExport::ColumnsOf(std::int32_t kind, int lanesInFile) const {
  Columns c;
  const bool volumeColumns =
      kind == kKindVolume &&
      (variant_ == kVariantFdot || variant_ == kVariantIndot || Ms2Form(variant_));
  if (volumeColumns) {
    c.lanesAsColumns = true;
    c.k = lanesInFile;
    c.l = 0;
    return c;
  }
  c.k = kind == kKindVolume ? 1 : kind == kKindClass ? table_.classCount() : table_.speedBinCount();
  c.l = variant_ == kVariantIndot ? 0 : lanesInFile;
  return c;
}

std::string PRNExport::Title(std::int32_t kind) const {
  if (kind == kKindVolume) return "Volume (OWB)";
  return table_.header().schemeName + " (OWB)";
}

int PRNExport::Run(std::int32_t kind, std::uint32_t laneMask) {
  if (DataType(kind) == 0) return kPrnUnsupportedKind;
  const LAYOUT_DATA& layout = ActiveLayout(job_.study);
  // Only lanes 1 and 2 are written. A mask with neither bit means both lanes, or lane 1 when the
  // table has one lane.
  const int laneCount = std::min(table_.laneCount(), 2);
  if ((laneMask & 3u) == 0) laneMask = laneCount > 1 ? 3u : 1u;
  lanes_.clear();
  std::vector<char> codes;
  for (int n = 1; n <= laneCount; ++n) {
    // A mask of only lane 2 with a one-lane table leaves no lane, and Run returns kPrnNoLane.
    if ((laneMask & (1u << (n - 1))) == 0) continue;
    Lane lane;
    lane.number = n;
    const std::string_view name = layout.lanes[static_cast<std::size_t>(n - 1)].name.view();
    // An empty lane name gives a blank letter, which matches no compass letter.
    lane.letter = name.empty() ? ' ' : name.front();
    lane.code = PrnDirectionCode(variant_, lane.letter,
                                 job_.fields.directionTexts[static_cast<std::size_t>(n - 1)],
                                 job_.fields.directionCodes[static_cast<std::size_t>(n - 1)]);
    lanes_.push_back(lane);
    codes.push_back(lane.code);
  }
  if (lanes_.empty()) return kPrnNoLane;
  station_ = MakePrnStationFields(variant_, job_.fields, codes);

  std::optional<std::size_t> first = table_.FirstPlainInterval();
  const std::optional<std::size_t> last = table_.LastPlainInterval();
  if (!first || !last) return kPrnWritten;  // nothing to write: no file
  // Files per calendar day, or one set for the whole data.
  std::size_t from = *first;
  while (from <= *last) {
    std::size_t to = *last;
    // When split by day, to ends at the last interval with data on the same calendar day as from.
    if (job_.range.splitByDay) {
      const QVDateTime day = table_.Intervals()[from].start.StartOfDay();
      to = from;
      for (std::size_t i = from; i <= *last && table_.Intervals()[i].start.StartOfDay() == day;
           ++i) {
        if (!table_.Intervals()[i].noData) to = i;
      }
    }
    if (const int r = WriteDay(kind, from, to); r != kPrnWritten) return r;
    // The next file starts at the first interval with data after the previous one.
    from = to + 1;
    while (from <= *last && table_.Intervals()[from].noData) ++from;
  }
  return kPrnWritten;
}

int PRNExport::WriteDay(std::int32_t kind, std::size_t first, std::size_t last) {
  if (PerLaneFiles(variant_)) {
    for (const Lane& lane : lanes_) {
      // The first lane file that fails stops the remaining lanes.
      if (const int r = WriteFile(kind, {lane}, true, first, last); r != kPrnWritten) return r;
    }
    return kPrnWritten;
  }
  return WriteFile(kind, lanes_, false, first, last);
}

std::string PRNExport::FileName(std::int32_t kind, const Lane& lane, QVDateTime firstStart) const {
  CustomFilenameFormat format = job_.range.customFilenameFormat;
  // Without a format of their own, PRN files are named by date and number.
  if (format.formatString.empty()) SetPredefinedFilenameFormat(format, 0, "");
  FilenameTokenValues v;
  // The auto-increment token is always "0" in PRN names.
  v[kTokenAutoInc] = "0";
  v[kTokenStation] = station_.station;
  v[kTokenIdNum] = station_.id;
  v[kTokenLocation] = std::string(ActiveSettings(job_.study).location.view());
  v[kTokenDirName] = std::string(1, lane.letter);
  v[kTokenDirCode] = std::string(1, lane.code);
  v[kTokenDirText] = format.dirText[static_cast<std::size_t>(lane.number - 1)];
  v[kTokenTypeText] = format.typeText[static_cast<std::size_t>(DataType(kind) - 1)];
  SetDateTokens(v, firstStart);
  return ExpandFilenameFormat(format, job_.files.directory(), v);
}

int PRNExport::WriteFile(std::int32_t kind, const std::vector<Lane>& lanes, bool perLaneFile,
                         std::size_t first, std::size_t last) {
  int plain = 0;
  // The header's record count is built from this count of intervals with data.
  for (std::size_t i = first; i <= last; ++i) plain += table_.Intervals()[i].noData ? 0 : 1;
  const Columns cols = ColumnsOf(kind, perLaneFile ? 1 : static_cast<int>(lanes.size()));
  // The matrix kind writes one record per lane and speed bin. Other kinds write max(l, 1) records:
  // a two-lane class file in the standard variant writes 2 per interval, and lanes-as-columns
  // writes 1.
  const int perInterval = kind == kKindAllInOne
                              ? static_cast<int>(lanes.size()) * table_.speedBinCount()
                              : std::max(cols.l, 1);
  const int dataRecords = plain * perInterval;

  const std::string path = JoinExportPath(
      job_.files.directory(), FileName(kind, lanes.front(), table_.Intervals()[first].start));
  ExportFile file;
  if (!file.Create(path)) return kPrnNoFile;
  // Only files that were created are added to job_.written.
  job_.written.push_back(path);
  std::vector<std::string> header;
  Header(header, kind, lanes, perLaneFile, first, last, dataRecords);
  // Header records end through EndLine, while Data already ends each record with "\r\n".
  for (const std::string& record : header) {
    file.Append(record);
    file.EndLine();
  }
  std::string records;
  int written = 0;
  for (std::size_t i = first; i <= last; ++i) {
    if (table_.Intervals()[i].noData) continue;
    records.clear();
    Data(records, kind, lanes, perLaneFile, i, written);
    file.Append(records);
  }
  return file.Close() ? kPrnWritten : kPrnNoFile;
}

void PRNExport::PutValue(PrnRecord& r, std::size_t& pos, std::int64_t value) {
  // Each value fills a five-character slot with four zero-padded digits. Counts above 9999 become
  // 9999 and set capped_, negatives are written as "0000", and 12 becomes "0012".
  if (value > 9999) {
    value = 9999;
    capped_ = true;
  }
  r.Put(pos, fmt::format("{:04}", std::max<std::int64_t>(value, 0)));
  pos += 5;
}

void PRNExport::Header(std::vector<std::string>& out, std::int32_t kind,
                       const std::vector<Lane>& lanes, bool perLaneFile, std::size_t first,
                       std::size_t last, int dataRecords) const {
  const DeviceData& study = job_.study;
  const int interval = table_.interval();
  const QVDateTime firstStart = table_.Intervals()[first].start;
  const QVDateTime lastStart = table_.Intervals()[last].start;
  // One enabled hose writes '0', any other count '2'; the same character goes into two fields of
  // the first record.
  const char hoses = ActiveLayout(study).EnabledHoseCount() == 1 ? '0' : '2';
  const int lanesInFile = perLaneFile ? 1 : static_cast<int>(lanes.size());
  const Columns cols = ColumnsOf(kind, lanesInFile);

  PrnRecord r1;
  r1.Put(0, 12, station_.first);
  r1.Put(13, 12, station_.second);
  r1.Put(26, "01");
  r1.Put(29, Hhmm(firstStart));
  r1.Put(34, Mmddyy(firstStart));
  r1.Put(41, PrnEndTime(lastStart, interval));
  r1.Put(46, Mmddyy(lastStart));
  r1.Put(53, fmt::format("{:04}", interval));
  r1.Put(58, "0");
  r1.Put(59, std::string(1, hoses));
  r1.Put(61, std::to_string(lanesInFile));
  r1.Put(63, "100");
  std::string count;
  // INDOT writes six header records plus the data records, right-aligned. FDOT writes only the
  // data records, times the lane columns when lanes are columns. Others write six plus data,
  // left-aligned. A standard two-lane class file with 96 intervals with data gives 6 + 192 = "198
  // ".
  if (variant_ == kVariantIndot) {
    count = fmt::format("{:>5}", 6 + dataRecords);
  } else if (variant_ == kVariantFdot) {
    count = fmt::format("{:<5}", dataRecords * (cols.lanesAsColumns ? cols.k : 1));
  } else {
    count = fmt::format("{:<5}", 6 + dataRecords);
  }
  r1.Put(70, 5, count);
  r1.Put(75, std::string(1, hoses));
  r1.Put(76, "0");
  r1.Put(77, ActiveSettings(study).metric != 0 ? "1" : "0");
  out.emplace_back(r1.view());

  PrnRecord r2;
  for (std::size_t j = 0; j < 9; ++j) r2.Put(j * 5, "0000");
  // FDOT fills unused lane code slots with 'X' and the others with '0'. A per-lane file puts its
  // lane's code only in the first slot.
  const char empty = variant_ == kVariantFdot ? 'X' : '0';
  for (std::size_t s = 0; s < 8; ++s) {
    char code = empty;
    if (perLaneFile) {
      if (s == 0) code = lanes.front().code;
    } else if (s < lanes.size()) {
      code = lanes[s].code;
    }
    r2.Put(45 + s, std::string(1, code));
  }
  r2.Put(54, "'");
  r2.Put(55, 33, Title(kind));
  out.emplace_back(r2.view());

  PrnRecord r3;
  r3.Put(0, "'");
  r3.Put(1, 20, job_.fields.city);
  r3.Put(21, "'");
  r3.Put(22, 20, job_.fields.county);
  r3.Put(42, "'");
  if (Ms2Form(variant_)) {
    r3.Put(43, 45, "SN " + std::string(study.identity.serialNumber.view()));
  } else {
    r3.Put(43, 45, job_.fields.locationData);
  }
  out.emplace_back(r3.view());

  const bool metric = ActiveSettings(study).metric != 0;
  // Bin upper limits are taken from the table in the unit the settings choose.
  auto binLimit = [&](int b) {
    const BinInfo& bin = metric ? study.speedBins.kph[static_cast<std::size_t>(b)]
                                : study.speedBins.mph[static_cast<std::size_t>(b)];
    return static_cast<std::int64_t>(bin.max);
  };
  // At most kPrnMaxValues values are written, from column 13 in steps of 5, matching PutValue's
  // slots.
  auto fields = [](PrnRecord& r, int n, auto value) {
    for (int i = 0; i < std::min(n, kPrnMaxValues); ++i) {
      r.Put(13 + static_cast<std::size_t>(i) * 5, fmt::format("{:04}", value(i)));
    }
  };
  PrnRecord r4, r5, r6;
  // For the matrix kind, record 4 lists class numbers from 1, record 5 the bin limits, and record
  // 6 the lane numbers, or "0001" in a per-lane file.
  if (kind == kKindAllInOne) {
    const int classes = table_.classCount();
    const int bins = table_.speedBinCount();
    r4.Put(0, "02");
    r4.Put(3, 2, fmt::format("{:02}", classes));
    fields(r4, classes, [](int i) { return i + 1; });
    r5.Put(0, "03");
    r5.Put(3, 2, fmt::format("{:02}", bins));
    fields(r5, bins, binLimit);
    r6.Put(0, "01");
    r6.Put(3, 2, fmt::format("{:02}", lanesInFile));
    if (perLaneFile) {
      r6.Put(13, "0001");
    } else {
      fields(r6, lanesInFile, [&](int i) { return lanes[static_cast<std::size_t>(i)].number; });
    }
  } else {
    r4.Put(0, fmt::format("{:02}", DataType(kind)));
    r4.Put(3, 2, fmt::format("{:02}", cols.k));
    if (kind == kKindSpeed) {
      fields(r4, cols.k, binLimit);
    } else {
      fields(r4, cols.k, [](int i) { return i + 1; });
    }
    // Record 5 is type "00" with count 00 when there are no lane slots, as for INDOT and
    // lanes-as-columns.
    r5.Put(0, cols.l == 0 ? "00" : "01");
    r5.Put(3, 2, fmt::format("{:02}", cols.l));
    fields(r5, cols.l, [](int i) { return i + 1; });
    r6.Put(0, "00");
    r6.Put(3, "00");
  }
  out.emplace_back(r4.view());
  out.emplace_back(r5.view());
  out.emplace_back(r6.view());
}

void PRNExport::Data(std::string& out, std::int32_t kind, const std::vector<Lane>& lanes,
                     bool perLaneFile, std::size_t interval, int& records) {
  const IntervalNode& node = table_.Intervals()[interval];
  const std::string end = PrnEndTime(node.start, table_.interval());
  const int lanesInFile = perLaneFile ? 1 : static_cast<int>(lanes.size());
  const Columns cols = ColumnsOf(kind, lanesInFile);
  // INDOT, ODOT and MnDOT write '0' where the other variants write the lane code.
  const bool plainCode = variant_ == kVariantIndot || Ms2Form(variant_);
  auto emit = [&](const PrnRecord& r) {
    out.append(r.view());
    out.append("\r\n");
    ++records;
  };
  auto count = [&](int lane, std::int32_t type, int k) -> std::int64_t {
    return table_.Count(interval, lane - 1, table_.ColumnPosition(type, k));
  };

  if (kind == kKindAllInOne) {
    const int classes = std::min(table_.classCount(), kPrnMaxValues);
    if (table_.classCount() > kPrnMaxValues) clipped_ = true;
    for (const Lane& lane : lanes) {
      // Cells are read row by row, one row per speed bin. With 13 classes, bin b = 1 and class c =
      // 2 give cell 1 * 13 + 2 = 15; missing cells are written as 0.
      const std::span<const std::uint32_t> matrix = table_.Matrix(interval, lane.number);
      for (int b = 0; b < table_.speedBinCount(); ++b) {
        PrnRecord r;
        r.Put(0, fmt::format("{:02}", perLaneFile ? 1 : lane.number));
        r.Put(3, 2, fmt::format("{:02}", b + 1));
        r.Put(6, std::string(1, lane.code));
        r.Put(8, end);
        std::size_t pos = 13;
        for (int c = 0; c < classes; ++c) {
          const std::size_t cell =
              static_cast<std::size_t>(b) * static_cast<std::size_t>(table_.classCount()) +
              static_cast<std::size_t>(c);
          PutValue(r, pos, cell < matrix.size() ? matrix[cell] : 0);
        }
        emit(r);
      }
    }
    return;
  }

  const int values = std::min(cols.k, kPrnMaxValues);
  if (cols.k > kPrnMaxValues) clipped_ = true;
  auto head = [&](PrnRecord& r, int slot, const Lane& lane) {
    r.Put(0, variant_ == kVariantIndot ? "00" : "01");
    if (variant_ == kVariantIndot) {
      r.Put(3, "00");
    } else if (perLaneFile) {
      r.Put(3, "01");
    } else {
      r.Put(3, 2, fmt::format("{:02}", slot));
    }
    r.Put(6, std::string(1, plainCode ? '0' : lane.code));
    r.Put(8, end);
  };
  // One record holds each lane's volume in turn; its slot is always 1.
  if (cols.lanesAsColumns) {
    PrnRecord r;
    head(r, 1, lanes.front());
    std::size_t pos = 13;
    for (int i = 0; i < values; ++i) {
      PutValue(r, pos, count(lanes[static_cast<std::size_t>(i)].number, kCustomVolume, 0));
    }
    emit(r);
    return;
  }
  // With no lane slots, one record is written for the first lane. s modulo the lane count keeps
  // the index in range.
  const int slots = std::max(cols.l, 1);
  for (int s = 0; s < slots; ++s) {
    const Lane& lane = lanes[static_cast<std::size_t>(s) % lanes.size()];
    PrnRecord r;
    head(r, s + 1, lane);
    std::size_t pos = 13;
    for (int k = 0; k < values; ++k) {
      const std::int32_t type = kind == kKindVolume  ? kCustomVolume
                                : kind == kKindClass ? kCustomClass
                                                     : kCustomSpeed;
      // Volume always reads value column 0.
      PutValue(r, pos, count(lane.number, type, kind == kKindVolume ? 0 : k));
    }
    emit(r);
  }
}

// Each PRNExport holds the flags for one entry, so the notes name that entry's kind.
void PRNExport::TellNotes(std::int32_t kind) const {
  if (clipped_) {
    job_.notes.push_back(fmt::format(
        "PRN: kind {}: a record holds {} values; the values past the {}th were left out", kind,
        kPrnMaxValues, kPrnMaxValues));
  }
  if (capped_) {
    job_.notes.push_back(fmt::format("PRN: kind {}: counts above 9999 were written as 9999", kind));
  }
}

int WritePrnExport(ExportJob& job) {
  const int variant = PrnVariantOf(job.exportType);
  if (variant < 0) return kExportUnknownType;
  bool matrix = false;
  // The speed-by-class matrix is built only when some entry asks for it.
  for (const SelectionEntry& e : job.range.entries) matrix = matrix || e.kind == kKindAllInOne;
  job.provider.BuildCustomData(job.study, job.range, matrix, /*plainOnly=*/true, job.context);
  int result = 0;
  for (const SelectionEntry& e : job.range.entries) {
    // A fresh PRNExport per entry starts with empty lanes and cleared flags.
    PRNExport prn(job, job.provider.custom, variant);
    const int r = prn.Run(e.kind, e.laneMask);
    // A failed file marks the result, but the remaining entries are still written.
    if (r == kPrnNoFile) result = kExportFileNotWritten;
    if (r == kPrnNoLane) {
      job.notes.push_back(fmt::format("PRN: no lane 1 or 2 selected for kind {}", e.kind));
    }
    prn.TellNotes(e.kind);
  }
  return result;
}

}  // namespace owb
