#include "schemes/unreachable_rules.h"

namespace owb {

std::vector<bool> UnreachableRules(const ClassificationScheme& scheme) {
  return std::vector<bool>(scheme.rules.size(), false);
}

}  // namespace owb
