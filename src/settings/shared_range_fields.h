#pragma once
// The values that export and report settings both keep, under the same names in their own keys:
// the interval in minutes and the two speed report columns.

#include <cstdint>

#include "settings/registry_fields.h"

namespace owb {

template <typename Fields, typename Interval, typename Flag>
void SharedRangeFields(Fields& f, Interval& interval, Flag& column85thPercentile,
                       Flag& columnMeanSpeed) {
  f.Value("Interval", kInt, interval);
  f.Value("Column85thPercentile", kBool, column85thPercentile);
  f.Value("ColumnMeanSpeed", kBool, columnMeanSpeed);
}

}  // namespace owb
