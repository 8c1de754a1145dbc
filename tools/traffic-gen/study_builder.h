#pragma once
// The generated traffic as the program's own study record: the counter's identity and status as
// a download would report them, the site texts, the processing settings, the layout, the scheme
// and the raw memory.

#include "schemes/classification_scheme.h"
#include "study/device_data.h"
#include "study/road_layout.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/scenario.h"

namespace owb::trafficgen {

// The scenario's preset layout for its counter's channels, with the hose spacing and lane names.
LAYOUT_DATA BuildLayout(const Scenario& scenario);

// Fills a reset study record. `scheme` may be null (no scheme attached).
void FillStudy(DeviceData& study, const Scenario& scenario, const LAYOUT_DATA& layout,
               const GeneratedTraffic& traffic, const ClassificationScheme* scheme);

// The moment the generated counter was read: twenty minutes after the end of the study.
QVDateTime ReadTimeOf(const Scenario& scenario);

}  // namespace owb::trafficgen
