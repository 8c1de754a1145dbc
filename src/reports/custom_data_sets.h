#pragma once
// The named data sets through which report designs (the weekly volume report and the user's own
// custom reports) read the custom report table.
//
// Interval data sets ("Classification Data", "Speed Data", "Volume Data", "Hose Hit Data") walk
// the interval records; which records depends on the enclosing master data set:
//   - no master: every record;
//   - "Date (Master DataSet)": the records of the master's current date;
//   - "Day Of Week (Master DataSet)": the records of every day with the master's weekday;
//   - "Week (Master DataSet)": the records of the master's current week, day by day; in this
//     mode a record without data counts "-" instead of 0.
// "Volume Data" and "Hose Hit Data" show every lane of a record before moving to the next record
// (as do "Weekly Average Data" and "Volume Stats" within a week), unless the
// "Lanes (Master DataSet)" master supplies the lane; the other interval data sets show the
// master's lane, or the total of all lanes without one.
//
//   AllReportData& t = provider.custom;
//   CustomDataSet& weeks = *t.DataSet("Week (Master DataSet)");
//   CustomDataSet& volumes = *t.DataSet("Volume Data");
//   for (weeks.First(); !weeks.Eof(); weeks.Next()) {
//     weeks.GetValue("Week");                         // "03/02/2025"
//     for (volumes.First(); !volumes.Eof(); volumes.Next()) {
//       volumes.GetValue("FromTime");                 // the cross table's row
//       volumes.GetValue("DayOfWeek");                // its column: "03/03\nMonday"
//       volumes.GetValue("LaneAbbr");                 // and sub-column: "NB"
//       volumes.GetValue("Count");                    // the cell: "41" or "-"
//     }
//   }
//
// A master keeps its mode after its walk ends; AllReportData::ResetIterationMode goes back to
// walking everything (the designer does that when it opens). Unknown field names fall back to
// the weekly report's variables (AllReportData::Variable).

#include <memory>
#include <string>
#include <vector>

#include "reports/all_report_data.h"
#include "reports/data_set.h"

namespace owb {

class CustomDataSet : public ReportDataSet {
 public:
  CustomDataSet(AllReportData& table, std::string userName)
      : table_(table), userName_(std::move(userName)) {}

  const std::string& UserName() const { return userName_; }
  // The fields a report design can place, in the designer's order.
  const std::vector<std::string>& FieldNames() const { return fields_; }
  // Called after each build: the field lists follow the study's lanes, classes and bins.
  virtual void Rebuild() = 0;

 protected:
  AllReportData& table_;
  std::string userName_;
  std::vector<std::string> fields_;
};

// Makes the data sets of the table, in the designer's order.
void MakeCustomDataSets(AllReportData& table, std::vector<std::unique_ptr<CustomDataSet>>& sets);

}  // namespace owb
