#pragma once
// The one way report tables are read: a data set is a cursor over rows that answers field names
// with texts. The printed reports, the report renderer and the CSV writers all walk the same data
// sets, so a printed report and its export always agree.
//
// How a writer walks a data set:
//
//   for (set.First(); !set.Eof(); set.Next()) {
//     std::optional<std::string> v = set.GetValue("Count");
//     ...
//   }
//
// GetValue answers the field names the data set knows (and, for the tables of the standard
// reports, every report variable, see report_data.h); an unknown name gives std::nullopt, which a
// writer treats as "not set" (an empty cell). Values are the finished texts of the reports, byte
// for byte in the system code page ("-" for an interval without data, "##0.0" numbers, "N/A").
// The cursor is only meaningful between First and Eof; GetValue after Eof gives what the last
// position gave or nothing.
//
// Data sets are often nested: a master data set chooses what its detail walks (the page data set
// of a standard report chooses the page and section whose cells the cell data set walks; the
// "Date" master of the custom data chooses the date whose intervals an interval data set walks).
// A writer walks the detail completely, from First to Eof, once per row of the master:
//
//   for (pages.First(); !pages.Eof(); pages.Next())
//     for (cells.First(); !cells.Eof(); cells.Next()) ...

#include <optional>
#include <string>
#include <string_view>

namespace owb {

class ReportDataSet {
 public:
  virtual ~ReportDataSet() = default;

  // Moves to the first row (Eof at once when there is none).
  virtual void First() = 0;
  // Moves to the next row; after the last row Eof becomes true.
  virtual void Next() = 0;
  virtual bool Eof() const = 0;
  // The value of a field (or report variable) at the current row; nullopt for an unknown name.
  virtual std::optional<std::string> GetValue(std::string_view field) const = 0;
};

}  // namespace owb
