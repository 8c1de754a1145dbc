#pragma once
// The PRN exports: fixed-width files of 88-character records (CR LF after each) in the standard
// PRN form and six agency variants (HDOT, ConnDOT, FDOT, INDOT, ODOT, MnDOT). Each file starts
// with six header records (station and period, directions and title, place, then the columns)
// followed by one data record per interval and lane, or per interval, lane and speed bin for
// the speed-by-class matrix:
//
//   kind 1    volume             data type 1   "Volume (OWB)"
//   kind 4    classifications    data type 2   scheme name + " (OWB)"
//   kind 8    speeds             data type 3   scheme name + " (OWB)"
//   kind 64   speed by class     data type 4   scheme name + " (OWB)"
//
// Only lanes 1 and 2 of the layout take part. HDOT and INDOT write a file per lane; with "split
// by day" every calendar day gets files of its own. File names come from the custom file name
// format of the range selection. A record holds at most fifteen four-digit values: a scheme
// with more classes or bins has the rest left out (the header still counts them), and a count
// above 9999 is written as 9999; both are told in the job's notes.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exports/export_driver.h"
#include "reports/all_report_data.h"

namespace owb {

// The writer of the PRN export types (the driver's table calls it for each variant).
int WritePrnExport(ExportJob& job);

// Results of one kind.
inline constexpr int kPrnWritten = 0;
inline constexpr int kPrnNoLane = 1;
inline constexpr int kPrnNoFile = -1;
inline constexpr int kPrnUnsupportedKind = -2;

inline constexpr std::size_t kPrnRecordLength = 88;
inline constexpr int kPrnMaxValues = 15;

// One record being built: 88 blanks into which fields are copied at fixed places; a text
// longer than its field is cut, and nothing is ever written past the 88th character.
class PrnRecord {
 public:
  PrnRecord() { text_.fill(' '); }
  void Put(std::size_t pos, std::size_t length, std::string_view text);
  void Put(std::size_t pos, std::string_view text) { Put(pos, text.size(), text); }
  std::string_view view() const { return {text_.data(), text_.size()}; }

 private:
  std::array<char, kPrnRecordLength> text_;
};

// "hhmm" of the end of an interval that starts at `start`; "2400" when it ends at midnight.
std::string PrnEndTime(QVDateTime start, int interval);

// The station and ID fields of header record 1 in a variant.
struct PrnStationFields {
  std::string first;    // positions 0-11
  std::string second;   // positions 13-24
  std::string station;  // the padded station number, for the file name
  std::string id;       // the padded ID number, for the file name
};
PrnStationFields MakePrnStationFields(int variant, const ExportFields& fields,
                                      const std::vector<char>& laneCodes);

// One PRN run for one kind.
class PRNExport {
 public:
  PRNExport(ExportJob& job, const AllReportData& table, int variant);
  // Writes the kind's files for the lanes of the mask; one of the results above.
  int Run(std::int32_t kind, std::uint32_t laneMask);
  // Adds to the job's notes what did not fit the records of this run.
  void TellNotes(std::int32_t kind) const;

 private:
  struct Lane {
    int number = 0;  // 1 or 2
    char letter = ' ';
    char code = '0';
  };
  struct Columns {
    int k = 0;  // values per record (true number)
    int l = 0;  // lane slots
    bool lanesAsColumns = false;
  };
  Columns ColumnsOf(std::int32_t kind, int lanesInFile) const;
  int WriteDay(std::int32_t kind, std::size_t first, std::size_t last);
  int WriteFile(std::int32_t kind, const std::vector<Lane>& lanes, bool perLaneFile,
                std::size_t first, std::size_t last);
  std::string FileName(std::int32_t kind, const Lane& lane, QVDateTime firstStart) const;
  void Header(std::vector<std::string>& out, std::int32_t kind, const std::vector<Lane>& lanes,
              bool perLaneFile, std::size_t first, std::size_t last, int dataRecords) const;
  void Data(std::string& out, std::int32_t kind, const std::vector<Lane>& lanes, bool perLaneFile,
            std::size_t interval, int& records);
  // Appends a four-digit value with its blank; counts above 9999 are noted and capped.
  void PutValue(PrnRecord& r, std::size_t& pos, std::int64_t value);
  std::string Title(std::int32_t kind) const;

  ExportJob& job_;
  const AllReportData& table_;
  int variant_;
  std::vector<Lane> lanes_;
  PrnStationFields station_;
  bool capped_ = false;
  bool clipped_ = false;
};

}  // namespace owb
