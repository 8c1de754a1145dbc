#include "exports/json_dump.h"

#include <fmt/format.h>

#include <iterator>

#include "core/code_page.h"

namespace owb {
namespace {

// Writes JSON pieces straight to the stream; vehicles are written while segments are processed,
// so the document never exists in memory as a whole.
class JsonOut {
 public:
  explicit JsonOut(std::FILE* out) : out_(out) {}

  void Raw(std::string_view text) { std::fwrite(text.data(), 1, text.size(), out_); }
  // A text field of the study (single-byte code page) as a JSON string.
  void Text(std::string_view cp1252) { String(Cp1252ToUtf8(cp1252)); }
  void String(std::string_view utf8) {
    std::string s = "\"";
    for (const char ch : utf8) {
      const auto c = static_cast<unsigned char>(ch);
      if (c == '"' || c == '\\') {
        s += '\\';
        s += ch;
      } else if (c < 0x20) {
        s += fmt::format("\\u{:04x}", c);
      } else {
        s += ch;
      }
    }
    s += '"';
    Raw(s);
  }
  void Key(std::string_view key) {
    String(key);
    Raw(":");
  }
  template <typename T>
  void Number(T value) {
    Raw(fmt::format("{}", value));
  }

 private:
  std::FILE* out_;
};

std::string IsoLocalTime(QVDateTime t) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", t.Year(), t.Month(), t.Day(), t.Hour(),
                     t.Minute(), t.Second());
}

void WriteIdentity(JsonOut& j, const DeviceData& s) {
  j.Key("identity");
  j.Raw("{");
  j.Key("modelCode"), j.Text(s.modelCode.view()), j.Raw(",");
  j.Key("displayName"), j.Text(s.DisplayName()), j.Raw(",");
  j.Key("versionText"), j.Text(s.versionText.view()), j.Raw(",");
  j.Key("versionNumber"), j.Number(s.identity.versionNumber), j.Raw(",");
  j.Key("serialNumber"), j.Text(s.identity.serialNumber.view()), j.Raw(",");
  j.Key("unitId"), j.Text(s.identity.unitId.view()), j.Raw(",");
  j.Key("deviceKind"), j.Number(s.identity.deviceKind), j.Raw(",");
  j.Key("storageKind"), j.Number(s.identity.storageKind);
  j.Raw("},");
}

void WriteSettings(JsonOut& j, const DeviceData& s) {
  j.Key("settings");
  j.Raw("{");
  j.Key("location"), j.Text(s.settings.location.view()), j.Raw(",");
  j.Key("comments"), j.Text(s.settings.comments.view()), j.Raw(",");
  j.Key("metric"), j.Number(int{s.settings.metric});
  j.Raw("},");
  const ProcessingSettings& p = s.processing;
  j.Key("processing");
  j.Raw("{");
  j.Key("postedSpeed"), j.Number(int{p.postedSpeed}), j.Raw(",");
  j.Key("dwellA"), j.Number(p.dwellA), j.Raw(",");
  j.Key("dwellB"), j.Number(p.dwellB), j.Raw(",");
  j.Key("axleFactors"), j.Raw("[");
  for (std::size_t i = 0; i < p.axleFactors.size(); ++i) {
    if (i > 0) j.Raw(",");
    j.Number(p.axleFactors[i]);
  }
  j.Raw("],");
  j.Key("countHitPairs"), j.Number(int{p.countHitPairs});
  j.Raw("},");
}

void WriteLayout(JsonOut& j, const LAYOUT_DATA& l) {
  j.Key("layout");
  j.Raw("{");
  j.Key("hoseCount"), j.Number(l.hoseCount), j.Raw(",");
  j.Key("laneCount"), j.Number(l.laneCount), j.Raw(",");
  j.Key("medianLanes"), j.Number(l.medianLanes), j.Raw(",");
  j.Key("hoses"), j.Raw("[");
  for (int h = 0; h < l.HoseSlots(); ++h) {
    const HOSE_DATA& hose = l.hoses[static_cast<std::size_t>(h)];
    j.Raw(h > 0 ? ",{" : "{");
    j.Key("enabled"), j.Number(int{hose.enabled}), j.Raw(",");
    j.Key("firstLane"), j.Number(hose.firstLane), j.Raw(",");
    j.Key("lastLane"), j.Number(hose.lastLane), j.Raw("}");
  }
  j.Raw("],");
  j.Key("lanes"), j.Raw("[");
  for (int n = 0; n < l.LaneSlots(); ++n) {
    const LANE_DATA& lane = l.lanes[static_cast<std::size_t>(n)];
    j.Raw(n > 0 ? ",{" : "{");
    j.Key("lane"), j.Number(n + 1), j.Raw(",");
    j.Key("enabled"), j.Number(int{lane.enabled}), j.Raw(",");
    j.Key("name"), j.Text(lane.name.view()), j.Raw(",");
    j.Key("hoseA"), j.Number(lane.hoseA), j.Raw(",");
    j.Key("hoseB"), j.Number(lane.hoseB), j.Raw(",");
    j.Key("hoseC"), j.Number(lane.hoseC), j.Raw(",");
    j.Key("hoseD"), j.Number(lane.hoseD), j.Raw(",");
    j.Key("spacingCm"), j.Number(lane.spacingCm), j.Raw("}");
  }
  j.Raw("],");
  j.Key("channelMap"), j.Raw("[");
  for (std::size_t h = 0; h < l.channelMap.size(); ++h) {
    if (h > 0) j.Raw(",");
    j.Number(l.channelMap[h]);
  }
  j.Raw("]},");
}

void WriteScheme(JsonOut& j, const DeviceData& s) {
  j.Key("scheme");
  if (s.studyScheme == nullptr) {
    j.Raw("null,");
    return;
  }
  j.Raw("{");
  j.Key("name"), j.Text(s.schemeName.view()), j.Raw(",");
  j.Key("schemeId"), j.Number(s.studyScheme->schemeId), j.Raw(",");
  j.Key("classCount"), j.Number(int{s.studyScheme->classCount});
  j.Raw("},");
}

// A day's vehicles are formatted into one buffer and written at once.
void WriteVehicles(JsonOut& j, const DeviceData& s, bool& first) {
  const VehicleList& vehicles = s.derived.vehicles;
  fmt::memory_buffer text;
  for (const VEHICLE_DATA& v : vehicles) {
    fmt::format_to(
        std::back_inserter(text),
        "{}{{\"t\":{:.6f},\"lane\":{},\"class\":{},\"speed\":{:.6f},\"axles\":{},\"spacings\":[",
        first ? "" : ",", v.firstHitA.seconds, v.lane, v.vehicleClass, v.speed, v.axleCount);
    first = false;
    bool firstSpacing = true;
    for (const std::int16_t cm : vehicles.Spacings(v)) {
      fmt::format_to(std::back_inserter(text), "{}{}", firstSpacing ? "" : ",", cm);
      firstSpacing = false;
    }
    text.append(std::string_view("]}"));
  }
  j.Raw(std::string_view(text.data(), text.size()));
}

using Text = fmt::memory_buffer;

// Only non-zero counts, keyed by their number.
void WriteCounts(Text& out, std::string_view key, const BINNED_DATA& bin, int firstSlot, int count) {
  fmt::format_to(std::back_inserter(out), "\"{}\":{{", key);
  bool first = true;
  for (int i = 0; i < count; ++i) {
    const std::int32_t n = bin[firstSlot + i];
    if (n == 0) continue;
    fmt::format_to(std::back_inserter(out), "{}\"{}\":{}", first ? "" : ",", i, n);
    first = false;
  }
  out.push_back('}');
}

// Each bin is formatted into one buffer and written at once.
void WriteBins(JsonOut& j, const DeviceData& s) {
  const int lanes = s.layout.LaneSlots();
  j.Key("bins");
  j.Raw("[");
  bool first = true;
  Text text;
  for (const BINNED_DATA& bin : s.derived.binnedData) {
    text.clear();
    const QVDateTime t = bin.binStart;
    fmt::format_to(std::back_inserter(text),
                   "{}{{\"start\":\"{:04}-{:02}-{:02}T{:02}:{:02}:{:02}\",\"emptyAfter\":{},"
                   "\"hits\":[{},{},{},{}],\"lanes\":[",
                   first ? "" : ",", t.Year(), t.Month(), t.Day(), t.Hour(), t.Minute(), t.Second(),
                   bin.emptyAfter, bin[bin_slot::Hits(0)], bin[bin_slot::Hits(1)],
                   bin[bin_slot::Hits(2)], bin[bin_slot::Hits(3)]);
    first = false;
    for (int n = 1; n <= lanes; ++n) {
      fmt::format_to(std::back_inserter(text), "{}{{\"lane\":{},\"vehicles\":{},\"axles\":{},",
                     n > 1 ? "," : "", n, bin[bin_slot::LaneVehicles(n)], bin[bin_slot::LaneAxles(n)]);
      // Classes 1..64 (slot of class 0 is the previous lane's last class: skipped).
      text.append(std::string_view("\"classes\":{"));
      bool firstClass = true;
      for (int c = 1; c <= 64; ++c) {
        const std::int32_t count = bin[bin_slot::LaneClass(n, c)];
        if (count == 0) continue;
        fmt::format_to(std::back_inserter(text), "{}\"{}\":{}", firstClass ? "" : ",", c, count);
        firstClass = false;
      }
      text.append(std::string_view("},"));
      WriteCounts(text, "speeds", bin, bin_slot::LaneSpeed(n, 0), 64);
      text.push_back(',');
      WriteCounts(text, "gaps", bin, bin_slot::LaneGap(n, 0), 64);
      text.push_back('}');
    }
    text.append(std::string_view("]}"));
    j.Raw(std::string_view(text.data(), text.size()));
  }
  j.Raw("]");
}

}  // namespace

std::string JsonLocalTime(QVDateTime t) { return IsoLocalTime(t); }

StudyJsonWriter::StudyJsonWriter(std::FILE* out) : out_(out) {}

void StudyJsonWriter::Begin(const DeviceData& study) {
  JsonOut j(out_);
  j.Raw("{");
  WriteIdentity(j, study);
  WriteSettings(j, study);
  WriteLayout(j, study.layout);
  WriteScheme(j, study);
  j.Key("vehicles");
  j.Raw("[");
}

void StudyJsonWriter::Vehicles(const DeviceData& segment) {
  JsonOut j(out_);
  WriteVehicles(j, segment, firstVehicle_);
}

void StudyJsonWriter::End(const DeviceData& study, const DecodeCounts& counts) {
  JsonOut j(out_);
  j.Raw("],");
  j.Key("startTime"), j.String(IsoLocalTime(study.startTime)), j.Raw(",");
  j.Key("firstDataTime"), j.String(IsoLocalTime(study.firstDataTime)), j.Raw(",");
  j.Key("corruptedBytes"), j.Number(counts.corruptedBytes), j.Raw(",");
  j.Key("backwardSteps"), j.Number(counts.backwardSteps), j.Raw(",");
  j.Key("totals");
  j.Raw("[");
  for (int i = 0; i < COUNTER_DATA::kSlotCount; ++i) {
    if (i > 0) j.Raw(",");
    j.Number(study.totals[i]);
  }
  j.Raw("],");
  WriteBins(j, study);
  j.Raw("}\n");
  std::fflush(out_);
}

}  // namespace owb
