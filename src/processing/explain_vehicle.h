#pragma once
// Why a vehicle has its class: the path of rules that classified it, in the words of the rule
// tree, or the unclassified handling that made it. Shown in the graphical timestamp view's hint
// and written by the JSON dump when asked, so a technician can see why a truck is class 5.

#include <string>

#include "schemes/classification_scheme.h"
#include "study/vehicle_data.h"

namespace owb {

// scheme: the working scheme the vehicle was classified with (its rule indexes refer to it);
// metric: spacings in centimetres, else in inches. Empty when nothing was recorded.
// e.g. "if Num Axles is between 3 and 20 then > if Axle Spacing #1 is between 0 and 150 then
// Classify as 5", "re-clustered: if Num Axles is 2 then Classify as 2",
// "unclassified: axles divided by 2.5 into class 2".
std::string ExplainVehicle(const VEHICLE_DATA& vehicle, const ClassificationScheme* scheme, bool metric);

}  // namespace owb
