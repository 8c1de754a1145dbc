#pragma once
// Texts shared by the report tables: dates in the study's order, times, interval texts and the
// number formats the printed reports and the exports use.

#include <cstdint>
#include <string>

#include "core/qv_date_time.h"

namespace owb {

// "dd/mm/yyyy" for metric studies, "mm/dd/yyyy" otherwise.
std::string ReportDate(QVDateTime t, bool metric);
// "dd/mm" for metric studies, "mm/dd" otherwise.
std::string ReportDayMonth(QVDateTime t, bool metric);
// "hh:mm".
std::string ReportTime(QVDateTime t);

// The last minute of an interval that starts at `start`: start + interval - 1 minutes.
QVDateTime IntervalLastMinute(QVDateTime start, std::int32_t intervalMinutes);
// `head` (the start as the caller shows it) followed, when the interval is not one minute, by
// " - " and the hh:mm of the interval's last minute.
std::string IntervalText(std::string head, QVDateTime start, std::int32_t intervalMinutes);

// "##0.0": at least one whole digit and one decimal, halves rounded away from zero; a value
// that rounds to zero is "0.0" whatever its sign.
std::string OneDecimal(double value);
// part / whole x 100 as "##0.0", or "0.0" when the whole is below 1.
std::string PercentText(double part, double whole);
// The general number format: the shortest text that reads back as the value ("7.5", "10").
std::string GeneralNumber(double value);

// "Sunday" .. "Saturday" for 1 .. 7; empty outside.
const char* WeekdayName(int dayOfWeek);

}  // namespace owb
