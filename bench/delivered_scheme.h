#pragma once
// The delivered FHWA scheme the classifying benchmarks run with. Figures measured without it
// would be those of another run, so a scheme that does not load ends the program.

#include <cstdio>
#include <cstdlib>

#include "schemes/scheme_file.h"

namespace owb {

inline ClassificationScheme LoadDeliveredSchemeOrExit() {
  ClassificationScheme scheme;
  if (const int result = LoadScheme(scheme, OWB_BENCH_SCHEME_FILE); result != 0) {
    std::fprintf(stderr,
                 "cannot load the delivered scheme %s (result %d); build owb_delivered_schemes\n",
                 OWB_BENCH_SCHEME_FILE, result);
    std::exit(1);
  }
  return scheme;
}

}  // namespace owb
