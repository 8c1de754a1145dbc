#pragma once
// The period of a report or export as the selection dialog reads it: by a number of whole days
// from a start date, or by specific start and stop times typed into masked date ("  /  /  ")
// and time ("  :  ") fields, with the minutes kept on whole intervals.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/qv_date_time.h"
#include "study/device_data.h"

namespace owb {

inline constexpr std::string_view kByDaysNote = "NOTE: Data will be from 00:00 to 23:59.";

// The masked fields: "dd/mm/yy" (day first) or "mm/dd/yy", and "hh:nn".
std::string DateFieldText(QVDateTime t, bool dayFirst);
std::string TimeFieldText(QVDateTime t);

// The date and time the fields show. Blanks read as "0", a two-digit year is in 2000..2099, an
// hour "24" is 00 of the next day; nullopt when the fields do not give a date and time.
std::optional<QVDateTime> ReadDateTimeFields(std::string_view date, std::string_view time,
                                             bool dayFirst);

// The number of days typed; anything below 1 or not a number is 1.
std::int32_t ReadNumberOfDays(std::string_view text);

// A start date taken by days: from its midnight to the midnight that follows the last day. The
// range's end is exclusive, so the last day's 23:59 minute is still in it, as the note promises.
void RangeByDays(QVDateTime startDate, std::int32_t days, QVDateTime& start, QVDateTime& end);

// Start minutes are raised to the next whole interval (60 carries into the next hour, and past
// 23:59 into the next day); stop minutes are lowered to the previous one.
QVDateTime AlignStartToInterval(QVDateTime t, std::int32_t interval);
QVDateTime AlignStopToInterval(QVDateTime t, std::int32_t interval);

// The same on the fields, as the dialog does when a time field is left or the interval
// changes; fields that cannot be read stay as typed.
void AlignStartFields(std::string& date, std::string& time, std::int32_t interval, bool dayFirst);
void AlignStopFields(std::string& date, std::string& time, std::int32_t interval, bool dayFirst);

// The data summary: the study's start, and the data stop (the last one-minute bin's start plus
// the empty minutes after it); the study start when there are no bins.
QVDateTime DataStart(const DeviceData& study);
QVDateTime DataStop(const DeviceData& study);

// The midnights of the days from the data start to the data stop, for the start date list.
std::vector<QVDateTime> DataDays(const DeviceData& study);

}  // namespace owb
