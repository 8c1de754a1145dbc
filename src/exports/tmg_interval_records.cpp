// The TMG interval records: volume ("3"), classification ("C") and speed ("T").

#include <fmt/compile.h>
#include <fmt/format.h>

#include "exports/tmg_export.h"

namespace owb {
namespace {

// A day's length in minutes; WriteVolume pads the last day's line out to the full day with it.
constexpr int kMinutesPerDay = 1440;

// Minutes since midnight, used to test whether an interval starts on a whole interval of the day
// and to place it among a volume line's fields; 14:30 gives 870.
int MinuteOfDay(QVDateTime t) {
  return t.Hour() * 60 + t.Minute();
}

// One separator per skipped interval leaves that volume field empty, so a day that starts or ends
// partway keeps every count at its clock position.
void AppendEmptyFields(fmt::memory_buffer& out, int count) {
  for (int i = 0; i < count; ++i) out.push_back('|');
}

// "1" when the first bin ends at 15 mph, "2" when it ends at 10 mph, otherwise nothing: the
// 15-bin set starts with 5-20 mph and leaves the field empty.
std::string_view BinSchemeCode(const SpeedBins& bins) {
  // Without bins there is no first upper limit to read, so the scheme field stays empty instead of
  // reading mph[0].
  if (bins.numBins <= 0) return {};
  const float firstMax = bins.mph[0].max;
  if (firstMax == 15.0f) return "1";
  if (firstMax == 10.0f) return "2";
  return {};
}

}  // namespace

// Only the low four bits count. Mask 0 on a three-lane study becomes 3, giving lanes 1 and 2; mask
// 0xC on a two-lane study gives an empty list, which Prepare reports as kTmgNoLane.
std::vector<int> TmgLanes(std::uint32_t laneMask, int laneCount) {
  std::vector<int> lanes;
  if ((laneMask & 0xFu) == 0) {
    laneMask = laneCount > 1 ? 3u : 1u;
  }
  for (int lane = 1; lane <= 4 && lane <= laneCount; ++lane) {
    if ((laneMask & (1u << (lane - 1))) != 0) lanes.push_back(lane);
  }
  return lanes;
}

QVDateTime TmgDataStart(const DeviceData& study) {
  const BinList& bins = study.derived.binnedData;
  return bins.empty() ? study.startTime : bins[0].binStart;
}

std::int32_t TmgDirection(const ExportFields& fields, int lane) {
  // The modulo keeps any lane number inside the four entries of the field arrays; lane 1 reads
  // entry 0.
  return fields.directionCodes[static_cast<std::size_t>(lane - 1) % 4];
}

std::int32_t TmgLaneOfTravel(const ExportFields& fields, int lane) {
  return fields.tmgLanes[static_cast<std::size_t>(lane - 1) % 4];
}

// Fails when the table has no plain interval or a non-positive interval length, since the volume
// writer divides by that length.
bool TMGExport::FindWalk(Walk& walk) const {
  const std::optional<std::size_t> first = table_.FirstPlainInterval();
  const std::optional<std::size_t> last = table_.LastPlainInterval();
  if (!first || !last || table_.interval() <= 0) return false;
  walk.first = *first;
  walk.last = *last;
  // A first interval that does not start on a whole interval of the day, or into which the data
  // only began, holds a part of an interval: agencies take it for a low count, so it is left out.
  const IntervalNode& head = table_.Intervals()[walk.first];
  // With 15-minute intervals a first interval starting 08:07 gives 487 % 15 = 7, so it is dropped.
  if (MinuteOfDay(head.start) % table_.interval() != 0 || head.start < dataStart_) {
    // The noData intervals after it are skipped as well, so the walk begins on data; if none is
    // left, first passes last and the kind reports kTmgNoData.
    ++walk.first;
    while (walk.first <= walk.last && table_.Intervals()[walk.first].noData) ++walk.first;
  }
  return walk.first <= walk.last;
}

// The checks shared by the three writers, in this order: a closed file, then an empty lane
// selection, then nothing to walk; kTmgWritten means lanes and walk are filled in.
int TMGExport::Prepare(ExportFile& file, std::uint32_t laneMask, std::vector<int>& lanes,
                       Walk& walk) const {
  if (!file.isOpen()) return kTmgNoFile;
  lanes = TmgLanes(laneMask, table_.laneCount());
  if (lanes.empty()) return kTmgNoLane;
  if (!FindWalk(walk)) return kTmgNoData;
  return kTmgWritten;
}

void TMGExport::AppendIntervalKey(fmt::memory_buffer& out, int lane, QVDateTime start) const {
  // The hour is the interval's start hour and the interval length is the table's, the same for
  // every record of the file.
  fmt::format_to(fmt::appender(out), FMT_COMPILE("{}|{}|{}|{}|{:04}|{:02}|{:02}|{:02}|{}"),
                 fields_.stateFipsCode, fields_.stationNumber, TmgDirection(fields_, lane),
                 TmgLaneOfTravel(fields_, lane), start.Year(), start.Month(), start.Day(),
                 start.Hour(), table_.interval());
}

int TMGExport::WriteClassification(ExportFile& file, std::uint32_t laneMask) {
  std::vector<int> lanes;
  Walk walk;
  if (const int r = Prepare(file, laneMask, lanes, walk); r != kTmgWritten) return r;
  // One count field per class of the table, each found through ColumnPosition by class index;
  // lanes go to Count zero-based as lane - 1.
  const int classes = table_.classCount();
  for (std::size_t i = walk.first; i <= walk.last; ++i) {
    const IntervalNode& node = table_.Intervals()[i];
    // A noData interval yields no record for any lane, unlike volume records, where it leaves an
    // empty field.
    if (node.noData) continue;
    for (int lane : lanes) {
      fmt::memory_buffer& out = file.line();
      out.append(std::string_view("C|"));
      AppendIntervalKey(out, lane, node.start);
      // The restrictions, then an empty field before the class counts; the validator requires
      // field 12 to be empty.
      fmt::format_to(fmt::appender(out), FMT_COMPILE("|{}|"), fields_.restrictions);
      for (int c = 0; c < classes; ++c) {
        fmt::format_to(fmt::appender(out), FMT_COMPILE("|{}"),
                       table_.Count(i, lane - 1, table_.ColumnPosition(kCustomClass, c)));
      }
      file.EndLine();
    }
  }
  return kTmgWritten;
}

int TMGExport::WriteSpeed(ExportFile& file, std::uint32_t laneMask, const SpeedBins& bins) {
  std::vector<int> lanes;
  Walk walk;
  if (const int r = Prepare(file, laneMask, lanes, walk); r != kTmgWritten) return r;
  const int binCount = table_.speedBinCount();
  // Computed once, since the scheme depends only on the bins and not on the interval or lane.
  const std::string_view scheme = BinSchemeCode(bins);
  for (std::size_t i = walk.first; i <= walk.last; ++i) {
    const IntervalNode& node = table_.Intervals()[i];
    if (node.noData) continue;
    for (int lane : lanes) {
      fmt::memory_buffer& out = file.line();
      out.append(std::string_view("T|"));
      AppendIntervalKey(out, lane, node.start);
      // Scheme, bin count and restrictions, then the empty field 14 the validator checks before
      // the bin counts.
      fmt::format_to(fmt::appender(out), FMT_COMPILE("|{}|{}|{}|"), scheme, binCount,
                     fields_.restrictions);
      for (int b = 0; b < binCount; ++b) {
        fmt::format_to(fmt::appender(out), FMT_COMPILE("|{}"),
                       table_.Count(i, lane - 1, table_.ColumnPosition(kCustomSpeed, b)));
      }
      file.EndLine();
    }
  }
  return kTmgWritten;
}

int TMGExport::WriteVolume(ExportFile& file, std::uint32_t laneMask, bool axles) {
  std::vector<int> lanes;
  Walk walk;
  if (const int r = Prepare(file, laneMask, lanes, walk); r != kTmgWritten) return r;
  const int interval = table_.interval();
  // Vehicle and axle counts share the rest of the code; only the column read differs.
  const int position = table_.ColumnPosition(axles ? kCustomAxles : kCustomVolume, 0);
  // One line per lane for the day being walked, written together when the day is done.
  std::vector<fmt::memory_buffer> lines(lanes.size());
  // Clears each lane's buffer and writes the day's header fields; it runs for the walk's first
  // interval and again at each midnight.
  auto openDay = [&](QVDateTime start) {
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      fmt::memory_buffer& out = lines[k];
      out.clear();
      const int lane = lanes[k];
      fmt::format_to(fmt::appender(out), FMT_COMPILE("3|{}|{}|{}|{}|{}|{:04}|{:02}|{:02}|{}|{}|{}"),
                     fields_.stateFipsCode, fields_.functionalClass, fields_.stationNumber,
                     TmgDirection(fields_, lane), TmgLaneOfTravel(fields_, lane), start.Year(),
                     start.Month(), start.Day(), start.DayOfWeek(), fields_.restrictions, interval);
    }
  };
  // Writes the buffered lines in lane order, so all lanes of one day are in the file before the
  // next day starts.
  auto finishDay = [&] {
    for (fmt::memory_buffer& out : lines) {
      file.Append(std::string_view(out.data(), out.size()));
      file.EndLine();
    }
  };

  const QVDateTime firstStart = table_.Intervals()[walk.first].start;
  openDay(firstStart);
  // Empty fields for the intervals before the first one written: a walk starting at 06:00 with
  // 15-minute intervals gets 360 / 15 = 24.
  for (fmt::memory_buffer& out : lines) AppendEmptyFields(out, MinuteOfDay(firstStart) / interval);
  for (std::size_t i = walk.first; i <= walk.last; ++i) {
    const IntervalNode& node = table_.Intervals()[i];
    // An interval starting at midnight begins a new day, except the walk's first, for which
    // openDay has already run.
    if (i != walk.first && MinuteOfDay(node.start) == 0) {
      finishDay();
      openDay(node.start);
    }
    for (std::size_t k = 0; k < lanes.size(); ++k) {
      lines[k].push_back('|');
      // The separator is written even without data, so later counts keep their clock positions.
      if (!node.noData) {
        fmt::format_to(fmt::appender(lines[k]), FMT_COMPILE("{}"),
                       table_.Count(i, lanes[k] - 1, position));
      }
    }
  }
  const int lastMinute = MinuteOfDay(table_.Intervals()[walk.last].start);
  // A last interval starting at 22:00 with 15-minute intervals leaves (1440 - 1320 - 15) / 15 = 7
  // empty fields, 22:15 to 23:45; a walk ending at 23:45 leaves 0, and a negative result is
  // clamped to 0.
  const int remaining = (kMinutesPerDay - lastMinute - interval) / interval;
  for (fmt::memory_buffer& out : lines) AppendEmptyFields(out, remaining > 0 ? remaining : 0);
  finishDay();
  return kTmgWritten;
}

}  // namespace owb
