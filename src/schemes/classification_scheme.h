#pragma once
// A classification scheme: classes, clustering spacings, the rule tree and the handling of
// unclassified clusters. Held by value; copying copies the whole scheme.

#include <string>

namespace owb {

class ClassificationScheme {
 public:
  std::string name;
};

}  // namespace owb
