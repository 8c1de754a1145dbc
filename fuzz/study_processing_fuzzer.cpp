// A study file from outside, all the way through: the image is read, its embedded scheme (damaged
// or not) prepared as the working scheme, and the raw memory decoded into days and processed
// into hits, vehicles and bins. Whatever the bytes, the run ends with one of its results, its
// derived lists hold together, and out-of-memory stays within libFuzzer's limit.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/user_prompt.h"
#include "processing/decode_study.h"
#include "settings/bin_defaults.h"
#include "study/device_data.h"
#include "study/study_file.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  owb::DeviceData study;
  const std::int32_t read = owb::ReadStudyImage(study, std::span<const std::uint8_t>(data, size));
  if (read != owb::kStudyFileOk) return 0;
  owb::SetDefaultSpeedBins(study.speedBins);
  owb::SetDefaultGapBins(study.gapBins);

  owb::DefaultAnswerPrompt prompt;
  owb::DecodeCounts counts;
  const int result = owb::DecodeStudy(study, true, prompt, &counts);
  Check(result == 0 || result == owb::kDecodeNoDecoder || result == owb::kDecodeOutOfMemory);
  if (result != 0) return 0;

  const owb::DerivedData& d = study.derived;
  Check(counts.corruptedBytes >= 0 && counts.backwardSteps >= 0);
  Check(counts.bytesScanned == -1 ||
        counts.bytesScanned == static_cast<std::int64_t>(study.rawMemory.size()));
  std::size_t covered = 0;
  for (const owb::MEMORY_CHUNK_LLIST& chunk : d.chunks) {
    Check(chunk.size > 0 && chunk.offset == covered);
    covered += static_cast<std::size_t>(chunk.size);
  }
  Check(covered <= study.rawMemory.size());
  Check(study.maxAxleSpacingIndex >= 0 && study.maxAxleSpacingIndex <= 255);
  Check(study.maxGroupSpacingIndex >= 0 && study.maxGroupSpacingIndex <= 255);
  Check(study.maxGroupAxlesIndex >= 0 && study.maxGroupAxlesIndex <= 255);
  Check(study.maxSpacingFromFirstIndex >= 0 && study.maxSpacingFromFirstIndex <= 255);
  return 0;
}
