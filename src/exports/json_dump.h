#pragma once
// The study as one JSON document for scripts and tests: identity, settings, layout, scheme, every
// vehicle, the totals and the busy minutes' bins. The document is streamed through RapidJSON's
// writer: vehicles are written segment by segment while the study is decoded, so it never exists
// in memory as a whole. Times and speeds keep six decimals, settings the shortest text that reads
// back as their value.

#include <cstdio>
#include <memory>
#include <string>

#include "core/qv_date_time.h"
#include "processing/decode_study.h"
#include "study/device_data.h"

namespace owb {

class StudyJsonWriter {
 public:
  explicit StudyJsonWriter(std::FILE* out);
  ~StudyJsonWriter();
  StudyJsonWriter(const StudyJsonWriter&) = delete;
  StudyJsonWriter& operator=(const StudyJsonWriter&) = delete;

  // Opens the document: identity, settings, layout and scheme, then the vehicle list.
  void Begin(const DeviceData& study);
  // The vehicles of one processed segment (called once per day as decoding goes).
  void Vehicles(const DeviceData& segment);
  // Closes the vehicle list and writes the times, damage counts, totals and bins.
  void End(const DeviceData& study, const DecodeCounts& counts);

 private:
  struct Stream;
  std::unique_ptr<Stream> stream_;
};

// "YYYY-MM-DDTHH:MM:SS" of a local wall-clock time, as the document writes times.
std::string JsonLocalTime(QVDateTime t);

}  // namespace owb
