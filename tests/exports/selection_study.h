#pragma once
// Small studies for the selection and file naming tests: a layout with named lanes, a study
// start, and one-minute bins that give a data stop.

#include <memory>
#include <string>
#include <vector>

#include "core/qv_date_time.h"
#include "study/device_data.h"

namespace owb::test {

struct SelectionStudyShape {
  std::vector<std::string> laneNames = {"Northbound", "Southbound"};
  bool hosePairs = true;  // every lane has hoses A and B
  QVDateTime start = QVDateTime::FromParts(2023, 6, 1, 7, 5);
  QVDateTime lastBin = QVDateTime::FromParts(2023, 6, 3, 16, 40);
  int emptyAfterLastBin = 10;  // data stop = last bin + these minutes
  int schemeId = 1;            // 0: no scheme
  int copiedFromId = 0;
  int deviceKind = 3;
  std::string location;
};

std::unique_ptr<DeviceData> MakeSelectionStudy(const SelectionStudyShape& shape = {});

}  // namespace owb::test
