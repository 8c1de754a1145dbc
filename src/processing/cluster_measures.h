#pragma once
// What the classification rules read from one of a lane's clusters.

#include "schemes/rule_evaluation.h"
#include "study/cluster_data.h"

namespace owb {

inline ClusterMeasures MeasuresOf(const ClusterList& clusters, Link cluster) {
  const CLUSTER_DATA& c = clusters[cluster];
  ClusterMeasures m;
  m.axles = c.axles;
  m.groups = c.groups;
  m.length = c.length;
  m.axleSpacings = clusters.AxleSpacings(cluster);
  m.groupSpacings = clusters.GroupSpacings(cluster);
  m.groupAxles = clusters.GroupAxles(cluster);
  m.spacingsFromFirst = clusters.SpacingsFromFirst(cluster);
  return m;
}

}  // namespace owb
