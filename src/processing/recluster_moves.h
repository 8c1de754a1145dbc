#pragma once
// The moves of re-clustering: axles taken from the end of the current part of a cluster to the
// front of the remainder split off it. Every move is local: one or two hits per hose.

#include "study/cluster_data.h"

namespace owb {

// Moves the last axle of `part` to the front of `remainder`.
void MoveOneAxle(CLUSTER_DATA& part, CLUSTER_DATA& remainder);
// Moves the last two axles of `part` to the front of `remainder`. A remainder that already holds
// axles keeps its last hits.
void MoveTwoAxles(CLUSTER_DATA& part, CLUSTER_DATA& remainder);

}  // namespace owb
