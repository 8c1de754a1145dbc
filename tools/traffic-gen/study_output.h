#pragma once
// Writing the generated study through the program's own study-file writer, with the delivered
// scheme attached.

#include <string>

#include "schemes/classification_scheme.h"
#include "study/road_layout.h"
#include "traffic-gen/generator.h"
#include "traffic-gen/scenario.h"

namespace owb::trafficgen {

struct StudyOutput {
  ClassificationScheme scheme;
  bool hasScheme = false;
};

// Checks the output path and loads the scenario's scheme from `schemesFolder` (the delivered
// schemes) before anything is generated; returns an error text, empty on success.
std::string PrepareStudyOutput(const Scenario& scenario, const std::string& path, const std::string& schemesFolder,
                               StudyOutput& output);

// Builds the study record and saves it; the file's save time is the generated counter's read
// time, so the same scenario always gives the same bytes. Returns an error text, empty on success.
std::string WriteStudy(const Scenario& scenario, const LAYOUT_DATA& layout, const GeneratedTraffic& traffic,
                       const StudyOutput& output, const std::string& path);

}  // namespace owb::trafficgen
