#include "processing/scheme_trial.h"

namespace owb {

SchemeTrial TrySchemeOnStudy(const DeviceData&, const ClassificationScheme&) {
  SchemeTrial trial;
  trial.result = -1;
  return trial;
}

}  // namespace owb
