#pragma once
// The three quality figures of a processed study, in percent, from its totals.

#include "study/counter_data.h"
#include "study/road_layout.h"

namespace owb {

// Share of the lane hoses' hits that vehicles used; 0 without hits.
double DataQuality(const COUNTER_DATA& totals);

// Share of clusters that were classified (the clusters paired and those added by re-clustering,
// less those left unclassified); lanes 1 and 2 together when there are several lanes.
double ClassificationQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout);

// How evenly the hoses of a lane were struck: the smaller of its two hoses' decoded hit counts
// over the larger. Two-hose layouts compare channels A and B; wider layouts take the worst lane,
// in whole percent.
double ChannelQuality(const COUNTER_DATA& totals, const LAYOUT_DATA& layout);

}  // namespace owb
