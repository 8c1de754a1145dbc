#pragma once
// The readable source form of a classification scheme (data/schemes/README.md describes it):
// header directives, the classes, then the rule tree with one rule per line, nested by
// indentation. Lengths are written in feet, metres or centimetres and stored as centimetres.

#include <string>
#include <string_view>

#include "schemes/classification_scheme.h"

namespace owb {

struct SchemeSourceResult {
  bool ok = false;
  int line = 0;            // the line of the first error
  std::string error;       // "" when ok
  ClassificationScheme scheme;
};

// Compiles UTF-8 source text; class texts are stored in Windows-1252.
SchemeSourceResult CompileSchemeSource(std::string_view text);

// The rules as the editor shows them (centimetres), one per line, indented two blanks per level.
std::string DescribeSchemeRules(const ClassificationScheme& scheme);

}  // namespace owb
