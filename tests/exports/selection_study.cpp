/*
 * Builds a small DeviceData for the selection tests from a SelectionStudyShape. It sets four
 * hoses, then either gives every named lane hoses 1 and 2 at 183 cm or applies the kShortLong
 * preset with one entry per name, and copies the names onto the lanes. It then sets the identity,
 * start and location, attaches a scheme unless schemeId is 0, and appends two bins: the start and
 * the last bin.
 */
#include "exports/selection_study.h"

#include "schemes/classification_scheme.h"

namespace owb::test {

std::unique_ptr<DeviceData> MakeSelectionStudy(const SelectionStudyShape& shape) {
  auto study = std::make_unique<DeviceData>();
  // The lane count comes from the names, so both branches and the naming loop size themselves by
  // laneNames.
  const int lanes = static_cast<int>(shape.laneNames.size());
  study->layout.hoseCount = 4;
  if (shape.hosePairs) {
    study->layout.ApplyPreset(kHosePairs, 1, 2, false);
    // Every lane gets its own pair, as a four-hose classification layout would.
    study->layout.laneCount = lanes;
    // Each lane is switched on and paired with hoses 1 and 2 at 183 cm, matching hoseCount 4 set
    // above.
    for (int i = 0; i < lanes; ++i) {
      LANE_DATA& lane = study->layout.lanes[static_cast<std::size_t>(i)];
      lane.enabled = 1;
      lane.hoseA = 1;
      lane.hoseB = 2;
      lane.spacingCm = 183;
    }
  } else {
    study->layout.ApplyPreset(kShortLong, lanes, lanes, false);
  }
  for (int i = 0; i < lanes; ++i) {
    study->layout.lanes[static_cast<std::size_t>(i)].name =
        shape.laneNames[static_cast<std::size_t>(i)];
  }
  study->ResetActive();
  study->identity.deviceKind = shape.deviceKind;
  study->startTime = shape.start;
  study->settings.location = shape.location;
  // A schemeId of 0 skips the scheme, and the study then has none attached.
  if (shape.schemeId != 0) {
    ClassificationScheme scheme;
    scheme.schemeId = shape.schemeId;
    scheme.copiedFromId = shape.copiedFromId;
    study->AttachScheme(&scheme, "Scheme");
  }
  // Attaching a scheme clears derived data, so the bins come after it.
  study->derived.binnedData.Append(shape.start, 0, 0);
  // The emptyAfter minutes on the last bin set the data stop; the defaults give 16:40 + 10 =
  // 16:50.
  study->derived.binnedData.Append(shape.lastBin, 0, 0).emptyAfter = shape.emptyAfterLastBin;
  return study;
}

}  // namespace owb::test
