/*
 * Streams one study as a JSON document through a RapidJSON writer held in a heap Stream. Begin
 * opens the root object, writes identity, settings, processing, layout and scheme, and opens the
 * vehicles array. Vehicles may then be called any number of times to append one segment's
 * vehicles. End closes the array, adds times, decode counts, totals and bins, and flushes. The
 * calls must come in that order, since each continues the structure the previous one left open.
 * Numbers whose exact text matters are formatted with fmt and passed through as raw JSON numbers.
 */
#include "exports/json_dump.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <rapidjson/filewritestream.h>
#include <rapidjson/writer.h>

#include <array>

#include "core/code_page.h"

namespace owb {

// The document's writer and the buffer between it and the file; it lives from Begin to End.
struct StudyJsonWriter::Stream {
  // Members are initialised in declaration order. The buffer therefore exists before
  // FileWriteStream takes its pointer, and the stream exists before the Writer binds to it.
  explicit Stream(std::FILE* to) : out(to), file(to, buffer.data(), buffer.size()), json(file) {}

  std::FILE* out;
  // A 64 KiB buffer that FileWriteStream writes to the FILE when it fills and on Flush.
  std::array<char, 1 << 16> buffer{};
  rapidjson::FileWriteStream file;
  rapidjson::Writer<rapidjson::FileWriteStream> json;
};

namespace {

using JsonWriter = rapidjson::Writer<rapidjson::FileWriteStream>;

// Passing the length means a string_view needs no terminating zero.
void Key(JsonWriter& j, std::string_view key) {
  j.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
}

void String(JsonWriter& j, std::string_view utf8) {
  j.String(utf8.data(), static_cast<rapidjson::SizeType>(utf8.size()));
}

// A text field of the study (single-byte code page) as a JSON string.
void Text(JsonWriter& j, std::string_view cp1252) { String(j, Cp1252ToUtf8(cp1252)); }

void Int(JsonWriter& j, std::int64_t value) { j.Int64(value); }

// Fractional numbers in the document's own formats: settings as the shortest text that reads
// back as the value, times and speeds with six decimals.
template <typename Float>
void Shortest(JsonWriter& j, Float value) {
  // fmt's "{}" gives the shortest text that reads back as the same value of the given type. A
  // float 0.1 therefore prints as 0.1, not as the double 0.10000000149011612. RawValue writes that
  // text unchanged instead of using RapidJSON's own double formatting.
  fmt::memory_buffer text;
  fmt::format_to(fmt::appender(text), "{}", value);
  j.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

void SixDecimals(JsonWriter& j, double value) {
  fmt::memory_buffer text;
  fmt::format_to(fmt::appender(text), FMT_COMPILE("{:.6f}"), value);
  j.RawValue(text.data(), text.size(), rapidjson::kNumberType);
}

// Whole seconds only; any fraction is dropped.
std::string IsoLocalTime(QVDateTime t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.Year(), t.Month(), t.Day(), t.Hour(),
                     t.Minute(), t.Second());
}

void WriteIdentity(JsonWriter& j, const DeviceData& s) {
  Key(j, "identity");
  j.StartObject();
  // The comma operator runs the key first and then its value, keeping each pair on one line.
  Key(j, "modelCode"), Text(j, s.modelCode.view());
  Key(j, "displayName"), Text(j, s.DisplayName());
  Key(j, "versionText"), Text(j, s.versionText.view());
  Key(j, "versionNumber"), Int(j, s.identity.versionNumber);
  Key(j, "serialNumber"), Text(j, s.identity.serialNumber.view());
  Key(j, "unitId"), Text(j, s.identity.unitId.view());
  Key(j, "deviceKind"), Int(j, s.identity.deviceKind);
  Key(j, "storageKind"), Int(j, s.identity.storageKind);
  j.EndObject();
}

void WriteSettings(JsonWriter& j, const DeviceData& s) {
  Key(j, "settings");
  j.StartObject();
  Key(j, "location"), Text(j, s.settings.location.view());
  Key(j, "comments"), Text(j, s.settings.comments.view());
  Key(j, "metric"), Int(j, s.settings.metric);
  j.EndObject();
  const ProcessingSettings& p = s.processing;
  Key(j, "processing");
  j.StartObject();
  Key(j, "postedSpeed"), Int(j, p.postedSpeed);
  Key(j, "dwellA"), Shortest(j, p.dwellA);
  Key(j, "dwellB"), Shortest(j, p.dwellB);
  Key(j, "axleFactors");
  j.StartArray();
  for (const float factor : p.axleFactors) Shortest(j, factor);
  j.EndArray();
  Key(j, "countHitPairs"), Int(j, p.countHitPairs);
  j.EndObject();
}

void WriteLayout(JsonWriter& j, const LAYOUT_DATA& l) {
  Key(j, "layout");
  j.StartObject();
  Key(j, "hoseCount"), Int(j, l.hoseCount);
  Key(j, "laneCount"), Int(j, l.laneCount);
  Key(j, "medianLanes"), Int(j, l.medianLanes);
  Key(j, "hoses");
  j.StartArray();
  // Writes all HoseSlots() entries, each with its enabled flag, not just hoseCount of them.
  for (int h = 0; h < l.HoseSlots(); ++h) {
    const HOSE_DATA& hose = l.hoses[static_cast<std::size_t>(h)];
    j.StartObject();
    Key(j, "enabled"), Int(j, hose.enabled);
    Key(j, "firstLane"), Int(j, hose.firstLane);
    Key(j, "lastLane"), Int(j, hose.lastLane);
    j.EndObject();
  }
  j.EndArray();
  Key(j, "lanes");
  j.StartArray();
  for (int n = 0; n < l.LaneSlots(); ++n) {
    const LANE_DATA& lane = l.lanes[static_cast<std::size_t>(n)];
    j.StartObject();
    // Lanes are numbered from 1 in the document.
    Key(j, "lane"), Int(j, n + 1);
    Key(j, "enabled"), Int(j, lane.enabled);
    Key(j, "name"), Text(j, lane.name.view());
    Key(j, "hoseA"), Int(j, lane.hoseA);
    Key(j, "hoseB"), Int(j, lane.hoseB);
    Key(j, "hoseC"), Int(j, lane.hoseC);
    Key(j, "hoseD"), Int(j, lane.hoseD);
    Key(j, "spacingCm"), Int(j, lane.spacingCm);
    j.EndObject();
  }
  j.EndArray();
  Key(j, "channelMap");
  j.StartArray();
  for (const std::int32_t channel : l.channelMap) Int(j, channel);
  j.EndArray();
  j.EndObject();
}

void WriteScheme(JsonWriter& j, const DeviceData& s) {
  Key(j, "scheme");
  // A study without a scheme gets "scheme": null instead of an object.
  if (s.studyScheme == nullptr) {
    j.Null();
    return;
  }
  j.StartObject();
  Key(j, "name"), Text(j, s.schemeName.view());
  Key(j, "schemeId"), Int(j, s.studyScheme->schemeId);
  Key(j, "classCount"), Int(j, s.studyScheme->classCount);
  j.EndObject();
}

// Opens no array of its own. Begin and End own the vehicles array, so successive segments join
// into one list.
void WriteVehicles(JsonWriter& j, const DeviceData& s) {
  const VehicleList& vehicles = s.derived.vehicles;
  for (const VEHICLE_DATA& v : vehicles) {
    j.StartObject();
    // Seconds after the study start, the same offset the Geocounts export adds to startTime.
    Key(j, "t"), SixDecimals(j, v.firstHitA.seconds);
    Key(j, "lane"), Int(j, v.lane);
    Key(j, "class"), Int(j, v.vehicleClass);
    Key(j, "speed"), SixDecimals(j, v.speed);
    Key(j, "axles"), Int(j, v.axleCount);
    Key(j, "spacings");
    j.StartArray();
    // Spacings are written as the signed values they are stored as.
    for (const std::int16_t cm : vehicles.Spacings(v)) Int(j, cm);
    j.EndArray();
    j.EndObject();
  }
}

// Only non-zero counts, keyed by their number.
void WriteCounts(JsonWriter& j, std::string_view key, const BINNED_DATA& bin, int firstSlot,
                 int first, int count) {
  // Key i reads slot firstSlot + i, so with first 1 the key "3" is class 3. Zero counts are
  // skipped, so a missing key means zero.
  Key(j, key);
  j.StartObject();
  for (int i = first; i < first + count; ++i) {
    const std::int32_t n = bin[firstSlot + i];
    if (n == 0) continue;
    const std::string number = std::to_string(i);
    Key(j, number);
    Int(j, n);
  }
  j.EndObject();
}

void WriteBins(JsonWriter& j, const DeviceData& s) {
  // Lane count comes from study.layout, not from the active layout.
  const int lanes = s.layout.LaneSlots();
  Key(j, "bins");
  j.StartArray();
  for (const BINNED_DATA& bin : s.derived.binnedData) {
    j.StartObject();
    Key(j, "start"), String(j, IsoLocalTime(bin.binStart));
    Key(j, "emptyAfter"), Int(j, bin.emptyAfter);
    Key(j, "hits");
    j.StartArray();
    // Four hit counters per bin, one per hose index 0 to 3.
    for (int h = 0; h < 4; ++h) Int(j, bin[bin_slot::Hits(h)]);
    j.EndArray();
    Key(j, "lanes");
    j.StartArray();
    for (int n = 1; n <= lanes; ++n) {
      j.StartObject();
      Key(j, "lane"), Int(j, n);
      Key(j, "vehicles"), Int(j, bin[bin_slot::LaneVehicles(n)]);
      Key(j, "axles"), Int(j, bin[bin_slot::LaneAxles(n)]);
      // Classes 1..64 (the slot of class 0 is the previous lane's last class: skipped).
      WriteCounts(j, "classes", bin, bin_slot::LaneClass(n, 0), 1, 64);
      // Speeds and gaps take slots 0 to 63 from their lane's base slot.
      WriteCounts(j, "speeds", bin, bin_slot::LaneSpeed(n, 0), 0, 64);
      WriteCounts(j, "gaps", bin, bin_slot::LaneGap(n, 0), 0, 64);
      j.EndObject();
    }
    j.EndArray();
    j.EndObject();
  }
  j.EndArray();
}

}  // namespace

std::string JsonLocalTime(QVDateTime t) { return IsoLocalTime(t); }

StudyJsonWriter::StudyJsonWriter(std::FILE* out) : stream_(std::make_unique<Stream>(out)) {}

StudyJsonWriter::~StudyJsonWriter() = default;

// Leaves the root object and the vehicles array open for Vehicles and End.
void StudyJsonWriter::Begin(const DeviceData& study) {
  JsonWriter& j = stream_->json;
  j.StartObject();
  WriteIdentity(j, study);
  WriteSettings(j, study);
  WriteLayout(j, study.layout);
  WriteScheme(j, study);
  Key(j, "vehicles");
  j.StartArray();
}

void StudyJsonWriter::Vehicles(const DeviceData& segment) { WriteVehicles(stream_->json, segment); }

// Must follow Begin. The first EndArray closes the vehicles array Begin opened.
void StudyJsonWriter::End(const DeviceData& study, const DecodeCounts& counts) {
  JsonWriter& j = stream_->json;
  j.EndArray();
  Key(j, "startTime"), String(j, IsoLocalTime(study.startTime));
  Key(j, "firstDataTime"), String(j, IsoLocalTime(study.firstDataTime));
  Key(j, "corruptedBytes"), Int(j, counts.corruptedBytes);
  Key(j, "backwardSteps"), Int(j, counts.backwardSteps);
  Key(j, "totals");
  j.StartArray();
  // Writes all kSlotCount totals, zeros included, unlike the bin counts.
  for (int i = 0; i < COUNTER_DATA::kSlotCount; ++i) Int(j, study.totals[i]);
  j.EndArray();
  WriteBins(j, study);
  j.EndObject();
  // Ends with a newline, empties the writer's buffer, then flushes the FILE's stdio buffer. The
  // FILE is left open.
  stream_->file.Put('\n');
  stream_->file.Flush();
  std::fflush(stream_->out);
}

}  // namespace owb
