/*
 * Formats the report texts. Dates follow the study's day/month order and times are hh:mm. An
 * interval is shown up to its last minute rather than the next interval's start. Decimals and
 * percentages use one fixed decimal, and figures use the shortest general form.
 */
#include "reports/report_text.h"

#include <fmt/format.h>

#include <cmath>

namespace owb {

std::string ReportDate(QVDateTime t, bool metric) {
  return metric ? t.FormatDMY("/") : t.FormatMDY("/");
}

std::string ReportDayMonth(QVDateTime t, bool metric) {
  return metric ? t.FormatDM("/") : t.FormatMD("/");
}

std::string ReportTime(QVDateTime t) { return t.FormatHM(":"); }

QVDateTime IntervalLastMinute(QVDateTime start, std::int32_t intervalMinutes) {
  QVDateTime last = start;
  // Example: a start of 08:00 with a 15-minute interval gives 08:14, so consecutive intervals read
  // 08:00 - 08:14 and 08:15 - 08:29.
  last.AddMinutes(intervalMinutes - 1);
  return last;
}

std::string IntervalText(std::string head, QVDateTime start, std::int32_t intervalMinutes) {
  // A one-minute interval's last minute is its start, so the head is shown alone.
  if (intervalMinutes != 1) {
    head += " - ";
    head += ReportTime(IntervalLastMinute(start, intervalMinutes));
  }
  return head;
}

std::string OneDecimal(double value) {
  if (!std::isfinite(value)) return "0.0";
  double tenths = std::round(value * 10.0);
  // Example: -0.04 becomes -0.0 tenths, which compares equal to zero; assigning positive zero
  // makes it print as 0.0.
  if (tenths == 0.0) tenths = 0.0;  // no "-0.0"
  return fmt::format("{:.1f}", tenths / 10.0);
}

std::string PercentText(double part, double whole) {
  // A whole below 1 includes zero, so no division by zero happens here.
  if (whole < 1.0) return "0.0";
  return OneDecimal(part / whole * 100.0);
}

std::string GeneralNumber(double value) {
  if (!std::isfinite(value)) return "0";
  if (value == 0.0) return "0";
  return fmt::format("{}", value);
}

const char* WeekdayName(int dayOfWeek) {
  static const char* const kNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  if (dayOfWeek < 1 || dayOfWeek > 7) return "";
  return kNames[dayOfWeek - 1];
}

}  // namespace owb
