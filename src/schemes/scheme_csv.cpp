#include "schemes/scheme_csv.h"

#include "schemes/scheme_list.h"

namespace owb {

std::vector<SchemeCsvRow> FlattenSchemeRules(const ClassificationScheme&) { return {}; }

std::string SchemeCsvText(const ClassificationScheme&, Measure) { return {}; }

std::string SchemeCsvFileName(std::string_view shownName) {
  return SafeSchemeFileName(shownName) + ".csv";
}

}  // namespace owb
