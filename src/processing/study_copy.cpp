/*
 * Makes a processing copy of a study: the copy is reset, takes the study's settings, layout, raw
 * memory and schemes, and can then be decoded on its own, while the study, taken as const, stays
 * as it is.
 */
#include "processing/study_copy.h"

#include <memory>

#include "platform/user_prompt.h"
#include "processing/decode_study.h"

namespace owb {

void CopyForProcessing(const DeviceData& study, DeviceData& copy) {
  copy.Reset();
  copy.modelCode = study.modelCode;
  copy.versionText = study.versionText;
  copy.schemeName = study.schemeName;
  // Schemes are copied into new objects, so the copy can change or replace them without affecting
  // the study's; a scheme the study lacks stays null in the copy.
  if (study.studyScheme != nullptr) {
    copy.studyScheme = std::make_unique<ClassificationScheme>(*study.studyScheme);
  }
  if (study.workingScheme != nullptr) {
    copy.workingScheme = std::make_unique<ClassificationScheme>(*study.workingScheme);
  }
  copy.identity = study.identity;
  copy.status = study.status;
  copy.memoryVariant = study.memoryVariant;
  copy.settings = study.settings;
  copy.speedBins = study.speedBins;
  copy.gapBins = study.gapBins;
  copy.rawMemory = study.rawMemory;
  copy.versionB = study.versionB;
  copy.layout = study.layout;
  copy.processing = study.processing;
  copy.maxAxleSpacing = study.maxAxleSpacing;
  copy.groupAxleSpacing = study.groupAxleSpacing;
  copy.removeDwells = study.removeDwells;
  copy.highResolution = study.highResolution;
  copy.useHeadway = study.useHeadway;
  copy.maxAxleSpacingIndex = study.maxAxleSpacingIndex;
  copy.maxGroupSpacingIndex = study.maxGroupSpacingIndex;
  copy.maxGroupAxlesIndex = study.maxGroupAxlesIndex;
  copy.maxSpacingFromFirstIndex = study.maxSpacingFromFirstIndex;
  copy.ResetActive();
}

int DecodeStudyCopy(const DeviceData& study, const SegmentDone& segmentDone) {
  DeviceData copy;
  CopyForProcessing(study, copy);
  // The study itself was decoded (and its warnings shown) before; the copy stays silent.
  DefaultAnswerPrompt silent;
  // Returns what DecodeStudy returns; segmentDone sees each segment of the copy, and the copy is
  // dropped when this returns.
  return DecodeStudy(copy, /*showWarnings=*/false, silent, nullptr, segmentDone);
}

}  // namespace owb
