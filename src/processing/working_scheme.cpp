/*
 * Runs PrepareWorkingScheme on the study's chosen scheme, passing the four rule-index maxima in
 * through one struct and copying them back, then takes the clustering spacings from the working
 * scheme it produced.
 */
#include "processing/working_scheme.h"

#include "schemes/rule_evaluation.h"

namespace owb {

int PrepareStudyScheme(DeviceData& study) {
  RuleIndexMaxima maxima{study.maxAxleSpacingIndex, study.maxGroupSpacingIndex,
                         study.maxGroupAxlesIndex, study.maxSpacingFromFirstIndex};
  const int result = PrepareWorkingScheme(study.studyScheme.get(), study.workingScheme, maxima);
  study.maxAxleSpacingIndex = maxima.maxAxleSpacingIndex;
  study.maxGroupSpacingIndex = maxima.maxGroupSpacingIndex;
  study.maxGroupAxlesIndex = maxima.maxGroupAxlesIndex;
  study.maxSpacingFromFirstIndex = maxima.maxSpacingFromFirstIndex;
  if (study.workingScheme != nullptr) {
    study.maxAxleSpacing = static_cast<std::int32_t>(study.workingScheme->maxAxleSpacing);
    study.groupAxleSpacing = static_cast<std::int32_t>(study.workingScheme->groupAxleSpacing);
  } else {
    // With no working scheme, a 1 cm spacing keeps every axle a vehicle of its own.
    study.maxAxleSpacing = 1;
  }
  return result;
}

}  // namespace owb
