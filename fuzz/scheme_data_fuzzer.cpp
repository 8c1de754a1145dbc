// Scheme files and the scheme stream of study files: any bytes end in a result code (or the
// newer-version error), and whatever was read writes back and reads again unchanged.
#include <cstddef>
#include <cstdint>
#include <span>

#include "schemes/rule_evaluation.h"
#include "schemes/scheme_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace owb;
  ClassificationScheme scheme;
  try {
    ReadSchemeBytes(scheme, std::span<const std::uint8_t>(data, size));
  } catch (const SchemeVersionError&) {
    return 0;
  }

  ByteWriter out;
  WriteSchemeData(scheme, out);
  ClassificationScheme back;
  ByteReader in(out.bytes());
  if (ReadSchemeData(back, in) != 0 || !in.atEnd()) __builtin_trap();
  if (!SameRules(scheme, back) || !SameClasses(scheme, back) ||
      !SameUnclassifiedHandling(scheme, back) || !SameGeneralSettings(scheme, back) ||
      back.checksum != SchemeChecksum(back)) {
    __builtin_trap();
  }

  // Whatever the rules say, preparing and evaluating them ends.
  std::unique_ptr<ClassificationScheme> working;
  RuleIndexMaxima maxima;
  PrepareWorkingScheme(&scheme, working, maxima);
  const std::int32_t spacings[8] = {300, 120, 900, 130, 0, -1, 5000, 2};
  ClusterMeasures cluster;
  cluster.axles = 5;
  cluster.groups = 3;
  cluster.length = 1450;
  cluster.axleSpacings = spacings;
  cluster.groupSpacings = spacings;
  cluster.groupAxles = spacings;
  cluster.spacingsFromFirst = spacings;
  int cls = EvaluateRules(maxima, working.get(), &cluster);
  if (cls < 0 || cls > 255) __builtin_trap();
  return 0;
}
